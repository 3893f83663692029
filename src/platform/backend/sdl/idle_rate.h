// The frame rate of a window that nobody plays with: full while the player touches it or while
// anything but its decorations changes (see Object::set_decoration), a lower one once only
// decorations have moved for a few seconds, and full again at the first touch or change. The
// game's clock runs on through the frames as it always does, so every animation keeps its
// timings; the decorations merely show fewer steps of theirs.
//
//   engine::sdl::IdleRate rate;
//   rate.frame(now, renderer.fingerprint().activity, touched);
//   sleep_until(last_frame + rate.period(now));
#pragma once

#include <chrono>
#include <cstdint>

namespace engine::sdl {

class IdleRate {
 public:
  using Clock = std::chrono::steady_clock;
  struct Options {
    // How long only decorations must have changed before the rate drops.
    Clock::duration quiet_after = std::chrono::seconds(3);
    int busy_hz = 60;
    // A sixth of the full rate: an untouched toy whose decorations move costs under a fifth of
    // a played one (its frames cost about as much), and the decorations still turn at their own
    // speed, in fewer steps.
    int idle_hz = 10;
  };

  IdleRate() : IdleRate(Options{}) {}
  explicit IdleRate(Options options) : options_(options) {}

  // Notes a frame at `now`: what it shows but for the decorations, and whether it was touched
  // (a pointer down or any input, a window that must be drawn again).
  void frame(Clock::time_point now, uint64_t activity, bool touched);
  // A touch between frames (the wait for the next frame saw one coming): full rate at once.
  void touch(Clock::time_point now) { busy_at_ = now; }
  bool idle(Clock::time_point now) const { return seen_ && now - busy_at_ >= options_.quiet_after; }
  // The time a frame may take at `now`: 1/busy_hz, or 1/idle_hz while idle.
  std::chrono::nanoseconds period(Clock::time_point now) const;
  const Options& options() const { return options_; }

 private:
  Options options_;
  bool seen_ = false;
  uint64_t activity_ = 0;
  Clock::time_point busy_at_{};
};

}  // namespace engine::sdl
