/*
 * Opens and closes a panel by scaling its first child with the world's tweens, which also carry
 * the caller's completion.
 */
#include "platform/tween/panel_pop.h"

#include "platform/core/world.h"

namespace engine {

Object* pop_in(World& world, Object& panel, const PopInOptions& options) {
  if (options.reset_panel_scale) panel.set_local_scale(glm::vec3(1.0f));
  panel.set_active(true);
  Object* body = panel.child(0);
  if (!body) return nullptr;
  // Written at once because the tween reads its start from the body's scale on its first step.
  if (options.from) body->set_local_scale(glm::vec3(*options.from));
  world.tweens().scale(*body, glm::vec3(options.to),
                       {.duration = options.duration, .ease = options.ease, .on_complete = options.on_complete});
  return body;
}

Object* pop_out(World& world, Object& panel, const PopOutOptions& options) {
  Object* body = panel.child(0);
  if (!body) {
    // With nothing to scale, the end step runs before pop_out returns, unless its target is gone.
    if (Component* owner = options.on_complete.target.get())
      options.on_complete.fn(owner, options.on_complete.arg.get());
    return nullptr;
  }
  world.tweens().scale(*body, glm::vec3(options.to),
                       {.duration = options.duration, .ease = options.ease, .on_complete = options.on_complete});
  return body;
}

}  // namespace engine
