/*
 * Reads the JSON text in a model root's extras into a list of colors, and writes a color as hex
 * text. A bad entry does not end the reading, so one fault costs one color and not the order of
 * the rest. Malformed text comes back as false with an optional message.
 */
#include "coloring/ColorList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"
#include "platform/render/model_loader.h"

bool ColorsFromExtras(const engine::Object& root, std::vector<glm::vec4>& colors, std::string* fault) {
  auto say = [fault](std::string why) {
    if (fault) *fault = std::move(why);
    return false;
  };
  const auto* extras = root.get_component<engine::NodeExtras>();
  if (!extras) return say("the root has no extras \"colors\"");
  // With exceptions off, malformed text gives a discarded value, which is no object and so fails
  // the next test.
  const auto j = nlohmann::json::parse(extras->json, nullptr, false);
  if (!j.is_object() || !j.contains("colors")) return say("the root has no extras \"colors\"");
  if (!j["colors"].is_array()) return say("the root's \"colors\" is not a list");
  size_t index = 0;
  bool all = true;
  for (const auto& c : j["colors"]) {
    bool ok = c.is_array() && (c.size() == 3 || c.size() == 4);
    glm::vec4 color(1.0f);
    for (size_t i = 0; ok && i < c.size(); ++i) {
      ok = c[i].is_number() && c[i].get<double>() >= 0.0 && c[i].get<double>() <= 1.0;
      if (ok) color[static_cast<int>(i)] = c[i].get<float>();
    }
    // The entry keeps its place, so that every later one still colors its own part.
    if (!ok && all) {
      all = say("color " + std::to_string(index) + " of the root's \"colors\" is not 3 or 4 numbers from 0 to 1");
    }
    // Appends without clearing, so entry i lands at index i only if the caller passes an empty
    // vector.
    colors.push_back(ok ? color : glm::vec4(1.0f));
    ++index;
  }
  return all;
}

std::string RgbaHex(const glm::vec4& color) {
  char buf[9];
  int v[4];
  for (int i = 0; i < 4; ++i) {
    // Infinities and NaN become 0; clamp alone would let NaN through to lround.
    const float c = std::isfinite(color[i]) ? std::clamp(color[i], 0.0f, 1.0f) : 0.0f;
    v[i] = static_cast<int>(std::lround(c * 255.0f));
  }
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", v[0], v[1], v[2], v[3]);
  return buf;
}
