// Packing vertex data into a glTF 2.0 model: one buffer, a view per array, accessors with the
// bounds the format asks of positions, and primitives over them; write_glb turns the model into
// the bytes of a binary file. The model generator and the model writer both build with it.
//
//   tinygltf::Model m;
//   engine::GltfBuffers buffers(m);
//   engine::GltfBuffers::Geometry g{.position = buffers.vec3(mesh.positions, true),
//                                   .index = buffers.indices(mesh.indices)};
//   gltf_mesh.primitives.push_back(engine::GltfBuffers::primitive(g, material_index));
//   std::vector<unsigned char> bytes;
//   if (!engine::write_glb(m, bytes)) ...
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <tiny_gltf.h>

namespace engine {

class GltfBuffers {
 public:
  // Starts the model's buffer 0.
  explicit GltfBuffers(tinygltf::Model& model);

  // A float VEC3 accessor; with_bounds adds its min and max (positions need them).
  int vec3(const std::vector<glm::vec3>& values, bool with_bounds);
  // A scalar index accessor: unsigned short when every index fits below the restart value,
  // unsigned int otherwise.
  int indices(const std::vector<uint32_t>& values);

  // The accessors of one primitive; -1 where there is none.
  struct Geometry {
    int position = -1;
    int normal = -1;
    int index = -1;
    int delta_position = -1;
    int delta_normal = -1;
  };
  // A triangle primitive; the deltas become its morph target 0.
  static tinygltf::Primitive primitive(const Geometry& geometry, int material);

 private:
  int view_of(const void* data, size_t bytes, int target);

  tinygltf::Model& model_;
};

// The binary file of a model, buffers embedded; false when tinygltf cannot write it.
bool write_glb(tinygltf::Model& model, std::vector<unsigned char>& bytes);

}  // namespace engine
