/*
 * Rebuilds or extends the bubbles of a model in three separate passes, each walking the groups
 * through EachBubble and copying a template for every bubble. A pass returns without touching
 * anything when the model or its template is not set. Position and rotation are carried over in
 * world space, while scale is set locally, so the parents' scale still applies to the copies.
 */
#include "coloring/ReplaceBubble.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace {

// Bubble j of each group in turn, with the group's bubbles counted before it is worked on, so
// the copies a pass adds after them are not visited.
template <class F>
void EachBubble(engine::Object& groups, F&& visit) {
  for (size_t g = 0; g < groups.child_count(); ++g) {
    engine::Object& group = *groups.child(g);
    const size_t n = group.child_count();
    for (size_t j = 0; j < n; ++j) visit(group, *group.child(j));
  }
}

}  // namespace

void ReplaceBubble::OnButtonClick() {
  engine::Object* groups = model.get();
  engine::Object* bubble_template = newBubble.get();
  if (!groups || !bubble_template) return;
  EachBubble(*groups, [&](engine::Object& group, engine::Object& bubble) {
    engine::Object& copy = world().instantiate(*bubble_template, &group);
    const glm::vec3 at = bubble.position();
    copy.set_position({at.x, at.y, 0.0f});
    copy.set_euler(bubble.euler());
    copy.set_local_scale(glm::vec3(6.5f));
    world().destroy(&bubble);
  });
}

void ReplaceBubble::AddRing() {
  engine::Object* groups = model.get();
  engine::Object* ring_template = newRing.get();
  if (!groups || !ring_template) return;
  EachBubble(*groups, [&](engine::Object&, engine::Object& bubble) {
    engine::Object& ring = world().instantiate(*ring_template, &bubble);
    ring.set_local_position(glm::vec3(0.0f));
    ring.set_euler(bubble.euler());
    // The scale is relative to the bubble: on one made by OnButtonClick at 6.5 the ring measures
    // 0.04 * 6.5 = 0.26 across and 0.13 deep in the group's units.
    ring.set_local_scale({0.04f, 0.04f, 0.02f});
  });
}

void ReplaceBubble::replaceMesh() {
  engine::Object* groups = model.get();
  engine::Object* bubble_template = newBubble.get();
  if (!groups || !bubble_template) return;
  EachBubble(*groups, [&](engine::Object& group, engine::Object& bubble) {
    // The pose is read out first, so the copy needs nothing from the bubble after it is handed to
    // destroy.
    const glm::vec3 at = bubble.position();
    const glm::vec3 euler = bubble.euler();
    const glm::vec3 scale = bubble.local_scale();
    if (engine::Object* ring = bubble.child(0)) world().destroy(ring);
    world().destroy(&bubble);
    engine::Object& copy = world().instantiate(*bubble_template, &group);
    copy.set_position(at);
    copy.set_euler(euler);
    copy.set_local_scale(scale);
  });
}
