// Frame time, game time and frame count. Time is counted in integer nanoseconds so that waits
// compare exactly: at a fixed step of 1/60 s, 0.5 s have passed after exactly 30 frames.
//
//   float dt = world.time().delta();       // seconds of this frame
//   double t = world.time().seconds();     // game time
//   int64_t n = world.time().frame();      // frames run so far
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr int64_t kNanosPerSecond = 1'000'000'000;
  static constexpr int64_t to_nanos(double seconds) {
    return static_cast<int64_t>(seconds * static_cast<double>(kNanosPerSecond) + (seconds >= 0 ? 0.5 : -0.5));
  }

  float delta() const { return static_cast<float>(static_cast<double>(delta_ns_) / kNanosPerSecond); }
  double seconds() const { return static_cast<double>(now_ns_) / kNanosPerSecond; }
  int64_t nanos() const { return now_ns_; }
  int64_t delta_nanos() const { return delta_ns_; }
  // The number of frames that have begun; the first frame is frame 1.
  int64_t frame() const { return frame_; }

  // Called by the loop at the start of each frame.
  void advance(int64_t delta_ns) {
    delta_ns_ = delta_ns;
    now_ns_ += delta_ns;
    ++frame_;
  }

 private:
  int64_t now_ns_ = 0;
  int64_t delta_ns_ = 0;
  int64_t frame_ = 0;
};

}  // namespace engine

#include "platform/core/datetime.h"

namespace engine {

// The wall clock of automation and tests: it starts at a given time and advances with game
// time, and can be set or moved by hand.
class GameClock final : public WallClock {
 public:
  GameClock(const Time& time, DateTime start) : time_(&time), base_(start), base_game_ns_(time.nanos()) {}
  // Whole seconds of game time since the clock was set, counted from that very moment.
  DateTime now() const override {
    return base_.add_seconds((time_->nanos() - base_game_ns_) / Time::kNanosPerSecond + offset_);
  }
  void set(DateTime t) {
    base_ = t;
    base_game_ns_ = time_->nanos();
    offset_ = 0;
  }
  void add_seconds(int64_t s) { offset_ += s; }

 private:
  const Time* time_;
  DateTime base_;
  int64_t base_game_ns_ = 0;
  int64_t offset_ = 0;
};

}  // namespace engine
