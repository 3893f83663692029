// Helpers shared by the preference store tests: a scratch folder per test and a look at the
// store file through SQLite directly.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace prefs_test {

namespace fs = std::filesystem;

inline bool setgroups_none() { return ::setgroups(0, nullptr) == 0; }

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "poptoy-prefs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// What SQLite's full integrity check says about the file, "ok" when sound.
inline std::string integrity_check(const fs::path& p) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    } else {
      verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return verdict;
}

// Runs SQL on the file behind the store's back, as a damaged or edited file would look.
inline void exec_sql(const fs::path& p, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

inline size_t error_lines(const engine::Log& log) {
  return static_cast<size_t>(std::count_if(
      log.all().begin(), log.all().end(), [](const engine::LogLine& l) { return l.level == engine::LogLevel::Error; }));
}

// Runs `body` where file permissions bind: here, or, for root (whom they do not stop), in a
// child process that owns `dir` and runs as the unprivileged user 65534. The child's failures
// are printed where they happen and fail the test here.
template <typename Body>
void as_unprivileged(const fs::path& dir, Body body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    bool ok = chown(dir.c_str(), kNobody, kNobody) == 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      ok = ok && lchown(entry.path().c_str(), kNobody, kNobody) == 0;
    }
    ok = ok && setgroups_none() && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
    if (!ok) {
      ADD_FAILURE() << "cannot drop to the unprivileged user";
      _exit(1);
    }
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged part failed (status " << status << ")";
}

class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() { log.set_echo(false); }

  fs::path store_file() const { return dir.path() / "prefs.db"; }

  ScratchDir dir;
  engine::Log log;
};

}  // namespace prefs_test
