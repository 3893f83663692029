// The idle frame rate: it drops only after the activity has stood still for the whole quiet
// time, and any touch or change brings the full rate back on the next frame.
#include "platform/backend/sdl/idle_rate.h"

#include <gtest/gtest.h>

namespace {

using engine::sdl::IdleRate;
using namespace std::chrono_literals;

constexpr auto kBusy = std::chrono::nanoseconds(1'000'000'000LL / 60);
constexpr auto kIdle = std::chrono::nanoseconds(1'000'000'000LL / 10);

// Frames every 1/60 s from t0 showing `activity`, until `until`; answers the time reached.
IdleRate::Clock::time_point frames(IdleRate& rate, IdleRate::Clock::time_point from, std::chrono::milliseconds span,
                                   uint64_t activity) {
  auto t = from;
  for (; t < from + span; t += kBusy) rate.frame(t, activity, false);
  return t;
}

TEST(IdleRate, DropsOnlyAfterTheQuietTimeAndComesBackAtOnce) {
  const IdleRate::Clock::time_point t0{};
  struct Case {
    const char* what;
    // What happens at 4 s, after the rate has dropped: -1 nothing, 0 a touched frame, 1 a
    // changed activity, 2 a touch seen while waiting.
    int event;
    bool idle_after;
  };
  const Case cases[] = {
      {"only decorations move", -1, true},
      {"a touched frame", 0, false},
      {"something else changes", 1, false},
      {"a touch between frames", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdleRate rate;
    auto t = frames(rate, t0, 2900ms, 7);
    EXPECT_FALSE(rate.idle(t));
    EXPECT_EQ(rate.period(t), kBusy);
    t = frames(rate, t, 1100ms, 7);
    EXPECT_TRUE(rate.idle(t));
    EXPECT_EQ(rate.period(t), kIdle);
    if (c.event == 0) rate.frame(t, 7, true);
    if (c.event == 1) rate.frame(t, 8, false);
    if (c.event == 2) rate.touch(t);
    EXPECT_EQ(rate.idle(t), c.idle_after);
    // The quiet time starts again from the touch or the change.
    if (!c.idle_after) {
      t = frames(rate, t + kBusy, 2800ms, c.event == 1 ? 8 : 7);
      EXPECT_FALSE(rate.idle(t));
      t = frames(rate, t, 300ms, c.event == 1 ? 8 : 7);
      EXPECT_TRUE(rate.idle(t));
    }
  }
}

TEST(IdleRate, AChangeEveryFewSecondsKeepsTheFullRate) {
  IdleRate rate;
  IdleRate::Clock::time_point t{};
  for (uint64_t activity = 0; activity < 5; ++activity) {
    t = frames(rate, t, 2500ms, activity);
    EXPECT_FALSE(rate.idle(t)) << "after change " << activity;
  }
  // Before any frame there is nothing to be idle about.
  EXPECT_FALSE(IdleRate().idle(t));
}

}  // namespace
