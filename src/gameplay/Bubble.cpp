/*
 * Carries a press from the variant's guards to the controller's count. Press gives the feedback,
 * flips the side and starts a tween whose updates go to the variant's PopAnimation. When that
 * tween ends, the controller's count goes up by one. From the press on, the bubble no longer
 * matches the controller's side, so it cannot be pressed again until the controller flips its own.
 */
#include "gameplay/Bubble.h"

#include "gameplay/GameController.h"
#include "gameplay/MusicManager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/haptics.h"
#include "platform/tween/tween.h"
#include "state/Catalog.h"
#include "state/GlobalValues.h"

void Bubble::awake() {
  if (engine::Object* cam = world().find_with_tag("MainCamera")) {
    gameController = cam->get_component<GameController>();
  }
  side = 1;
  renderer = object().get_component<engine::SkinnedMeshRenderer>();
}

// Without a controller both this and CanPop answer false, so the bubble ignores presses.
bool Bubble::SideInPlay() const { return gameController && side == gameController->side; }

bool Bubble::CanPop() const { return gameController && gameController->canPop; }

bool Bubble::ControlSelected() const {
  auto* input = engine::InputSystem::of(world());
  return input && input->control_selected();
}

void Bubble::Press() {
  if (GlobalValues::IsVibrationOn()) {
    if (auto* haptics = world().service<engine::Haptics>()) {
      haptics->soft_impact({.vibrate_fallback = false, .controller_rumble = true});
    }
  }
  if (MusicManager* music = MusicManager::controller.get()) {
    if (Catalog::PlaysSoftSound(GlobalValues::currentCategory)) {
      music->simpleDimpleSound();
    } else {
      music->popSound();
    }
  }
  // PopRotate counts from this weight, so it is read before the tween begins to change it.
  weight = renderer ? renderer->get_blend_shape_weight(0) : 0.0f;
  // The side flips at once, before the tween's first update, so the same finger's
  // pointer-enter in this frame finds the bubble already pressed.
  side = -side;
  world().tweens().value(object(), 0.0f, 100.0f,
                         {.duration = PressSeconds(),
                          .ease = PressEase(),
                          .on_update = engine::TweenUpdate::to<&Bubble::PopAnimation>(this),
                          .on_complete = engine::TweenCall::to<&Bubble::OnAnimationComplete>(this)});
}

// The count rises when the press has finished, not when it starts, so a side completes only after
// its last bubble is fully pressed.
void Bubble::OnAnimationComplete() {
  if (GameController* gc = gameController.get()) gc->SetPopBubbles(gc->PopBubbles() + 1);
}
