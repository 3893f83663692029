#include "state/SaveNotice.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/canvas_group.h"

void SaveNotice::awake() {
  group_ = object().get_component<engine::CanvasGroup>();
  if (engine::CanvasGroup* g = group_.get()) g->alpha = 0.0f;
}

void SaveNotice::update() {
  if (shown_) return;
  const auto* prefs = world().service<engine::PrefStore>();
  if (!prefs || !prefs->cannot_save()) return;
  // Once a run: the trouble is the same until it passes, and saying it again helps no one.
  shown_ = true;
  if (engine::CanvasGroup* g = group_.get()) g->alpha = 1.0f;
  invoke(&SaveNotice::Hide, kShowSeconds);
}

void SaveNotice::Hide() {
  if (engine::CanvasGroup* g = group_.get()) g->alpha = 0.0f;
}
