/*
 * Drives the blend shape straight from the tween's value, 0 to 100 on a press and 100 to 0 on the
 * way back. The return starts from the controller's modelCompleted event. It leaves side alone,
 * since the controller flips its own to match.
 */
#include "gameplay/Pop.h"

#include "gameplay/GameController.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

void Pop::awake() {
  // The base call finds the controller, so it must come before the subscription.
  Bubble::awake();
  if (GameController* gc = gameController.get()) gc->modelCompleted.add<&Pop::PopBack>(this);
}

void Pop::on_touch_down() {
  if (ControlSelected() || !CanPop() || !SideInPlay()) return;
  Press();
}

void Pop::on_pointer_enter() {
  // Sliding onto a bubble presses it even when touch-down presses are off.
  if (!SideInPlay()) return;
  Press();
}

void Pop::PopAnimation(float amount) {
  if (renderer) renderer->set_blend_shape_weight(0, amount);
}

void Pop::PopBack() {
  // No completion callback is given, so springing back is never counted as a press.
  world().tweens().value(object(), 100.0f, 0.0f,
                         {.duration = 0.25f,
                          .ease = engine::Ease::OutExpo,
                          .on_update = engine::TweenUpdate::to<&Pop::PopBackAnimation>(this)});
}

void Pop::PopBackAnimation(float amount) {
  if (renderer) renderer->set_blend_shape_weight(0, amount);
}
