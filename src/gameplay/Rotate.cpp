/*
 * Accumulates yaw in its own stored angles, overwriting the object's rotation each frame.
 */
#include "gameplay/Rotate.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

void Rotate::start() { angle = object().euler(); }

void Rotate::update() {
  angle.y += 100.0f * world().time().delta();
  object().set_euler(angle);
}
