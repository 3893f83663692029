// The first authoring pass over an imported model: its default colors from its base's material
// slots, then its bubbles sorted into one group per color. The imported model holds every
// bubble in its first child, each bubble colored like its part.
//
//   auto& editor = holder.add_component<EditorScript>();
//   editor.shape = imported;
//   editor.ExtractColors();
//   if (editor.unmatched) ...   // that bubble's color is no slot's; the pass stopped there
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Object;
}

class EditorScript : public engine::Component {
 public:
  engine::Ref<engine::Object> shape;

  void ExtractColors();
  // Gives the model's object a new ColorList from its base's materials in slot order, then
  // runs ArrangeShape.
  void AssignColorList();
  // Makes "Parent 0" under the model with a group "0", "1", ... per color, and moves the bubbles
  // of the container into the group of the first color equal to theirs in all four components.
  // False when a bubble matches no color: the pass stops at it and `unmatched` names it.
  bool ArrangeShape();

  // Where the last ArrangeShape stopped, and the color it could not place.
  engine::Ref<engine::Object> unmatched;
  glm::vec4 unmatchedColor{0.0f};
  bool unmatchedHasColor = false;
};
