/*
 * Clamps each incoming value to 0..1 before it reaches the Image that was looked up on waking.
 */
#include "gallery/TitleAnimation.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/ui/image.h"

void TitleAnimation::awake() { image = object().get_component<engine::Image>(); }

void TitleAnimation::writingLetter(float value) {
  if (engine::Image* i = image.get()) i->fill_amount = std::clamp(value, 0.0f, 1.0f);
}
