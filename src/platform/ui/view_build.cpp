/*
 * Builds interface pieces in two steps: first a child object with a box, then an Image or Text
 * component on it. Both steps return references, so calls nest and callers can adjust the result.
 * A separate point test serves shapes drawn from geometry.
 */
#include "platform/ui/view_build.h"

#include "platform/core/object.h"

namespace engine::view {

Object& element(Object& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, glm::vec2 anchor,
                glm::vec2 pivot) {
  Object& o = parent.create_child(name);
  o.set_local_position({pos.x, pos.y, 0.0f});
  auto& rect = o.add_component<UiRect>(size, pivot);
  rect.anchor = anchor;
  return o;
}

Image& paint(Object& o, glm::vec4 color, ImageShape shape, float radius) {
  auto& img = o.add_component<Image>();
  img.color = color;
  img.shape = shape;
  img.corner_radius = radius;
  return img;
}

void shadow(Image& img, float alpha, float offset, float softness) {
  // The offset is negated because +y points up: an offset of 6 puts the shadow at y -6.
  img.shadow = {.color = {0.05f, 0.03f, 0.1f, alpha}, .offset = {0.0f, -offset}, .softness = softness};
}

Text& label(Object& o, const std::string& text, float size, glm::vec4 color, bool bold, TextAlign align) {
  auto& t = o.add_component<Text>(text, size);
  t.color = color;
  t.bold = bold;
  t.align = align;
  return t;
}

Text& label(Object& parent, const std::string& name, const std::string& text, float size, glm::vec2 pos, glm::vec2 box,
            glm::vec4 color, bool bold, TextAlign align) {
  return label(element(parent, name, pos, box), text, size, color, bold, align);
}

bool in_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  auto side = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  // Each value's sign tells which side of an edge p lies on. For (0,0), (1,0), (0,1) and p
  // (0.25,0.25) they are 0.25, 0.5, 0.25; reversed winding makes them negative, and zero counts as
  // inside.
  const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
  return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

}  // namespace engine::view
