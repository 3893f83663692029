/*
 * Describes a model as text for comparison or display: one recursive walk gathers the world bounds
 * and the bubble entries, then the root's own values are put into a single line. The walk has to
 * finish first, because that line includes the number of bubbles found. The JSON form only
 * repackages the finished strings.
 */
#include "coloring/ModelInfo.h"

#include <algorithm>
#include <cstdio>

#include "coloring/ColorList.h"
#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"

namespace {

std::string Num(float v) {
  char buf[32];
  // Values that would round to zero are replaced by plain zero, so -0.00001 prints as "0.0000" and
  // not "-0.0000".
  std::snprintf(buf, sizeof buf, "%.4f", std::abs(v) < 5e-5f ? 0.0f : v);
  return buf;
}

std::string Vec(glm::vec3 v) { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")"; }
std::string Vec(glm::vec4 v) { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ", " + Num(v.w) + ")"; }

void Walk(const engine::Object& o, parentInfo& out, glm::vec3& lo, glm::vec3& hi, bool& any) {
  const auto* r = o.get_component<engine::Renderer>();
  if (r && r->mesh) {
    const glm::mat4 m = o.world_matrix();
    for (const glm::vec3& p : r->mesh->positions) {
      const glm::vec3 w(m * glm::vec4(p, 1.0f));
      // The first vertex sets both corners. Otherwise the starting zeros would count as a point
      // and stretch the box of a model that lies away from the origin.
      lo = any ? glm::min(lo, w) : w;
      hi = any ? glm::max(hi, w) : w;
      any = true;
    }
  }
  const engine::Object* parent = o.parent();
  // A renderer directly below another renderer is part of that object: it widens the bounds but
  // gets no entry of its own.
  if (r && parent && !parent->get_component<engine::Renderer>()) {
    const engine::Material* m = r->material(0);
    out.info.push_back({Vec(o.position()), Vec(o.euler()), m ? Vec(m->color) : "none"});
  }
  for (const auto& c : o.children()) Walk(*c, out, lo, hi, any);
}

}  // namespace

parentInfo DescribeModel(const engine::Object& model) {
  parentInfo out;
  glm::vec3 lo(0.0f), hi(0.0f);
  bool any = false;
  Walk(model, out, lo, hi, any);
  out.Boundries = "min " + Vec(lo) + " max " + Vec(hi);
  std::vector<glm::vec4> colors;
  ColorsFromExtras(model, colors);
  // A ColorList component replaces the colors from the extras, even when it is empty.
  if (const auto* list = model.get_component<ColorList>()) colors = list->colors;
  std::string list;
  for (const glm::vec4& c : colors) list += (list.empty() ? "" : ", ") + Vec(c);
  const auto* base = model.get_component<engine::Renderer>();
  out.ParentValues = "name \"" + model.name() + "\", position " + Vec(model.position()) + ", rotation " +
                     Vec(model.euler()) + ", scale " + Vec(model.local_scale()) + ", material slots " +
                     std::to_string(base ? base->material_count() : 0) + ", colors [" + list + "], children " +
                     std::to_string(model.child_count()) + ", bubbles " + std::to_string(out.info.size());
  return out;
}

nlohmann::ordered_json ToJson(const parentInfo& info) {
  nlohmann::ordered_json j;
  // Created as an array up front, so a model without bubbles gives [] and not null.
  j["info"] = nlohmann::ordered_json::array();
  for (const childInfo& c : info.info) {
    j["info"].push_back({{"Positions", c.Positions}, {"Rotation", c.Rotation}, {"Color", c.Color}});
  }
  j["Boundries"] = info.Boundries;
  j["ParentValues"] = info.ParentValues;
  return j;
}
