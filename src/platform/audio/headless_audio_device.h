// The sound device of headless runs and tests: no sound at all, but every voice keeps the states
// a real one would, counted in the world's game time from the clips' durations.
//
//   engine::HeadlessAudioDevice device(world.time());
//   world.provide<engine::AudioDevice>(&device);
//   source.play();                 // a 1.2 s clip...
//   ...72 frames of 1/60 s...      // ...has stopped playing; a looping one plays on
//
// A voice started at game time t has played (now - t); it stops being "playing" once that reaches
// the clip's duration, unless it loops, in which case its position wraps around.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/time.h"

namespace engine {

class HeadlessAudioDevice final : public AudioDevice {
 public:
  explicit HeadlessAudioDevice(const Time& time) : time_(&time) {}

  Voice open_voice() override;
  void close_voice(Voice voice) override;
  void stop(Voice voice) override;
  void set_gain(Voice voice, float volume, bool muted) override;
  bool is_playing(Voice voice) const override;
  double position(Voice voice) const override;

 protected:
  void start(Voice voice, const PlayRequest& request) override;

 private:
  struct VoiceState {
    bool open = false;
    bool started = false;
    bool loop = false;
    int64_t started_ns = 0;
    std::shared_ptr<const AudioClip> clip;
  };
  VoiceState* find(Voice voice);
  const VoiceState* find(Voice voice) const;
  // Nanoseconds played, or -1 when the voice is not playing.
  int64_t played_nanos(const VoiceState& v) const;

  const Time* time_;
  std::vector<VoiceState> voices_;
};

}  // namespace engine
