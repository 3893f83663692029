// The panel pop-in and pop-out every screen uses: a panel is an object whose first child is its
// body; the panel itself is only switched on and off, and the body is scaled uniformly about its
// own pivot. The options carry what differs between screens; each screen's own operations
// (`openPanel`, `closepanel`, ...) are one call into these.
//
//   engine::pop_in(world(), *panel);                                    // 0.5 -> 1, 0.35 s, easeOutBack
//   engine::pop_out(world(), *panel,
//                   {.to = 0.7f, .on_complete = engine::TweenCall::to<&GameController::deactivePanel>(this, panel)});
//
// A pop-out asked while the pop-in runs replaces it and shrinks from the present scale; a pop-in
// asked while a pop-out runs restarts at the start scale, and the pop-out's completion never runs.
#pragma once

#include <optional>

#include "platform/tween/tween.h"

namespace engine {

class Object;
class World;

struct PopInOptions {
  // The body's scale before it grows; none leaves the body where it is.
  std::optional<float> from = 0.5f;
  float to = 1.0f;
  float duration = 0.35f;
  Ease ease = Ease::OutBack;
  // Also sets the panel object's own scale to 1 first (screens whose panels may be left scaled).
  bool reset_panel_scale = false;
  TweenCall on_complete;
};

struct PopOutOptions {
  float to = 0.7f;
  float duration = 0.3f;
  Ease ease = Ease::InBack;
  // The owner's end step; it decides what reappears and switches the panel off.
  TweenCall on_complete;
};

// Switches the panel on and grows its body. Answers the body, or nullptr when the panel has none
// (the panel is still switched on).
Object* pop_in(World& world, Object& panel, const PopInOptions& options = {});
// Shrinks the body; the panel stays on, its controls live, until the owner's end step. A panel
// without a body is handed to the end step at once. Answers the body, or nullptr.
Object* pop_out(World& world, Object& panel, const PopOutOptions& options = {});

}  // namespace engine
