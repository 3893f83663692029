// What the two bubble variants share: finding the controller, the press (haptic pulse, pop
// sound, press tween, the side flip) and the report to the controller when the press ends.
// Pop (flat toys) and PopRotate (toys that turn over) differ in their guards and curves.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/input/pointer_handler.h"
#include "platform/tween/ease.h"

namespace engine {
class SkinnedMeshRenderer;
}
class GameController;

class Bubble : public engine::Component, public engine::PointerHandler {
 public:
  engine::Ref<GameController> gameController;
  // The side on which this bubble may be pressed next: +1 or -1.
  int side = 1;
  // The blend shape weight at the last press.
  float weight = 0.0f;
  engine::SkinnedMeshRenderer* renderer = nullptr;

  virtual void PopAnimation(float amount) = 0;
  void OnAnimationComplete();

 protected:
  void awake() override;
  // The press itself, once the variant's guards have passed.
  void Press();
  bool SideInPlay() const;
  bool ControlSelected() const;
  bool CanPop() const;

  virtual float PressSeconds() const = 0;
  virtual engine::Ease PressEase() const = 0;
};
