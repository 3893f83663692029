/*
 * Applies the stored music and sound settings as mutes on the audio sources, then plays clips on
 * them on request. Interface sounds share one source, while pops take whichever pool voice is
 * idle.
 */
#include "sound/MusicManager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

void MusicManager::start() {
  world().dont_destroy_on_load(&object());
  controller = this;
  if (engine::AudioSource* bg = backgroundSource.get()) {
    bg->set_mute(GlobalValues::Prefs().get_int(PrefKeys::IsMusicOn, 0) == 0);
  }
  sound(GlobalValues::Prefs().get_int(PrefKeys::IsSoundOn, 1) == 0);
}

// The argument is the mute state, not the setting: true silences. The same holds for sound.
void MusicManager::music(bool value) {
  if (engine::AudioSource* bg = backgroundSource.get()) bg->set_mute(value);
}

void MusicManager::sound(bool value) {
  if (engine::AudioSource* s = clickSource.get()) s->set_mute(value);
  if (engine::AudioSource* s = completionSource.get()) s->set_mute(value);
  for (auto& voice : popSource) {
    if (engine::AudioSource* s = voice.get()) s->set_mute(value);
  }
}

// Volume and clip are set on every call because the previous interface sound left its own on the
// shared source.
void MusicManager::playUi(const std::shared_ptr<const engine::AudioClip>& clip, float volume) {
  engine::AudioSource* s = clickSource.get();
  if (!s) return;
  s->set_volume(volume);
  s->set_clip(clip);
  s->play();
}

void MusicManager::click() { playUi(clickSoundAudioClip, 0.1f); }
void MusicManager::panelSound() { playUi(PanelSoundAudioClip, 0.7f); }
void MusicManager::spinWheelSound() { playUi(spinWheelAudioClip, 0.4f); }
void MusicManager::coinSound() { playUi(coinAudioClip, 0.6f); }

// Gives null when every voice is busy or gone; the callers then drop the pop rather than cut one
// off.
engine::AudioSource* MusicManager::freePopVoice() const {
  for (const auto& voice : popSource) {
    if (engine::AudioSource* s = voice.get(); s && !s->is_playing()) return s;
  }
  return nullptr;
}

void MusicManager::popSound() {
  engine::AudioSource* voice = freePopVoice();
  // The draw below picks entries 1 to 7, so the list needs at least eight clips.
  if (!voice || popClips.size() < 8) return;
  voice->set_clip(popClips[static_cast<size_t>(world().random().range(1, 8))]);
  voice->set_volume(0.9f);
  voice->play();
}

void MusicManager::simpleDimpleSound() {
  engine::AudioSource* voice = freePopVoice();
  if (!voice || popClips.empty()) return;
  voice->set_clip(popClips[0]);
  voice->set_volume(world().random().range(0.25f, 0.55f));
  voice->play();
}

void MusicManager::completionSound() {
  if (engine::AudioSource* s = completionSource.get()) s->play();
}
