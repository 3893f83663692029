/*
 * Keeps one source's settings and forwards them to a device voice acquired on demand. play() goes
 * through voice_device(), which may open a voice. The other calls use live_device(), which is null
 * until then, so settings changed earlier are only stored and travel with the next play request.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace engine {

// Leaves out device_ and voice_: two sources sharing a voice would cut each other off, and the
// first one destroyed would close it for both.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_),
      play_on_awake_(other.play_on_awake_) {}

AudioSource::~AudioSource() {
  if (AudioDevice* device = live_device()) device->close_voice(voice_);
}

AudioDevice* AudioSource::voice_device() {
  if (AudioDevice* device = live_device()) return device;
  // A device that went away took the voice with it.
  voice_ = kNoVoice;
  AudioDevice* device = world().service<AudioDevice>();
  if (!device) {
    if (!warned_no_device_) world().log().debug("audio: no sound device; " + object().name() + " stays silent");
    warned_no_device_ = true;
    return nullptr;
  }
  voice_ = device->open_voice();
  // device_ is set only once a voice is granted; after a refusal voice_ stays kNoVoice and the
  // next play() asks again.
  if (voice_ == kNoVoice) return nullptr;
  device_ = device;
  return device;
}

void AudioSource::set_clip(std::shared_ptr<const AudioClip> clip) {
  // Setting the current clip again leaves it playing.
  if (clip == clip_) return;
  if (AudioDevice* device = live_device()) device->stop(voice_);
  clip_ = std::move(clip);
}

void AudioSource::set_volume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (AudioDevice* device = live_device()) device->set_gain(voice_, volume_, mute_);
}

void AudioSource::set_mute(bool mute) {
  mute_ = mute;
  if (AudioDevice* device = live_device()) device->set_gain(voice_, volume_, mute_);
}

void AudioSource::play() {
  if (!clip_ || !is_active_and_enabled()) return;
  if (AudioDevice* device = voice_device()) {
    device->play(voice_, {.clip = clip_, .volume = volume_, .loop = loop_, .muted = mute_, .source = object().name()});
  }
}

void AudioSource::stop() {
  if (AudioDevice* device = live_device()) device->stop(voice_);
}

bool AudioSource::is_playing() const {
  AudioDevice* device = live_device();
  return device && device->is_playing(voice_);
}

double AudioSource::time() const {
  AudioDevice* device = live_device();
  return device ? device->position(voice_) : 0.0;
}

void AudioSource::on_enable() {
  if (play_on_awake_) play();
}

void AudioSource::on_disable() { stop(); }

}  // namespace engine
