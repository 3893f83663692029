// The game's one audio controller on the persistent audio object "Music": the background music,
// the interface sounds on one shared voice, a pool of pop voices and the completion sound.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class MusicManager : public engine::Component {
 public:
  static inline engine::Ref<MusicManager> controller;

  std::shared_ptr<const engine::AudioClip> PanelSoundAudioClip;
  std::shared_ptr<const engine::AudioClip> clickSoundAudioClip;
  std::shared_ptr<const engine::AudioClip> spinWheelAudioClip;
  std::shared_ptr<const engine::AudioClip> coinAudioClip;
  // Entry 0: the soft pop; entries 1 to 7: the ordinary pops.
  std::vector<std::shared_ptr<const engine::AudioClip>> popClips;
  engine::Ref<engine::AudioSource> backgroundSource;
  engine::Ref<engine::AudioSource> clickSource;
  std::vector<engine::Ref<engine::AudioSource>> popSource;
  engine::Ref<engine::AudioSource> completionSource;

  void music(bool value);
  void sound(bool value);
  void click();
  void panelSound();
  void spinWheelSound();
  void coinSound();
  void popSound();
  void simpleDimpleSound();
  void completionSound();

 protected:
  void start() override;

 private:
  void playUi(const std::shared_ptr<const engine::AudioClip>& clip, float volume);
  engine::AudioSource* freePopVoice() const;
};
