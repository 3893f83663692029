// The real sound device: SDL2_mixer at 48 kHz, stereo, 32-bit float, 512-frame buffers (about
// 11 ms; 2048 in the page), one mixer channel per voice.
//
//   auto device = engine::sdl::SdlAudioDevice::open(log);   // nullptr: no SDL audio at all
//   world.provide<engine::AudioDevice>(device.get());
//   // or, for whichever device the run can have:
//   auto any = engine::sdl::make_audio_device(/*with_sound=*/true, world.time(), log);
//
// Opening tries the system's sound output first; when that fails (a machine with no sound card)
// it says so in the log and opens SDL's "dummy" driver, which mixes in real time into nothing, so
// voices still start, end and loop on the mixer's clock. Only one SdlAudioDevice can be open at a
// time, because SDL2_mixer is one mixer per process. The device initialises SDL's audio
// subsystem itself and releases it when it closes.
//
// Threads: the mixer runs on SDL's audio thread. It reports a finished channel through
// Mix_ChannelFinished on that thread; the device only counts the news in an atomic per channel
// and the main thread compares counts, so the mixer never waits for the game. Long clips are
// converted on the device's own thread (which opened the mixer), and it starts their voices when
// done; the voice states are shared with it under one lock. A looping Ogg clip (the music) is
// not decoded ahead at all: it plays on the mixer's one music stream, which decodes it a buffer
// at a time as it mixes (a second looping Ogg clip meanwhile is decoded whole). The position of
// a voice is the number of frames the mixer has produced since it started, counted the same way.
//
// Headroom: mixing is done in float, where sums above full scale are kept, and a soft limiter
// runs on the final mix (Mix_SetPostMix): below about -2.5 dBFS the signal passes untouched, above
// it bends smoothly towards full scale and never passes it, so overlapping pops round off
// instead of clipping. The master volume stays at full.
#pragma once

#include <future>
#include <memory>

#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine::sdl {

class SdlAudioDevice final : public AudioDevice, public EventPump {
 public:
  static constexpr int kRate = 48000;
#ifdef __EMSCRIPTEN__
  // The page mixes on the browser's main thread between frames: a longer buffer (about 43 ms)
  // rides out a slow frame instead of crackling.
  static constexpr int kBufferFrames = 2048;
#else
  static constexpr int kBufferFrames = 512;
#endif
  // Channels allocated at open; one per source, so this bounds the sources that can sound.
  static constexpr int kMaxVoices = 128;
  // Clips up to this long are converted to the mixer's format when first played, in the same
  // call; longer ones and encoded ones are converted, decoded or set streaming on the device's
  // own thread, starting a few milliseconds late rather than holding up the frame that asked. A
  // voice reads as playing, at position 0, while it waits.
  static constexpr double kConvertAtOnceSeconds = 1.0;

  // nullptr, with a log line, when neither the sound output nor the dummy driver opens, or when
  // another SdlAudioDevice is open.
  static std::unique_ptr<SdlAudioDevice> open(Log& log);
  // The same device at once, its mixer opening on the device's own thread (SDL's audio drivers
  // can take a tenth of a second to give up): voices asked to play meanwhile read as playing and
  // start when it is open. If it never opens, that is logged and nothing sounds. nullptr only
  // when another SdlAudioDevice is open. SDL's subsystems must not start on two threads at
  // once: when video is starting elsewhere, `after` is what the device's thread waits for first
  // (a device closed meanwhile stops waiting).
  static std::unique_ptr<SdlAudioDevice> open_in_background(Log& log, std::shared_future<void> after = {});
  ~SdlAudioDevice() override;

  Voice open_voice() override;
  void close_voice(Voice voice) override;
  void stop(Voice voice) override;
  void set_gain(Voice voice, float volume, bool muted) override;
  bool is_playing(Voice voice) const override;
  double position(Voice voice) const override;

  // The frame's service step (World::add_event_pump): passes the device's log lines on; in
  // the page, which has no threads, it also does the device thread's work, a step a frame.
  void pump() override;

  // The SDL driver in use: "alsa", "pulseaudio", "dummy", ...; "none" while opening.
  const char* driver() const;
  // Frames per mixer callback, once the mixer has run at least once (0 before).
  int buffer_frames() const;
  // The voice playing on the mixer's music stream; kNoVoice when none does.
  Voice streaming_voice() const;

  struct Impl;

 protected:
  void start(Voice voice, const PlayRequest& request) override;

 private:
  explicit SdlAudioDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A soft limiter's curve for one sample of the final mix: the identity up to kLimiterKnee,
// then a tanh bend towards full scale, which it never passes. Odd and monotonic.
inline constexpr float kLimiterKnee = 0.75f;
float soft_limit(float sample);

// The device a run uses: the SDL device when `with_sound` and it opens, otherwise (logged) the
// headless one counting `time`.
std::unique_ptr<AudioDevice> make_audio_device(bool with_sound, const Time& time, Log& log);

}  // namespace engine::sdl
