// The authoring passes over a model's bubble groups: bubbles replaced by a template laid on the
// plane of depth 0, rings given to every bubble, or bubble and ring replaced by a template in
// the same place. A removed object keeps its child position until the pass ends (the world's
// deferred destroy), and new copies go after the existing children, so bubble j of a group is
// always its child j while the pass runs.
//
//   auto& rb = holder.add_component<ReplaceBubble>();
//   rb.model = groups_holder;  rb.newBubble = bubble_template;  rb.newRing = ring_template;
//   rb.OnButtonClick();
//   rb.AddRing();
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Object;
}

class ReplaceBubble : public engine::Component {
 public:
  // The bubble and ring templates, and the model whose children are the bubble groups. The
  // authoring tool sets them; no screen does.
  engine::Ref<engine::Object> newBubble;
  engine::Ref<engine::Object> newRing;
  engine::Ref<engine::Object> model;

  // Each bubble becomes a copy of newBubble at its world position with depth 0, its world
  // rotation and local scale 6.5.
  void OnButtonClick();
  // Each bubble gets a copy of newRing as a child at its centre, turned like the bubble, with
  // local scale (0.04, 0.04, 0.02).
  void AddRing();
  // Each bubble and its ring become a copy of newBubble with the bubble's world position, world
  // rotation and local scale.
  void replaceMesh();
};
