// A process killed at a random moment while it writes loses none of the writes it was told
// were done, and leaves a store that opens cleanly and passes SQLite's integrity check.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "platform/prefs/pref_store.h"
#include "prefs_fixture.h"

namespace prefs_test {
namespace {

using engine::PrefStore;

// The writer: after each step's writes have returned, the step number goes down the pipe.
// Each step sets a new key, overwrites a counter and deletes the key of two steps back, so a
// lost update, a lost insert and a lost delete would all show.
[[noreturn]] void write_until_killed(const fs::path& file, int out) {
  engine::Log log;
  log.set_echo(false);
  PrefStore prefs(log);
  if (!prefs.open(file)) _exit(3);
  // Each run goes on from where the killed one stopped.
  for (int32_t step = prefs.get_int("count", -1) + 1;; ++step) {
    prefs.set_text("k" + std::to_string(step), "value of step " + std::to_string(step));
    prefs.set_int("count", step);
    if (step >= 2) prefs.delete_key("k" + std::to_string(step - 2));
    if (write(out, &step, sizeof step) != sizeof step) _exit(4);
  }
}

TEST_F(PrefsTest, KillingTheWriterLosesNoAnsweredWrite) {
  std::mt19937 random(std::random_device{}());
  for (int trial = 0; trial < 6; ++trial) {
    // Early trials kill during the first open (the file being made), later ones mid-stream.
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1000 + trial * 8000)(random));
    SCOPED_TRACE("trial " + std::to_string(trial) + ", kill after " + std::to_string(delay.count()) + " us");
    // One store over all trials: later trials reopen what earlier kills left.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      write_until_killed(store_file(), fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;

    int32_t first = -1;
    int32_t last = -1;
    int32_t step;
    while (read(fds[0], &step, sizeof step) == sizeof step) {
      if (first < 0) first = step;
      last = step;
    }
    close(fds[0]);

    // A kill before the file was made leaves nothing to check.
    if (fs::exists(store_file())) {
      EXPECT_EQ(integrity_check(store_file()), "ok");
    }
    PrefStore prefs(log);
    ASSERT_TRUE(prefs.open(store_file()));
    EXPECT_EQ(error_lines(log), 0u) << log.all().back().text;
    if (last < 0) continue;
    // The step after the last answered one may have been partly done when the kill came.
    const int count = prefs.get_int("count", -1);
    EXPECT_TRUE(count == last || count == last + 1) << "count " << count << ", last answered " << last;
    EXPECT_EQ(prefs.get_text("k" + std::to_string(last)), "value of step " + std::to_string(last));
    // Every key this run deleted after answering stays deleted.
    for (int32_t j = std::max(first - 2, 0); j <= last - 2; ++j) {
      EXPECT_FALSE(prefs.has_key("k" + std::to_string(j))) << "k" << j;
    }
  }
}

}  // namespace
}  // namespace prefs_test
