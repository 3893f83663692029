// One fill image of the title art, its fill amount exposed as a value that tweens and
// animations set.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Image;
}

class TitleAnimation : public engine::Component {
 public:
  engine::Ref<engine::Image> image;

  void writingLetter(float value);

 protected:
  void awake() override;
};
