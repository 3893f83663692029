/*
 * Derives the frame period from the time since the last touch or activity change.
 */
#include "platform/backend/sdl/idle_rate.h"

namespace engine::sdl {

void IdleRate::frame(Clock::time_point now, uint64_t activity, bool touched) {
  if (!seen_ || touched || activity != activity_) busy_at_ = now;
  seen_ = true;
  activity_ = activity;
}

std::chrono::nanoseconds IdleRate::period(Clock::time_point now) const {
  const int hz = idle(now) ? options_.idle_hz : options_.busy_hz;
  // A rate of zero or below counts as 60, avoiding division by zero.
  return std::chrono::nanoseconds(1'000'000'000LL / (hz > 0 ? hz : 60));
}

}  // namespace engine::sdl
