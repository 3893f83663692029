#include "gameplay/RotateSelf.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

void RotateSelf::start() {
  angle = object().euler();
  // A punch of the scale, back and forth for as long as the object lives.
  world().tweens().scale(object(), glm::vec3(0.35f),
                         {.duration = 1.5f, .ease = engine::Ease::Punch, .loop = engine::Loop::PingPong});
}

void RotateSelf::update() {
  angle.z += 35.0f * world().time().delta();
  object().set_euler(angle);
}
