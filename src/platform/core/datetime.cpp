/*
 * Turns a count of seconds into calendar fields and back with integer arithmetic, and reads and
 * writes the ISO text form. The time zone enters only where the system clock is read. Splitting
 * uses floor division, so moments before 1970 work too. from_civil checks nothing, so parse_iso
 * validates its fields before calling it.
 */
#include "platform/core/datetime.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Days from civil date, after Howard Hinnant's public-domain algorithm.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so a leap day falls at the end; January and February count to the
  // year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Rounds down, not toward zero: -1 second is day -1, leaving 86399, or 23:59:59.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool read_int(std::string_view s, size_t pos, size_t len, int& out) {
  if (pos + len > s.size()) return false;
  for (size_t i = pos; i < pos + len; ++i) {
    // from_chars alone would accept a minus sign, or stop early at a stray character and still
    // succeed.
    if (s[i] < '0' || s[i] > '9') return false;
  }
  auto r = std::from_chars(s.data() + pos, s.data() + pos + len, out);
  return r.ec == std::errc();
}

int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2) {
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[m - 1];
}

}  // namespace

DateTime DateTime::from_civil(const CivilTime& c) {
  int64_t days = days_from_civil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
  return DateTime(days * 86400 + c.hour * 3600 + c.minute * 60 + c.second);
}

DateTime DateTime::system_now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0.
  return from_civil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

CivilTime DateTime::civil() const {
  int64_t days = floor_div(seconds_, 86400);
  int64_t rest = seconds_ - days * 86400;
  CivilTime c;
  civil_from_days(days, c.year, c.month, c.day);
  c.hour = static_cast<int>(rest / 3600);
  c.minute = static_cast<int>(rest % 3600 / 60);
  c.second = static_cast<int>(rest % 60);
  return c;
}

DateTime DateTime::date() const { return DateTime(floor_div(seconds_, 86400) * 86400); }

std::string DateTime::iso() const {
  CivilTime c = civil();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
  return buf;
}

std::optional<DateTime> DateTime::parse_iso(std::string_view s) {
  CivilTime c;
  // Only these two lengths pass, which keeps the fixed indexes below in range. The short form
  // leaves the time at midnight.
  if (s.size() != 10 && s.size() != 19) return std::nullopt;
  if (!read_int(s, 0, 4, c.year) || s[4] != '-' || !read_int(s, 5, 2, c.month) || s[7] != '-' ||
      !read_int(s, 8, 2, c.day)) {
    return std::nullopt;
  }
  if (s.size() == 19) {
    if ((s[10] != 'T' && s[10] != ' ') || !read_int(s, 11, 2, c.hour) || s[13] != ':' ||
        !read_int(s, 14, 2, c.minute) || s[16] != ':' || !read_int(s, 17, 2, c.second)) {
      return std::nullopt;
    }
  }
  // The month is tested first because days_in_month indexes its table with it. Negative values
  // cannot occur, as read_int takes digits only.
  if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > days_in_month(c.year, c.month) || c.hour > 23 ||
      c.minute > 59 || c.second > 59) {
    return std::nullopt;
  }
  return from_civil(c);
}

}  // namespace engine
