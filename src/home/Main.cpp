/*
 * Keeps three icon toggles in step with the stored preferences and folds or unfolds the list that
 * holds them. At start the stored values go into the toggles, the icons are looked up and drawn,
 * and the change listeners are attached last. From then on a change of a toggle runs its handler,
 * which passes the state on, stores it and redraws the icon. Whether the list is open is recorded
 * nowhere but in its own active flag.
 */
#include "home/Main.h"

#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "sound/MusicManager.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

namespace {

// The icon sits on the toggle's first child; a missing toggle, child or image gives null, which
// SetIcon accepts.
engine::Image* IconOf(engine::Toggle* t) {
  engine::Object* first = t ? t->object().child(0) : nullptr;
  return first ? first->get_component<engine::Image>() : nullptr;
}

void SetIcon(engine::Image* image, bool on, const std::shared_ptr<engine::Sprite>& when_on,
             const std::shared_ptr<engine::Sprite>& when_off) {
  if (image) image->sprite = on ? when_on : when_off;
}

}  // namespace

void Main::start() {
  engine::PrefStore& prefs = GlobalValues::Prefs();
  // With nothing stored yet, music starts off (default 0) while sound starts on (default 1).
  if (engine::Toggle* t = musicBtn.get()) t->set_is_on(prefs.get_int(PrefKeys::IsMusicOn, 0) == 1);
  if (engine::Toggle* t = soundBtn.get()) t->set_is_on(prefs.get_int(PrefKeys::IsSoundOn, 1) == 1);
  if (engine::Toggle* t = vibrationBtn.get()) t->set_is_on(GlobalValues::IsVibrationOn());
  musicImage = IconOf(musicBtn.get());
  soundImage = IconOf(soundBtn.get());
  vibrationImage = IconOf(vibrationBtn.get());
  SetIcon(musicImage.get(), musicBtn && musicBtn->is_on(), musicOn, musicOff);
  SetIcon(soundImage.get(), soundBtn && soundBtn->is_on(), soundOn, soundOff);
  SetIcon(vibrationImage.get(), vibrationBtn && vibrationBtn->is_on(), VibrationOn, VibrationOff);
  // Attached after the stored values are set, so restoring them does not run the handlers and
  // write the same values back.
  if (engine::Toggle* t = musicBtn.get()) t->on_value_changed.add(this, [this](bool) { ToggleMusic(); });
  if (engine::Toggle* t = soundBtn.get()) t->on_value_changed.add(this, [this](bool) { ToggleSound(); });
  if (engine::Toggle* t = vibrationBtn.get()) t->on_value_changed.add(this, [this](bool) { ToggleVibration(); });
}

void Main::ToggleMusic() {
  const bool on = musicBtn && musicBtn->is_on();
  // The controller takes the opposite of the toggle: a toggle that is on passes false.
  if (MusicManager* m = MusicManager::controller.get()) m->music(!on);
  GlobalValues::Prefs().set_int(PrefKeys::IsMusicOn, on ? 1 : 0);
  SetIcon(musicImage.get(), on, musicOn, musicOff);
}

void Main::ToggleSound() {
  const bool on = soundBtn && soundBtn->is_on();
  if (MusicManager* m = MusicManager::controller.get()) m->sound(!on);
  GlobalValues::Prefs().set_int(PrefKeys::IsSoundOn, on ? 1 : 0);
  SetIcon(soundImage.get(), on, soundOn, soundOff);
}

void Main::ToggleVibration() {
  const bool on = vibrationBtn && vibrationBtn->is_on();
  GlobalValues::SetIsVibrationOn(on);
  SetIcon(vibrationImage.get(), on, VibrationOn, VibrationOff);
}

void Main::Fold(engine::Object& list) {
  list.set_active(false);
  if (engine::Object* b = backgroundSettingButton.get()) b->set_active(false);
  for (const auto& child : list.children()) {
    // A pop-in may still be running or waiting for its delay; left alive, it would scale the
    // hidden child up again.
    world().tweens().cancel(*child);
    child->set_local_scale(glm::vec3(0.0f));
  }
}

void Main::toggleDropDownIcons(engine::Object* list) {
  if (MusicManager* m = MusicManager::controller.get()) m->click();
  if (!list) return;
  if (list->active_self()) {
    Fold(*list);
    return;
  }
  list->set_active(true);
  if (engine::Object* b = backgroundSettingButton.get()) b->set_active(true);
  // The children start 0.1 s apart, so the third begins at 0.2 s and is full size at 0.6 s.
  float delay = 0.0f;
  for (const auto& child : list->children()) {
    child->set_local_scale(glm::vec3(0.0f));
    world().tweens().scale(*child, glm::vec3(1.0f), {.duration = 0.4f, .ease = engine::Ease::OutExpo, .delay = delay});
    delay += 0.1f;
  }
}

void Main::closeSettingPanel() {
  // A list that is active itself but under a hidden parent does not count as open here and is left
  // as it is.
  if (engine::Object* list = iconList.get(); list && list->active_in_hierarchy()) Fold(*list);
}
