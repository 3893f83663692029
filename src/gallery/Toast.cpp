/*
 * Shows and hides by switching the canvas group's alpha between 1 and 0, so the object itself
 * stays active and the delayed Hide can run on it. Waking fills the references first, and a
 * missing label or group just skips its own step.
 */
#include "gallery/Toast.h"

#include "platform/core/object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace {

// The first label on the object or below it, depth first.
engine::Text* FirstText(engine::Object& o) {
  if (auto* t = o.get_component<engine::Text>()) return t;
  // The search goes down a whole branch before the next sibling, so a label nested under the first
  // child wins over one directly on the second.
  for (const auto& c : o.children()) {
    if (engine::Text* t = FirstText(*c)) return t;
  }
  return nullptr;
}

}  // namespace

void Toast::awake() {
  current = this;
  _canvasGroup = object().get_component<engine::CanvasGroup>();
  toast_Text = FirstText(object());
  if (engine::CanvasGroup* g = _canvasGroup.get()) g->alpha = 0.0f;
}

void Toast::Show(const std::string& message, float hideDelay) {
  if (engine::Text* t = toast_Text.get()) t->text = message;
  if (engine::CanvasGroup* g = _canvasGroup.get()) g->alpha = 1.0f;
  invoke(&Toast::Hide, hideDelay);
}

void Toast::Hide() {
  if (engine::CanvasGroup* g = _canvasGroup.get()) g->alpha = 0.0f;
}
