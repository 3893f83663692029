// Local civil date-times: conversions both ways, the ISO text form and its parser, and the
// injectable clocks.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "platform/core/datetime.h"
#include "platform/core/time.h"

namespace {

using engine::CivilTime;
using engine::DateTime;

// Seconds since 1970-01-01 00:00:00, worked out from the Gregorian calendar.
const struct {
  CivilTime civil;
  // Signed and 64 bits wide because the table needs both: times before 1970 count down from zero,
  // and the 1900 and 2100 rows lie outside the range of a 32-bit integer.
  int64_t seconds;
  // Used in both directions: the text iso() must produce and the input parse_iso() must turn back
  // into the same moment.
  const char* iso;
} kDates[] = {
    {{1970, 1, 1, 0, 0, 0}, 0, "1970-01-01T00:00:00"},
    {{1969, 12, 31, 23, 59, 59}, -1, "1969-12-31T23:59:59"},
    {{2000, 2, 29, 12, 34, 56}, 951827696, "2000-02-29T12:34:56"},
    {{1900, 3, 1, 0, 0, 0}, -2203891200, "1900-03-01T00:00:00"},
    {{2026, 12, 23, 4, 7, 33}, 1797998853, "2026-12-23T04:07:33"},
    {{2100, 2, 28, 23, 59, 59}, 4107542399, "2100-02-28T23:59:59"},
};

TEST(DateTime, CivilConversionsAgreeBothWays) {
  for (const auto& d : kDates) {
    const DateTime t = DateTime::from_civil(d.civil);
    EXPECT_EQ(t.seconds(), d.seconds) << d.iso;
    const CivilTime c = t.civil();
    // Packing the six fields into arrays compares them in one expectation, so a slip in any single
    // field fails the row.
    EXPECT_EQ((std::array{c.year, c.month, c.day, c.hour, c.minute, c.second}),
              (std::array{d.civil.year, d.civil.month, d.civil.day, d.civil.hour, d.civil.minute, d.civil.second}))
        << d.iso;
    EXPECT_EQ(t.iso(), d.iso);
    EXPECT_EQ(DateTime::parse_iso(d.iso), t) << d.iso;
  }
}

TEST(DateTime, DaysAndMidnightsCrossMonthsYearsAndLeapDays) {
  const DateTime t = DateTime::from_civil({2024, 2, 28, 23, 30, 0});
  EXPECT_EQ(t.add_days(1).iso(), "2024-02-29T23:30:00");
  EXPECT_EQ(t.add_days(2).iso(), "2024-03-01T23:30:00");
  // 31 minutes after 23:30 is one minute past midnight, and 2024 is a leap year, so the day
  // reached is 29 February.
  EXPECT_EQ(t.add_seconds(31 * 60).iso(), "2024-02-29T00:01:00");
  EXPECT_EQ(t.date().iso(), "2024-02-28T00:00:00");
  // Before 1970 the count of seconds is negative, here -21600. Division that rounds toward zero
  // would give day 0, 1 January 1970; the midnight wanted is the one below, at -86400.
  EXPECT_EQ(DateTime::from_civil({1969, 12, 31, 18, 0, 0}).date().iso(), "1969-12-31T00:00:00");
  EXPECT_EQ(DateTime::from_civil({2026, 12, 31, 23, 59, 59}).add_seconds(1).iso(), "2027-01-01T00:00:00");
}

TEST(DateTime, ParseIsoAcceptsTheStoredFormsAndRejectsTheRest) {
  const struct {
    const char* text;
    std::optional<const char*> iso;  // what it reads as, or nothing
  } cases[] = {
      {"2026-12-23T04:07:33", "2026-12-23T04:07:33"},
      {"2026-12-23 04:07:33", "2026-12-23T04:07:33"},
      {"2026-12-23", "2026-12-23T00:00:00"},
      {"2024-02-29T23:59:59", "2024-02-29T23:59:59"},
      {"2000-02-29", "2000-02-29T00:00:00"},
      {"", std::nullopt},
      {"2023-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"2026-04-31", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-12-00", std::nullopt},
      {"2026-12-23T24:00:00", std::nullopt},
      {"2026-12-23T23:60:00", std::nullopt},
      {"2026-12-23T23:59:60", std::nullopt},
      {"2026-12-23T04:07:33Z", std::nullopt},
      {"2026-12-23T04:07", std::nullopt},
      {"2026-12-23T4:07:33", std::nullopt},
      {"2026-12-23X04:07:33", std::nullopt},
      {"2026/12/23", std::nullopt},
      {" 2026-12-23", std::nullopt},
      {"2026-1a-23", std::nullopt},
      {"+026-12-23", std::nullopt},
      {"2026-12-+3", std::nullopt},
      {"12/23/2026 4:07:33 AM", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = DateTime::parse_iso(c.text);
    if (c.iso) {
      // The assertion leaves the test on failure, which keeps the next line from dereferencing an
      // empty optional.
      ASSERT_TRUE(parsed) << '"' << c.text << '"';
      EXPECT_EQ(parsed->iso(), *c.iso) << '"' << c.text << '"';
    } else {
      // The streamed message is evaluated only when the expectation fails, that is when parsed
      // holds a value, so the dereference never meets an empty optional.
      EXPECT_FALSE(parsed) << '"' << c.text << "\" read as " << parsed->iso();
    }
  }
}

TEST(DateTime, GameClockAdvancesWithGameTimeAndMovesWhenTold) {
  engine::Time time;
  const DateTime start = DateTime::from_civil({2026, 1, 1, 8, 0, 0});
  // The clock follows this Time object: advancing it changes now() with no call on the clock. Time
  // is declared first and so outlives the clock.
  engine::GameClock clock(time, start);
  time.advance(engine::Time::to_nanos(90.5));
  // Only whole seconds show: 90.5 s of game time moves the clock by 90.
  EXPECT_EQ(clock.now(), start.add_seconds(90));
  clock.add_seconds(3600);
  EXPECT_EQ(clock.now().iso(), "2026-01-01T09:01:30");
  const DateTime later = DateTime::from_civil({2026, 1, 2, 0, 0, 0});
  clock.set(later);
  EXPECT_EQ(clock.now(), later);
  // Set half way through a second of game time, the clock still waits a whole second.
  time.advance(engine::Time::to_nanos(0.6));
  // Game time has gone from 90.5 to 91.1 s and so crossed a whole second, yet only 0.6 s have
  // passed since set(). A clock that merely rounded total game time down would already have ticked
  // here.
  EXPECT_EQ(clock.now(), later);
  time.advance(engine::Time::to_nanos(0.4));
  EXPECT_EQ(clock.now(), later.add_seconds(1));

  // Takes no Time, so it moves only through its own add_seconds() and set().
  engine::ManualClock manual(start);
  manual.add_seconds(5);
  EXPECT_EQ(manual.now(), start.add_seconds(5));
  manual.set(later);
  EXPECT_EQ(manual.now(), later);
}

}  // namespace
