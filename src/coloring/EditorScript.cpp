#include "coloring/EditorScript.h"

#include "coloring/AuthoringMoves.h"
#include "coloring/ColorList.h"
#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"

void EditorScript::ExtractColors() { AssignColorList(); }

void EditorScript::AssignColorList() {
  engine::Object* model = shape.get();
  if (!model) return;
  // A new list every time: the pass may run again on the same model.
  if (ColorList* old = model->get_component<ColorList>()) old->colors.clear();
  ColorList& list =
      model->get_component<ColorList>() ? *model->get_component<ColorList>() : model->add_component<ColorList>();
  if (auto* base = model->get_component<engine::Renderer>()) {
    for (const auto& m : base->materials) list.colors.push_back(m ? m->color : glm::vec4(1.0f));
  }
  ArrangeShape();
}

bool EditorScript::ArrangeShape() {
  unmatched = nullptr;
  unmatchedHasColor = false;
  engine::Object* model = shape.get();
  if (!model) return false;
  // The container is looked up before "Parent 0" joins the model's children after it.
  engine::Object* container = model->child(0);
  const ColorList* list = model->get_component<ColorList>();
  engine::Object& parent = model->create_child("Parent 0");
  parent.set_local_scale(glm::vec3(1.0f));
  const size_t colors = list ? list->colors.size() : 0;
  for (size_t i = 0; i < colors; ++i) parent.create_child(std::to_string(i)).set_local_scale(glm::vec3(1.0f));
  if (!container || container == &parent) return true;

  const size_t n = container->child_count();
  for (size_t k = 0; k < n; ++k) {
    // Each move takes the bubble out of the container, so the next one is first again.
    engine::Object* bubble = container->child(0);
    const auto* r = bubble->get_component<engine::Renderer>();
    const engine::Material* m = r ? r->material(0) : nullptr;
    size_t group = colors;
    if (m) {
      for (size_t i = 0; i < colors; ++i) {
        if (list->colors[i] == m->color) {
          group = i;
          break;
        }
      }
    }
    if (group == colors) {
      unmatched = bubble;
      unmatchedHasColor = m != nullptr;
      if (m) unmatchedColor = m->color;
      return false;
    }
    MoveKeepingWorld(*bubble, *parent.child(group));
  }
  return true;
}
