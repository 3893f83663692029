// A component that plays clips on its own voice of the world's sound device.
//
//   auto& click = obj.add_component<engine::AudioSource>();
//   click.set_volume(0.1f);
//   click.set_clip(clips.get("click.wav", log));
//   click.play();                    // from the start, cutting off what it was playing
//   click.set_mute(true);            // goes on playing, silently; unmuting resumes in place
//   if (!click.is_playing()) ...     // false once the clip has ended (never, while it loops)
//
// The source takes its voice from the AudioDevice that the world provides the first time it
// plays and gives it back when it is destroyed. Without a device, or without a clip, play() does
// nothing and the source reports that it is not playing. A source whose object is switched off
// stops; with play_on_awake it starts again each time it is switched on, as a music source does
// from the moment its object is made.
//
// Settings take effect at once on what is playing, except the loop flag, which the next play()
// picks up. Setting another clip stops the current one. Copies (object instantiation) carry the
// settings, never the voice or what was playing.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class AudioSource final : public Cloneable<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void set_clip(std::shared_ptr<const AudioClip> clip);
  float volume() const { return volume_; }
  // Held to 0..1.
  void set_volume(float volume);
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void set_mute(bool mute);
  bool play_on_awake() const { return play_on_awake_; }
  void set_play_on_awake(bool play) { play_on_awake_ = play; }

  // Plays the clip from its start; while the source is switched off it does nothing.
  void play();
  void stop();
  bool is_playing() const;
  // Seconds into the clip (within the current round of a loop); 0 when not playing.
  double time() const;

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  // The device and this source's voice on it, taken on first use; nullptr without either.
  AudioDevice* voice_device();
  AudioDevice* live_device() const { return voice_ != kNoVoice ? device_.get() : nullptr; }

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool play_on_awake_ = false;

  Ref<AudioDevice> device_;
  Voice voice_ = kNoVoice;
  bool warned_no_device_ = false;
};

}  // namespace engine
