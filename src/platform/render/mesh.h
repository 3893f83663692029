// Triangle meshes: positions, normals and indices split into submeshes (one per material slot),
// with an optional blend shape 0 given as per-vertex deltas of position and normal. A mesh is
// shared between renderers (std::shared_ptr<Mesh>); the renderer keeps its GPU copy and
// refreshes it when the mesh's version changes.
//
//   auto mesh = std::make_shared<engine::Mesh>();
//   mesh->positions = {...}; mesh->normals = {...}; mesh->indices = {...};
//   mesh->submeshes = {{0, static_cast<uint32_t>(mesh->indices.size())}};
//   mesh->recalculate_bounds();
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
};

struct Submesh {
  uint32_t first_index = 0;
  uint32_t index_count = 0;
};

class Mesh : public std::enable_shared_from_this<Mesh> {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  // Blend shape 0: added to positions and normals scaled by weight / 100. Empty, or one per vertex.
  std::vector<glm::vec3> morph_positions;
  std::vector<glm::vec3> morph_normals;
  std::vector<uint32_t> indices;
  std::vector<Submesh> submeshes;
  Bounds bounds;

  size_t vertex_count() const { return positions.size(); }
  size_t triangle_count() const { return indices.size() / 3; }
  bool has_blend_shape() const { return !morph_positions.empty(); }
  int blend_shape_count() const { return has_blend_shape() ? 1 : 0; }

  void recalculate_bounds();
  // Smooth normals from the triangles, area weighted.
  void recalculate_normals();
  // Every index in range, normals and deltas sized to the vertices, submeshes inside the index list.
  bool valid() const;

  // Call after editing the arrays of a mesh that has been drawn.
  void mark_changed() { ++version_; }
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

 private:
  uint64_t id_;
  uint64_t version_ = 1;
};

// Simple shapes for tools, tests and effects.
namespace shapes {
// A UV sphere of `radius` about the origin with `rings` x `segments` quads.
Mesh sphere(float radius, int rings = 16, int segments = 24);
// A torus around the z axis: `major` radius to the tube's centre, `minor` tube radius.
Mesh torus(float major, float minor, int rings = 24, int sides = 10);
}  // namespace shapes

}  // namespace engine
