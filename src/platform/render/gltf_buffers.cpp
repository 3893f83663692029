/*
 * Packs vertex and index arrays into the first buffer of a glTF model and describes them with
 * buffer views and accessors. The array methods append their bytes through view_of() and return an
 * accessor index, which primitive() then puts together into a drawable with an optional morph
 * target. Once the model is filled, write_glb() serializes it to binary glTF in memory.
 */
#include "platform/render/gltf_buffers.h"

#include <algorithm>
#include <sstream>

namespace engine {

GltfBuffers::GltfBuffers(tinygltf::Model& model) : model_(model) {
  if (model_.buffers.empty()) model_.buffers.emplace_back();
}

int GltfBuffers::vec3(const std::vector<glm::vec3>& values, bool with_bounds) {
  const int view = view_of(values.data(), values.size() * sizeof(glm::vec3), TINYGLTF_TARGET_ARRAY_BUFFER);
  tinygltf::Accessor a;
  a.bufferView = view;
  a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  a.type = TINYGLTF_TYPE_VEC3;
  a.count = values.size();
  if (with_bounds) {
    // Starts from reversed extremes so that the first point replaces both: (1,2,3) and (4,0,3) end
    // as min (1,0,3) and max (4,2,3). glTF demands these bounds for positions.
    a.minValues = {1e30, 1e30, 1e30};
    a.maxValues = {-1e30, -1e30, -1e30};
    for (const glm::vec3& v : values) {
      for (int i = 0; i < 3; ++i) {
        a.minValues[static_cast<size_t>(i)] = std::min(a.minValues[static_cast<size_t>(i)], static_cast<double>(v[i]));
        a.maxValues[static_cast<size_t>(i)] = std::max(a.maxValues[static_cast<size_t>(i)], static_cast<double>(v[i]));
      }
    }
  }
  model_.accessors.push_back(a);
  return static_cast<int>(model_.accessors.size()) - 1;
}

int GltfBuffers::indices(const std::vector<uint32_t>& values) {
  tinygltf::Accessor a;
  const uint32_t top = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  // 65535 is the primitive restart value for 16-bit indices and may not name a vertex, so a
  // highest index of 65534 still fits in shorts while 65535 takes 32 bits.
  if (top < 0xffff) {
    const std::vector<uint16_t> shorts(values.begin(), values.end());
    a.bufferView = view_of(shorts.data(), shorts.size() * sizeof(uint16_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  } else {
    a.bufferView = view_of(values.data(), values.size() * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  }
  a.type = TINYGLTF_TYPE_SCALAR;
  a.count = values.size();
  model_.accessors.push_back(a);
  return static_cast<int>(model_.accessors.size()) - 1;
}

// A negative accessor index means the attribute is absent; position and index are taken as given.
// Normal deltas are used only alongside position deltas.
tinygltf::Primitive GltfBuffers::primitive(const Geometry& g, int material) {
  tinygltf::Primitive p;
  p.attributes["POSITION"] = g.position;
  if (g.normal >= 0) p.attributes["NORMAL"] = g.normal;
  p.indices = g.index;
  p.material = material;
  p.mode = TINYGLTF_MODE_TRIANGLES;
  if (g.delta_position >= 0) {
    std::map<std::string, int> target{{"POSITION", g.delta_position}};
    if (g.delta_normal >= 0) target["NORMAL"] = g.delta_normal;
    p.targets.push_back(std::move(target));
  }
  return p;
}

// Copies the bytes, so callers may pass a temporary array. Padding belongs to no view: after three
// shorts (6 bytes) at offset 0, the next view starts at 8.
int GltfBuffers::view_of(const void* data, size_t bytes, int target) {
  // Every view starts on a four-byte boundary, as float accessors need.
  auto& buf = model_.buffers[0].data;
  while (buf.size() % 4) buf.push_back(0);
  tinygltf::BufferView v;
  v.buffer = 0;
  v.byteOffset = buf.size();
  v.byteLength = bytes;
  v.target = target;
  const auto* p = static_cast<const unsigned char*>(data);
  buf.insert(buf.end(), p, p + bytes);
  model_.bufferViews.push_back(v);
  return static_cast<int>(model_.bufferViews.size()) - 1;
}

// On failure `bytes` keeps its old contents. The two flags ask for no pretty printing and for the
// binary form.
bool write_glb(tinygltf::Model& model, std::vector<unsigned char>& bytes) {
  tinygltf::TinyGLTF gltf;
  std::ostringstream os;
  if (!gltf.WriteGltfSceneToStream(&model, os, false, true)) return false;
  const std::string s = os.str();
  bytes.assign(s.begin(), s.end());
  return true;
}

}  // namespace engine
