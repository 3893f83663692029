// A full disk as a writer sees it: a file-size limit on this process (and on what it starts,
// which inherits it), binding root too. SIGXFSZ is ignored meanwhile, so a write past the limit
// fails instead of ending the process.
//
//   { FileSizeLimit full(0); game = std::make_unique<GameProcess>(...); }   // the game starts full
#pragma once

#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() { lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  void lift() {
    if (lifted_) return;
    lifted_ = true;
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  struct rlimit saved_ {};
  void (*old_handler_)(int) = SIG_DFL;
  bool lifted_ = false;
};
