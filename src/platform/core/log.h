// The engine's debug and error log: lines are echoed to standard error and kept so that tests
// and the drive interface can read what was logged.
//
//   engine::Log log;
//   log.debug("OnShareCalled");
//   log.error("prefs: store is read-only");
//   for (auto& line : log.take()) ...   // lines since the last take()
//
// Any thread may log (the start-up work beside the main thread does); all() is for the main
// thread at moments when no other thread is logging.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void debug(std::string_view text) { add(LogLevel::Debug, text); }
  void error(std::string_view text) { add(LogLevel::Error, text); }

  // The lines kept: a long session keeps the latest ones.
  static constexpr size_t kMaxLines = 20000;

  // Every line since the previous call, oldest first.
  std::vector<LogLine> take();
  // Every line kept (tests look for a line without consuming it).
  const std::vector<LogLine>& all() const { return all_; }
  bool contains(std::string_view fragment) const;

  void set_echo(bool echo) { echo_ = echo; }

 private:
  void add(LogLevel level, std::string_view text);

  mutable std::mutex mutex_;
  std::vector<LogLine> all_;
  size_t taken_ = 0;
  bool echo_ = true;
};

}  // namespace engine
