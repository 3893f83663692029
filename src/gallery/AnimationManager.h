// The gallery's title art: its first three images are written in one after the other by their
// fill (1.9 a second each), then its last child, the icon, springs in. Also the spring pop of a
// panel's body.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Object;
}

class AnimationManager : public engine::Component {
 public:
  // The title art: fill images first, the icon last.
  engine::Ref<engine::Object> title;

  // The fill per second of the image being written.
  static constexpr float kFillRate = 1.9f;

  void imageFillAnimation();
  // Whether every child of the title but the last is filled.
  bool checkFillAmount();
  void iconAnimation();
  void panelOpenAnimation(engine::Object* panel);

 protected:
  void update() override { imageFillAnimation(); }
};
