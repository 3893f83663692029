// Packing vertex data into a glTF 2.0 model: one buffer, a view per array, accessors with the
// bounds the format asks of positions, and primitives over them; write_glb turns the model into
// the bytes of a binary file. The model generator and the model writer both build with it.
//
// Vertex arrays are stored quantized (KHR_mesh_quantization) wherever their values lie in
// [-1, 1], as every toy's do: positions and position deltas as normalized shorts, normals and
// normal deltas as normalized bytes, each element padded to four bytes as the format asks.
// An array that reaches beyond stays float. Triangles are stored as one strip, stitched by
// degenerate triangles, where that takes fewer indices than the list, and indices take the
// smallest type that holds them.
//
//   tinygltf::Model m;
//   engine::GltfBuffers buffers(m);
//   engine::GltfBuffers::Geometry g{.position = buffers.position(mesh.positions)};
//   g.index = buffers.triangles(mesh.indices, g.mode);
//   gltf_mesh.primitives.push_back(engine::GltfBuffers::primitive(g, material_index));
//   buffers.finish();
//   std::vector<unsigned char> bytes;
//   if (!engine::write_glb(m, bytes)) ...
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <tiny_gltf.h>
#include <glm/glm.hpp>

namespace engine {

class GltfBuffers {
 public:
  // Starts the model's buffer 0.
  explicit GltfBuffers(tinygltf::Model& model);

  // Positions and morph position deltas, with the bounds the format asks of them.
  int position(const std::vector<glm::vec3>& values);
  // Unit normals and morph normal deltas.
  int normal(const std::vector<glm::vec3>& values);
  // A triangle list's index accessor, as a strip when that is shorter; `mode` becomes
  // TINYGLTF_MODE_TRIANGLE_STRIP or TINYGLTF_MODE_TRIANGLES.
  int triangles(const std::vector<uint32_t>& list, int& mode);
  // A scalar index accessor: unsigned byte or short when every index fits below that type's
  // restart value, unsigned int otherwise.
  int indices(const std::vector<uint32_t>& values);

  // The accessors of one primitive; -1 where there is none.
  struct Geometry {
    int position = -1;
    int normal = -1;
    int index = -1;
    int delta_position = -1;
    int delta_normal = -1;
    int mode = TINYGLTF_MODE_TRIANGLES;
  };
  // A triangle primitive; the deltas become its morph target 0.
  static tinygltf::Primitive primitive(const Geometry& geometry, int material);

  // Lays the arrays out in buffer 0: call once every array is added, before write_glb.
  void finish();

 private:
  // The arrays of one kind share a view (one entry in the file instead of one per array).
  struct View {
    int index = -1;
    std::vector<unsigned char> data;
  };
  // component_type is TINYGLTF_COMPONENT_TYPE_FLOAT, _SHORT or _BYTE.
  int vec3(const std::vector<glm::vec3>& values, int component_type, bool with_bounds);
  // The view of its kind that `bytes` of `data` are added to, and where they start in it.
  int view_of(const void* data, size_t bytes, int target, size_t element, size_t& offset);
  void require_quantization();

  tinygltf::Model& model_;
  std::map<std::pair<int, size_t>, View> views_;
};

// The binary file of a model, buffers embedded; false when tinygltf cannot write it.
bool write_glb(tinygltf::Model& model, std::vector<unsigned char>& bytes);

// The triangles of a list as one strip in glTF's order (triangle i of a strip is v[i],
// v[i+1+i%2], v[i+2-i%2]), each keeping its winding; strips are joined by repeated indices,
// which make triangles of no area; triangles that repeat an index are left out. Exposed for
// the tests.
std::vector<uint32_t> strip_of(const std::vector<uint32_t>& list);

}  // namespace engine
