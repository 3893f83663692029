// What the two bubble variants share: finding the controller, the press (haptic pulse, pop
// sound, press tween, the side flip), the report to the controller when the press ends, and
// what a match of "last pop loses" asks of a bubble (a refused press, raising it again).
// Pop (flat toys) and PopRotate (toys that turn over) differ in their guards and curves.
#pragma once

#include <cstdint>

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
  // Pushes the bubble back up on the side in play, as a new match needs it.
  void Raise();
  // The press itself, once the variant's guards have passed; a running match may refuse it.
  void Press();

 protected:
  void awake() override;
  bool SideInPlay() const;
  bool ControlSelected() const;
  bool CanPop() const;

  virtual float PressSeconds() const = 0;
  virtual engine::Ease PressEase() const = 0;
  // The blend shape weight of a bubble that is up on `side`.
  virtual float RaisedWeight(int side) const = 0;

 private:
  void SetWeight(float weight);
  void Refuse();
  int64_t refused_frame_ = -1;  // a finger's down and enter in one frame say no once
};
