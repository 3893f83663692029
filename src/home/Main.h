// The settings drop-down of the gallery and play screens: a gear button that unfolds the music,
// sound and vibration switches as icon toggles, popping in one after another. It writes the same
// keys and drives the same audio controller as the menu's settings panel.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Object;
class Image;
class Toggle;
struct Sprite;
}  // namespace engine

class Main : public engine::Component {
 public:
  // Fields, in order; the scene sets all but the three images, found when it starts.
  std::shared_ptr<engine::Sprite> musicOn, musicOff, soundOn, soundOff, VibrationOn, VibrationOff;
  engine::Ref<engine::Toggle> musicBtn, soundBtn, vibrationBtn;
  engine::Ref<engine::Image> musicImage, soundImage, vibrationImage;
  engine::Ref<engine::Object> iconList;
  engine::Ref<engine::Object> backgroundSettingButton;

  void ToggleMusic();
  void ToggleSound();
  void ToggleVibration();
  // Folds the list when it is shown, unfolds it when it is hidden.
  void toggleDropDownIcons(engine::Object* list);
  // Folds the list if it is open; nothing otherwise.
  void closeSettingPanel();

 protected:
  void start() override;

 private:
  void Fold(engine::Object& list);
};
