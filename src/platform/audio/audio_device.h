// The sound device: voices (one mixer channel each) that play clips, as a service of the world.
// Game code never calls it directly; AudioSource components reach it through their world.
//
//   engine::HeadlessAudioDevice device(world.time());   // or engine::sdl::SdlAudioDevice::open(log)
//   world.provide<engine::AudioDevice>(&device);
//   ... sources play ...
//   for (const engine::PlayedSound& s : device.take_played()) ...   // the drive command `sounds`
//
// A voice plays one clip at a time. Starting a clip on a voice cuts off what it was playing.
// Muting sets the voice's loudness to zero while it goes on playing, so it ends, loops and keeps
// its position exactly as if it were heard. Whether a voice loops is decided when it starts.
//
// Every clip started is recorded (clip name, source object name, volume, muted) until
// take_played() hands the records over; a device nobody reads keeps the last kMaxRecords.
// Everything here is called on the main thread. A source notices when its device is gone and
// goes quiet, so the device and the world may end in either order.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/ref.h"

namespace engine {

using Voice = int;
inline constexpr Voice kNoVoice = -1;

struct PlayRequest {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;  // 0 to 1
  bool loop = false;
  bool muted = false;
  std::string_view source;  // the name of the object that plays it, for the record
};

struct PlayedSound {
  std::string clip;    // the clip's name: its file stem, "pop3"
  std::string source;  // the object of the source, "Music"
  float volume = 1.0f;
  bool muted = false;
};

class AudioDevice : public Tracked {
 public:
  static constexpr size_t kMaxRecords = 4096;

  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice() override = default;

  // A voice for one source, kept until close_voice; kNoVoice (with a log line) when the device
  // has none left.
  virtual Voice open_voice() = 0;
  virtual void close_voice(Voice voice) = 0;

  // Plays the request's clip on the voice from its first frame and records it. A request
  // without a clip does nothing.
  void play(Voice voice, const PlayRequest& request);
  virtual void stop(Voice voice) = 0;
  // The loudness of what the voice plays now and later; muted plays on at zero loudness.
  virtual void set_gain(Voice voice, float volume, bool muted) = 0;
  virtual bool is_playing(Voice voice) const = 0;
  // Seconds into the clip (within the current round of a loop); 0 when not playing.
  virtual double position(Voice voice) const = 0;

  // The sounds played since the previous call, oldest first.
  std::vector<PlayedSound> take_played();

 protected:
  // Starts the clip; called by play() with a request that holds a clip and a volume in 0..1.
  virtual void start(Voice voice, const PlayRequest& request) = 0;

 private:
  std::deque<PlayedSound> played_;
};

}  // namespace engine
