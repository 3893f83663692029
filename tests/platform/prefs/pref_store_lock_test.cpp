// Another process holding the store's write lock past the busy timeout: the changes made
// meanwhile are kept, said once, and saved as soon as the lock is free, or when the store closes.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "prefs_fixture.h"

namespace prefs_test {
namespace {

using engine::PrefStore;

// A child process that takes the file's write lock and keeps it until told to let go; then it
// waits `linger_ms` more before it commits and ends.
class LockHolder {
 public:
  LockHolder(const fs::path& file, int linger_ms) {
    int locked[2], release[2];
    if (pipe(locked) != 0 || pipe(release) != 0) ADD_FAILURE() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      close(locked[0]);
      close(release[1]);
      sqlite3* db = nullptr;
      if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(2);
      if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
      const char byte = 1;
      if (write(locked[1], &byte, 1) != 1) _exit(4);
      char got;
      if (read(release[0], &got, 1) < 0) _exit(5);
      std::this_thread::sleep_for(std::chrono::milliseconds(linger_ms));
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(0);
    }
    close(locked[1]);
    close(release[0]);
    release_ = release[1];
    char byte = 0;
    EXPECT_EQ(read(locked[0], &byte, 1), 1) << "the holder could not lock the file";
    close(locked[0]);
  }
  ~LockHolder() {
    let_go();
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "holder status " << status;
  }
  void let_go() {
    if (release_ < 0) return;
    close(release_);
    release_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

int stored_int(const fs::path& file, const char* key, engine::Log& log) {
  PrefStore reader(log);
  EXPECT_TRUE(reader.open(file));
  return reader.get_int(key, -1);
}

TEST_F(PrefsTest, ChangesMadeWhileAnotherProcessHoldsTheLockAreSavedOnceItIsFree) {
  {
    PrefStore prefs(log);
    ASSERT_TRUE(prefs.open(store_file()));
    prefs.set_int("coinsValue", 100);
    prefs.set_int("gone", 1);
  }
  {
    LockHolder holder(store_file(), 0);
    PrefStore prefs(log);
    EXPECT_FALSE(prefs.open(store_file())) << "the lock outlasts the busy timeout";
    EXPECT_TRUE(prefs.waiting());
    EXPECT_EQ(prefs.get_int("coinsValue"), 100) << "the values are read past a writer's lock";
    prefs.set_int("coinsValue", 150);
    prefs.set_text("name", "kept");
    prefs.delete_key("gone");
    prefs.retry_pending();
    ASSERT_EQ(error_lines(log), 1u);
    EXPECT_TRUE(log.contains("is locked by another process"));

    holder.let_go();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (prefs.waiting() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      prefs.retry_pending();
    }
    EXPECT_FALSE(prefs.waiting());
    EXPECT_TRUE(prefs.writable());
    EXPECT_EQ(prefs.get_int("coinsValue"), 150);
    prefs.set_int("after", 7);
  }
  EXPECT_EQ(stored_int(store_file(), "coinsValue", log), 150);
  EXPECT_EQ(stored_int(store_file(), "after", log), 7) << "writes go straight to the file again";
  EXPECT_EQ(stored_int(store_file(), "gone", log), -1);
  EXPECT_EQ(error_lines(log), 1u) << "said once";
}

TEST_F(PrefsTest, ClosingTheStoreWaitsOnceMoreForTheLock) {
  { PrefStore(log).open(store_file()); }
  {
    LockHolder holder(store_file(), 300);  // lets go while the store closes
    PrefStore prefs(log);
    EXPECT_FALSE(prefs.open(store_file()));
    prefs.set_int("coinsValue", 205);
    holder.let_go();
  }
  EXPECT_EQ(stored_int(store_file(), "coinsValue", log), 205);
  EXPECT_EQ(error_lines(log), 1u);
}

}  // namespace
}  // namespace prefs_test
