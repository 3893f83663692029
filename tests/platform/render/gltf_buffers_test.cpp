// Triangle strips for the model files: every triangle of a list comes back from its strip once,
// with its winding, whatever the list's shape; strips of grids are shorter than their lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/render/gltf_buffers.h"
#include "platform/render/mesh.h"

namespace {

using Triangles = std::vector<std::array<uint32_t, 3>>;

// Each triangle rotated to start at its smallest index, then sorted: the same set with the same
// windings compares equal whatever the order.
Triangles Canonical(const std::vector<uint32_t>& list) {
  Triangles out;
  for (size_t i = 0; i + 2 < list.size(); i += 3) {
    std::array<uint32_t, 3> t{list[i], list[i + 1], list[i + 2]};
    if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) continue;
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    out.push_back(t);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// glTF's reading of a strip: triangle i is v[i], v[i+1+i%2], v[i+2-i%2].
std::vector<uint32_t> Unstrip(const std::vector<uint32_t>& strip) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 2 < strip.size(); ++i) {
    out.insert(out.end(), {strip[i], strip[i + 1 + i % 2], strip[i + 2 - i % 2]});
  }
  return out;
}

std::vector<uint32_t> Grid(uint32_t w, uint32_t h, bool flip) {
  std::vector<uint32_t> out;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t a = y * (w + 1) + x, b = a + 1, c = a + w + 1, d = c + 1;
      if (flip) {
        out.insert(out.end(), {a, b, c, b, d, c});
      } else {
        out.insert(out.end(), {a, b, d, a, d, c});
      }
    }
  }
  return out;
}

TEST(TriangleStrips, EveryTriangleComesBackOnceWithItsWinding) {
  const engine::Mesh sphere = engine::shapes::sphere(1.0f, 6, 9);
  std::vector<uint32_t> fan;
  for (uint32_t i = 1; i <= 8; ++i) fan.insert(fan.end(), {0, i, i % 8 + 1});
  struct Case {
    const char* what;
    std::vector<uint32_t> list;
    bool shorter;  // the strip takes fewer indices than the list
  };
  const Case cases[] = {
      {"a grid", Grid(12, 3, false), true},
      {"a grid cut the other way", Grid(5, 7, true), true},
      {"a closed sphere", sphere.indices, true},
      {"a fan", fan, false},
      {"two triangles apart and one of no area", {0, 1, 2, 3, 4, 5, 6, 6, 7}, false},
      {"one triangle", {4, 2, 9}, false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> strip = engine::strip_of(c.list);
    EXPECT_EQ(Canonical(Unstrip(strip)), Canonical(c.list));
    if (c.shorter) {
      EXPECT_LT(strip.size(), c.list.size());
    }
  }
}

}  // namespace
