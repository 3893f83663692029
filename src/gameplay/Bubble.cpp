/*
 * Carries out a bubble's press and its raising for the variants that derive from it. Press asks a
 * running match for leave, plays the feedback, flips the side and tweens the variant's
 * PopAnimation; when that ends, the controller's count goes up by one. A bubble is unpressed while
 * its side equals the controller's, so the flip itself marks it as pressed.
 */
#include "gameplay/Bubble.h"

#include "gameplay/GameController.h"
#include "gameplay/Match.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/haptics.h"
#include "platform/tween/tween.h"
#include "sound/MusicManager.h"
#include "state/Catalog.h"
#include "state/GlobalValues.h"

void Bubble::awake() {
  // The controller sits on the object tagged MainCamera; without it the guards SideInPlay and
  // CanPop answer false.
  if (engine::Object* cam = world().find_with_tag("MainCamera")) {
    gameController = cam->get_component<GameController>();
  }
  side = 1;
  renderer = object().get_component<engine::SkinnedMeshRenderer>();
}

bool Bubble::SideInPlay() const { return gameController && side == gameController->side; }

bool Bubble::CanPop() const { return gameController && gameController->canPop; }

bool Bubble::ControlSelected() const { return world().service<engine::InputSystem>()->control_selected(); }

void Bubble::Press() {
  bool soft = Catalog::PlaysSoftSound(GlobalValues::currentCategory);
  // Only a running match is asked. Refuse ends the press before the side flips or a tween starts,
  // PressSoft overrides the category's choice of sound, and Press keeps it.
  if (Match* match = gameController ? gameController->match.get() : nullptr; match && match->running()) {
    switch (match->Admit(*this)) {
      case Match::Verdict::Refuse: Refuse(); return;
      case Match::Verdict::PressSoft: soft = true; break;
      case Match::Verdict::Press: break;
    }
  }
  if (GlobalValues::IsVibrationOn()) {
    world().service<engine::Haptics>()->soft_impact({.vibrate_fallback = false, .controller_rumble = true});
  }
  if (MusicManager* music = MusicManager::controller.get()) {
    if (soft) {
      music->simpleDimpleSound();
    } else {
      music->popSound();
    }
  }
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

void Bubble::OnAnimationComplete() {
  // Counted when the tween ends, not at the touch, so a side is completed only after its last
  // bubble has finished moving. This call may start FlipModel.
  if (GameController* gc = gameController.get()) gc->SetPopBubbles(gc->PopBubbles() + 1);
}

void Bubble::Raise() {
  GameController* gc = gameController.get();
  // Bubbles not yet pressed on this side already match it and are left alone. With side 1 in play,
  // only those at -1 are raised.
  if (!gc || side == gc->side) return;
  // A press still running would report itself to the controller after the count is reset.
  world().tweens().cancel(object());
  side = gc->side;
  // Starting from the present weight lets a half-finished press turn back without a jump.
  const float from = renderer ? renderer->get_blend_shape_weight(0) : 0.0f;
  world().tweens().value(object(), from, RaisedWeight(side),
                         {.duration = 0.25f,
                          .ease = engine::Ease::OutExpo,
                          .on_update = engine::TweenUpdate::to<&Bubble::SetWeight>(this)});
}

void Bubble::SetWeight(float value) {
  if (renderer) renderer->set_blend_shape_weight(0, value);
}

void Bubble::Refuse() {
  // The frame number is kept so that a second refusal in the same frame adds no further shake or
  // sound.
  if (refused_frame_ == world().time().frame()) return;
  refused_frame_ = world().time().frame();
  // The bubble stays up: a little shake sideways and the soft sound say no.
  world().tweens().move(object(), {0.05f, 0.0f, 0.0f}, {.duration = 0.35f, .ease = engine::Ease::Punch});
  if (MusicManager* music = MusicManager::controller.get()) music->simpleDimpleSound();
}
