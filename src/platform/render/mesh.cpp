/*
 * Gives each mesh an id, derives bounds and normals from its arrays, checks the arrays against
 * each other, and builds spheres and tori. Nothing is recomputed by itself: after filling or
 * editing the public arrays, a caller runs recalculate_normals() and recalculate_bounds() as
 * needed. The shapes write their own normals and a single submesh, then call recalculate_bounds().
 */
#include "platform/render/mesh.h"

#include <atomic>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

uint64_t next_mesh_id() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

}  // namespace

Mesh::Mesh() : id_(next_mesh_id()) {}

// The copy is a separate mesh to anything keyed by id: it takes a new one, its version starts
// again at 1, and it does not share the original's owner.
Mesh::Mesh(const Mesh& other)
    : std::enable_shared_from_this<Mesh>(),
      name(other.name),
      positions(other.positions),
      normals(other.normals),
      morph_positions(other.morph_positions),
      morph_normals(other.morph_normals),
      indices(other.indices),
      submeshes(other.submeshes),
      bounds(other.bounds),
      id_(next_mesh_id()) {}

void Mesh::recalculate_bounds() {
  if (positions.empty()) {
    bounds = Bounds{};
    return;
  }
  // Starts from a real vertex, since starting from zero would stretch the box to the origin. Blend
  // shape deltas are not counted.
  bounds.min = bounds.max = positions[0];
  for (const glm::vec3& p : positions) {
    bounds.min = glm::min(bounds.min, p);
    bounds.max = glm::max(bounds.max, p);
  }
}

void Mesh::recalculate_normals() {
  normals.assign(positions.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left at its length, twice the triangle's area, so larger triangles weigh more: (0,0,0),
    // (2,0,0), (0,2,0) adds (0,0,4).
    const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (glm::vec3& n : normals) {
    const float len = glm::length(n);
    // A vertex of no triangle, or whose sum is about zero, gets +Z instead of a division by zero.
    n = len > 1e-12f ? n / len : glm::vec3(0, 0, 1);
  }
}

bool Mesh::valid() const {
  const size_t n = positions.size();
  if (normals.size() != n) return false;
  if (!morph_positions.empty() && morph_positions.size() != n) return false;
  if (!morph_normals.empty() && morph_normals.size() != n) return false;
  if (indices.size() % 3 != 0) return false;
  for (uint32_t i : indices) {
    if (i >= n) return false;
  }
  for (const Submesh& s : submeshes) {
    // Added in 64 bits: in 32, first_index 4294967295 plus 1 would wrap to 0 and pass.
    if (static_cast<uint64_t>(s.first_index) + s.index_count > indices.size()) return false;
  }
  return true;
}

namespace shapes {

Mesh sphere(float radius, int rings, int segments) {
  Mesh m;
  m.name = "Sphere";
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / rings;
    const float phi = v * glm::pi<float>();
    // s runs to segments inclusive: the seam has two columns at the same place, giving (16 + 1) *
    // (24 + 1) = 425 vertices by default.
    for (int s = 0; s <= segments; ++s) {
      const float theta = static_cast<float>(s) / segments * glm::two_pi<float>();
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      m.positions.push_back(n * radius);
      m.normals.push_back(n);
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = r * row + s, b = a + row;
      m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  }
  m.submeshes = {{0, static_cast<uint32_t>(m.indices.size())}};
  m.recalculate_bounds();
  return m;
}

Mesh torus(float major, float minor, int rings, int sides) {
  Mesh m;
  m.name = "Torus";
  rings = std::max(rings, 3);
  sides = std::max(sides, 3);
  for (int r = 0; r <= rings; ++r) {
    const float u = static_cast<float>(r) / rings * glm::two_pi<float>();
    const glm::vec3 dir(std::cos(u), std::sin(u), 0.0f);
    for (int s = 0; s <= sides; ++s) {
      const float v = static_cast<float>(s) / sides * glm::two_pi<float>();
      const glm::vec3 n = dir * std::cos(v) + glm::vec3(0, 0, std::sin(v));
      m.positions.push_back(dir * major + n * minor);
      m.normals.push_back(n);
    }
  }
  const uint32_t row = static_cast<uint32_t>(sides + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(sides); ++s) {
      const uint32_t a = r * row + s, b = a + row;
      // Counter-clockwise seen from outside, like the sphere's; the order differs because rows and
      // columns turn the other way here.
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  m.submeshes = {{0, static_cast<uint32_t>(m.indices.size())}};
  m.recalculate_bounds();
  return m;
}

}  // namespace shapes

}  // namespace engine
