// A bubble of a toy that turns over: a press toggles it from the state it is in, so a bubble
// pressed in from the front is pushed back out from the back. Nothing springs back.
#pragma once

#include "gameplay/Bubble.h"

class PopRotate : public Bubble {
 public:
  void PopAnimation(float amount) override;

  void on_touch_down() override;
  void on_pointer_enter() override;

 protected:
  float PressSeconds() const override { return 0.3f; }
  engine::Ease PressEase() const override { return engine::Ease::OutQuad; }
  // Up on the front is no weight; up on the back, the front pressed all the way in.
  float RaisedWeight(int side) const override { return side == 1 ? 0.0f : 100.0f; }
};
