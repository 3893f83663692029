// The short message over the screen: shown at once, hidden at once after a delay. The rest of
// the game reaches the toast that was created last through Toast::current.
//
//   Toast::current->Show("Not enough coins", 1.5f);
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class Toast : public engine::Component {
 public:
  static inline engine::Ref<Toast> current;

  // Every call schedules its own hide; an earlier one still due hides this message early.
  void Show(const std::string& message, float hideDelay);

 protected:
  void awake() override;

 private:
  void Hide();

  engine::Ref<engine::Text> toast_Text;
  engine::Ref<engine::CanvasGroup> _canvasGroup;
};
