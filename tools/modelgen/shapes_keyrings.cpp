// The "Simple Dimple" toys: small keyring frames around a few large bubbles, each with a loop
// for the key ring. Every frame places its own bubbles (layout "fixed") and names two kinds of
// region: "frame", the part of the face away from the bubbles, and "bubble0", "bubble1", ...
// the disc around each bubble, so a row can give each bubble its own colour.
#include <algorithm>
#include <string>

#include "modelgen/shapes.h"

namespace modelgen {

namespace {

// A ring-shaped loop at `at`, fused to the frame.
Sdf loop_tab(V2 at) { return subtract(circle(at, 0.4), circle(at, 0.12)); }

Sdf discs(const std::vector<V2>& centres, double r, double blend);

// The frame swells where a bubble would come too close to its edge.
Silhouette keyring(Sdf frame, std::vector<V2> centres, double radius, V2 tab) {
  Silhouette s;
  s.outline = unite(unite(frame, discs(centres, radius * 1.16 + 0.17, 0.1), 0.1), loop_tab(tab), 0.1);
  s.bubbles = centres;
  s.bubble_radius = radius;
  const double reach = radius * 1.28;
  s.regions.push_back({"frame", Sdf([centres, reach](V2 p) {
                         double d = 1e9;
                         for (V2 c : centres) d = std::min(d, length(p - c));
                         return reach - d;
                       })});
  for (size_t i = 0; i < centres.size(); ++i)
    s.regions.push_back({"bubble" + std::to_string(i), circle(centres[i], reach)});
  return s;
}

// Discs of radius `r` around the points, blended into one frame.
Sdf discs(const std::vector<V2>& centres, double r, double blend) {
  std::vector<Sdf> parts;
  for (V2 c : centres) parts.push_back(circle(c, r));
  return unite(parts, blend);
}

std::vector<V2> around(int n, double distance, double first_angle) {
  std::vector<V2> out;
  for (int i = 0; i < n; ++i) out.push_back(polar(distance, first_angle + 2 * kPi * i / n));
  return out;
}

Silhouette peanut() {
  std::vector<V2> c = {{-0.52, 0}, {0.52, 0}};
  return keyring(discs(c, 0.64, 0.36), c, 0.42, {-0.52, 0.72});
}

Silhouette ice_lolly() {
  std::vector<V2> c = {{0, 0.46}, {0, -0.34}};
  Sdf top = box({0, 0.1}, {0.62, 0.96}, 0.6);
  Silhouette s = keyring(unite(top, box({0, -1.1}, {0.18, 0.34}, 0.14), 0.1), c, 0.36, {0, 1.12});
  s.regions.insert(s.regions.begin(), {"stick", Sdf([](V2 p) { return p.y + 0.88; })});
  return s;
}

Silhouette triangle() {
  std::vector<V2> c = around(3, 0.5, kPi / 2);
  return keyring(regular({0, -0.02}, 3, 1.32, 0.5), c, 0.33, {0, 1.0});
}

Silhouette heart_frame() {
  std::vector<V2> c = {{-0.56, 0.3}, {0.56, 0.3}, {0, -0.46}};
  return keyring(heart({0, 0}, 1.4, 0.3), c, 0.3, {0, 0.66});
}

Silhouette traffic_light() {
  std::vector<V2> c = {{0, 0.74}, {0, 0}, {0, -0.74}};
  return keyring(box({0, 0}, {0.54, 1.22}, 0.4), c, 0.3, {0, 1.36});
}

Silhouette square() {
  std::vector<V2> c = {{-0.42, 0.42}, {0.42, 0.42}, {-0.42, -0.42}, {0.42, -0.42}};
  return keyring(box({0, 0}, {0.94, 0.94}, 0.42), c, 0.32, {0, 1.06});
}

Silhouette paw() {
  std::vector<V2> c = {{0, -0.4}, {-0.62, 0.3}, {0, 0.62}, {0.62, 0.3}};
  Sdf frame = unite(oval({0, -0.44}, 0.66, 0.56), discs({{-0.62, 0.3}, {0, 0.62}, {0.62, 0.3}}, 0.5, 0.24), 0.24);
  return keyring(frame, c, 0.3, {0, 1.16});
}

Silhouette bone() {
  std::vector<V2> c = {{-0.78, 0}, {-0.26, 0}, {0.26, 0}, {0.78, 0}};
  Sdf knobs = discs({{-1.1, 0.3}, {-1.1, -0.3}, {1.1, 0.3}, {1.1, -0.3}}, 0.3, 0.1);
  return keyring(unite(box({0, 0}, {1.1, 0.42}, 0.2), knobs, 0.1), c, 0.22, {-1.1, 0.72});
}

Silhouette cross() {
  std::vector<V2> c = {{0, 0}, {0, 0.66}, {0.66, 0}, {0, -0.66}, {-0.66, 0}};
  Sdf frame = unite(box({0, 0}, {1.04, 0.42}, 0.4), box({0, 0}, {0.42, 1.04}, 0.4), 0.16);
  return keyring(frame, c, 0.27, {0, 1.16});
}

// A caterpillar: five bubbles in a wavy body and a head with eyes.
Silhouette caterpillar() {
  std::vector<V2> c;
  for (int i = 0; i < 5; ++i) c.push_back({-0.7 + 0.52 * i, 0.14 * std::sin(i * 1.6)});
  std::vector<V2> body = c;
  Sdf frame = unite(discs(body, 0.4, 0.18), circle({-1.16, 0.3}, 0.38), 0.12);
  Silhouette s = keyring(frame, c, 0.2, {1.3, 0.36});
  s.regions.insert(s.regions.begin(), {"head", circle({-1.16, 0.3}, 0.4)});
  s.features = {{"eyes", unite(circle({-1.27, 0.38}, 0.07), circle({-1.05, 0.38}, 0.07)), 0.024}};
  return s;
}

Silhouette star_frame() {
  std::vector<V2> c = around(5, 0.76, kPi / 2);
  c.insert(c.begin(), V2{0, 0});
  return keyring(star({0, 0}, 5, 1.4, 0.86, 0.3), c, 0.21, {0, 1.36});
}

Silhouette domino() {
  std::vector<V2> c;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 2; ++col) c.push_back({-0.38 + 0.76 * col, 0.76 - 0.76 * row});
  return keyring(box({0, 0}, {0.8, 1.18}, 0.34), c, 0.28, {0, 1.3});
}

Silhouette hexagon() {
  std::vector<V2> c = around(6, 0.64, kPi / 2);
  c.insert(c.begin(), V2{0, 0});
  return keyring(regular({0, 0}, 6, 1.18, 0.28), c, 0.26, {0, 1.24});
}

// A round wreath of eight bubbles around a hole.
Silhouette wreath() {
  std::vector<V2> c = around(8, 0.74, kPi / 2);
  return keyring(annulus({0, 0}, 0.74, 0.4), c, 0.22, {0, 1.2});
}

Silhouette chocolate() {
  std::vector<V2> c;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) c.push_back({-0.6 + 0.6 * col, 0.74 - 0.56 * row});
  Silhouette s = keyring(box({0, -0.1}, {0.96, 1.24}, 0.2), c, 0.22, {0.62, 1.2});
  s.regions.insert(s.regions.begin(), {"wrapper", Sdf([](V2 p) { return p.y + 0.64; })});
  return s;
}

}  // namespace

void add_keyring_shapes(ShapeTable& t) {
  t["keyring-peanut"] = peanut;
  t["keyring-ice-lolly"] = ice_lolly;
  t["keyring-triangle"] = triangle;
  t["keyring-heart"] = heart_frame;
  t["keyring-traffic-light"] = traffic_light;
  t["keyring-square"] = square;
  t["keyring-paw"] = paw;
  t["keyring-bone"] = bone;
  t["keyring-cross"] = cross;
  t["keyring-caterpillar"] = caterpillar;
  t["keyring-star"] = star_frame;
  t["keyring-domino"] = domino;
  t["keyring-hexagon"] = hexagon;
  t["keyring-wreath"] = wreath;
  t["keyring-chocolate"] = chocolate;
}

}  // namespace modelgen
