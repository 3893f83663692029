// A bubble of a flat toy: a press pushes it in, and at every completed side all bubbles spring
// back at once.
#pragma once

#include "gameplay/Bubble.h"

class Pop : public Bubble {
 public:
  void PopAnimation(float amount) override;
  void PopBack();
  void PopBackAnimation(float amount);

  void on_touch_down() override;
  void on_pointer_enter() override;

 protected:
  void awake() override;
  float PressSeconds() const override { return 0.45f; }
  engine::Ease PressEase() const override { return engine::Ease::OutExpo; }
  float RaisedWeight(int) const override { return 0.0f; }
};
