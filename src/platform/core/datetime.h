// Local calendar date-times to the second, and the wall clock that says what "now" is.
//
// A DateTime counts seconds of local civil time since 1970-01-01 00:00:00 (no time zone is
// applied after reading the clock), so adding a day is adding 86400 and "midnight" is a
// division. The wall clock is injectable: tests and the drive interface move it by hand.
//
//   engine::DateTime t = clock.now();
//   engine::DateTime due = t.add_seconds(6 * 3600);
//   auto c = t.civil();  // c.year, c.month, ...
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class DateTime {
 public:
  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t seconds) : seconds_(seconds) {}

  static DateTime from_civil(const CivilTime& c);
  // Local time of the machine right now.
  static DateTime system_now();

  CivilTime civil() const;
  int64_t seconds() const { return seconds_; }
  DateTime add_seconds(int64_t s) const { return DateTime(seconds_ + s); }
  DateTime add_days(int64_t d) const { return DateTime(seconds_ + d * 86400); }
  // The same day at 00:00:00.
  DateTime date() const;

  // ISO 8601 without zone: "2026-12-23T04:07:33".
  std::string iso() const;
  // Accepts "YYYY-MM-DDTHH:MM:SS" (also with a space instead of T) and "YYYY-MM-DD".
  static std::optional<DateTime> parse_iso(std::string_view text);

  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

 private:
  int64_t seconds_ = 0;
};

// The source of "now". The default reads the system clock; tests inject their own.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual DateTime now() const = 0;
};

class SystemClock final : public WallClock {
 public:
  DateTime now() const override { return DateTime::system_now(); }
};

// A clock that starts at a given time and moves only when told to, or with game time.
class ManualClock final : public WallClock {
 public:
  explicit ManualClock(DateTime start = DateTime::system_now()) : base_(start) {}
  DateTime now() const override { return base_.add_seconds(offset_); }
  void set(DateTime t) {
    base_ = t;
    offset_ = 0;
  }
  void add_seconds(int64_t s) { offset_ += s; }

 private:
  DateTime base_;
  int64_t offset_ = 0;
};

}  // namespace engine
