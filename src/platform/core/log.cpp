/*
 * Keeps log lines in one list with a mark, taken_, between those already handed out and the new
 * ones. take() copies from the mark and moves it, so contains() still finds lines already taken.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace engine {

void Log::add(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  if (echo_) {
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[debug]", static_cast<int>(text.size()),
                 text.data());
  }
  all_.push_back({level, std::string(text)});
  // Memory stays bounded in a long session, read or not: past kMaxLines the oldest half goes.
  if (all_.size() > kMaxLines) {
    const size_t drop = kMaxLines / 2;
    all_.erase(all_.begin(), all_.begin() + static_cast<std::ptrdiff_t>(drop));
    // The mark shifts with the lines: 15000 becomes 5000. From 4000 it becomes 0, and the 6000
    // unread lines dropped never reach take().
    taken_ = taken_ > drop ? taken_ - drop : 0;
  }
}

std::vector<LogLine> Log::take() {
  std::lock_guard lock(mutex_);
  std::vector<LogLine> out(all_.begin() + static_cast<std::ptrdiff_t>(taken_), all_.end());
  taken_ = all_.size();
  return out;
}

bool Log::contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  for (const auto& line : all_) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
