// The line that tells the player, once a run, that progress cannot be saved right now (a full
// disk, a read-only data folder, a store another program holds): the game goes on, and the
// store saves what it kept as soon as it can.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class CanvasGroup;
}  // namespace engine

class SaveNotice : public engine::Component {
 public:
  static constexpr const char* kText = "Progress cannot be saved right now";
  static constexpr float kShowSeconds = 4.0f;

 protected:
  void awake() override;
  void update() override;

 private:
  void Hide();

  engine::Ref<engine::CanvasGroup> group_;
  bool shown_ = false;
};
