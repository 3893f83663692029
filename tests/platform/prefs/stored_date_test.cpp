/*
 * Checks the text form in which dates are kept as preferences, first by formatting and parsing
 * alone, then through a preference store opened in memory. A date goes in as text through set_date
 * and comes back through get_date, which answers the caller's fallback when the key is absent or
 * its value does not parse. The last test depends on its order of calls, because the error lines
 * it counts add up in one log from step to step.
 */
#include "platform/prefs/stored_date.h"

#include "prefs_fixture.h"

namespace prefs_test {
namespace {

using engine::CivilTime;
using engine::DateTime;

TEST(StoredDate, WritesOneFixedFormToTheSecond) {
  EXPECT_EQ(engine::format_stored_date(DateTime::from_civil({2026, 12, 23, 4, 7, 33})), "2026-12-23T04:07:33");
}

// The dates sit on edges: the epoch and the second before it, a leap day, the March after a
// February without one (2100), and the last second of a four-digit year.
TEST(StoredDate, RoundTripsToTheSecond) {
  const CivilTime dates[] = {
      {1970, 1, 1, 0, 0, 0},    {1969, 12, 31, 23, 59, 59}, {2024, 2, 29, 23, 59, 59},
      {2026, 12, 23, 4, 7, 33}, {2100, 3, 1, 12, 0, 1},     {9999, 12, 31, 23, 59, 59},
  };
  for (const CivilTime& c : dates) {
    DateTime t = DateTime::from_civil(c);
    SCOPED_TRACE(t.iso());
    EXPECT_EQ(engine::parse_stored_date(engine::format_stored_date(t)), t);
  }
}

// Shape alone is not enough: 2026-02-29 is well formed, but 2026 is no leap year.
TEST(StoredDate, TextInAnyOtherFormIsNotADate) {
  for (const char* text : {"", "garbage", "2026-12-23", "2026-12-23 04:07:33", "2026-12-23T04:07:33Z",
                           " 2026-12-23T04:07:33", "2026-02-29T00:00:00", "2026-12-23T24:00:00", "2026-13-01T00:00:00",
                           "2026-12-23T04:07:3x", "12/23/2026 04:07:33"}) {
    EXPECT_EQ(engine::parse_stored_date(text), std::nullopt) << text;
  }
}

TEST_F(PrefsTest, DatesReadBackOrFallBack) {
  engine::PrefStore prefs(log);
  prefs.open_in_memory();
  const DateTime now = DateTime::from_civil({2026, 12, 23, 4, 7, 33});
  const DateTime fallback = now.add_days(-2);

  engine::set_date(prefs, "lastSpinTime", now);
  EXPECT_EQ(prefs.get_text("lastSpinTime"), "2026-12-23T04:07:33");
  EXPECT_EQ(engine::get_date(prefs, "lastSpinTime", fallback), now);
  // A key never set is no error, so the count below stays 0.
  EXPECT_EQ(engine::get_date(prefs, "InviteTime", fallback), fallback);
  EXPECT_EQ(error_lines(log), 0u);

  prefs.set_text("lastRewardTime", "yesterday");
  prefs.set_int("NextRewardDay", 3);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(engine::get_date(prefs, "lastRewardTime", fallback), fallback);
    EXPECT_EQ(engine::get_date(prefs, "NextRewardDay", fallback), fallback);
  }
  // One line per bad key, however often it is read; a new bad value is told again.
  EXPECT_EQ(error_lines(log), 2u);
  EXPECT_TRUE(log.contains("\"lastRewardTime\" \"yesterday\" is not a date"));
  prefs.set_text("lastRewardTime", "tomorrow");
  EXPECT_EQ(engine::get_date(prefs, "lastRewardTime", fallback), fallback);
  EXPECT_EQ(error_lines(log), 3u);
  engine::set_date(prefs, "lastRewardTime", now);
  EXPECT_EQ(engine::get_date(prefs, "lastRewardTime", fallback), now);
}

}  // namespace
}  // namespace prefs_test
