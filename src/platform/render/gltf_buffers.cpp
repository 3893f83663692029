/*
 * Turns lists of vectors and indices into glTF accessors, gathering their bytes in views_ and
 * writing them into the model's buffer 0 only at the end. Each adding call picks a component type,
 * appends its bytes to the shared view of that kind through view_of, and returns the index of a
 * new accessor. Until finish() runs, the buffer views in the model have no offset or length, so it
 * has to come after the last array and before write_glb. strip_of works on plain index lists and
 * touches no model, and triangles() uses its result only when that is shorter.
 */
#include "platform/render/gltf_buffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <unordered_map>

namespace engine {

namespace {

// Core glTF allows only floats for positions and normals, so a model that stores them as shorts or
// bytes must name this extension.
constexpr const char* kQuantization = "KHR_mesh_quantization";

// One component out of range sends the whole array to float, since an accessor has a single
// component type: 1.2 * 32767 is about 39320, which a short cannot hold. An empty list passes.
bool within_unit(const std::vector<glm::vec3>& values) {
  for (const glm::vec3& v : values) {
    for (int i = 0; i < 3; ++i) {
      if (!(std::abs(v[i]) <= 1.0f)) return false;  // also false for NaN
    }
  }
  return true;
}

// Each element as three integers of type T and one unused one, so that every element starts
// on a four-byte boundary.
template <typename T>
std::vector<T> quantized(const std::vector<glm::vec3>& values, float scale) {
  std::vector<T> out(values.size() * 4, T(0));
  for (size_t e = 0; e < values.size(); ++e) {
    // Rounds to nearest rather than truncating: 0.5 as a byte is 63.5, stored as 64. With inputs
    // in [-1, 1] the result stays within plus or minus `scale`, so the cast cannot overflow.
    for (int i = 0; i < 3; ++i) out[e * 4 + static_cast<size_t>(i)] = static_cast<T>(std::lround(values[e][i] * scale));
  }
  return out;
}

// Bounds are taken from the stored numbers, not the original floats, because glTF compares them
// with the raw components: a position of 1.0 kept as a short gives 32767. `stride` counts
// components, so the padding one of packed elements is skipped.
template <typename T>
void bounds(const std::vector<T>& packed, size_t stride, tinygltf::Accessor& a) {
  a.minValues = {1e30, 1e30, 1e30};
  a.maxValues = {-1e30, -1e30, -1e30};
  for (size_t e = 0; e + 3 <= packed.size(); e += stride) {
    for (size_t i = 0; i < 3; ++i) {
      a.minValues[i] = std::min(a.minValues[i], static_cast<double>(packed[e + i]));
      a.maxValues[i] = std::max(a.maxValues[i], static_cast<double>(packed[e + i]));
    }
  }
}

}  // namespace

// Keeps a reference, so the model must outlive this object. A buffer 0 that already holds data is
// kept, and finish() appends to it.
GltfBuffers::GltfBuffers(tinygltf::Model& model) : model_(model) {
  if (model_.buffers.empty()) model_.buffers.emplace_back();
}

int GltfBuffers::position(const std::vector<glm::vec3>& values) {
  return vec3(values, within_unit(values) ? TINYGLTF_COMPONENT_TYPE_SHORT : TINYGLTF_COMPONENT_TYPE_FLOAT, true);
}

int GltfBuffers::normal(const std::vector<glm::vec3>& values) {
  return vec3(values, within_unit(values) ? TINYGLTF_COMPONENT_TYPE_BYTE : TINYGLTF_COMPONENT_TYPE_FLOAT, false);
}

int GltfBuffers::vec3(const std::vector<glm::vec3>& values, int component_type, bool with_bounds) {
  tinygltf::Accessor a;
  a.componentType = component_type;
  a.type = TINYGLTF_TYPE_VEC3;
  a.count = values.size();
  if (component_type == TINYGLTF_COMPONENT_TYPE_SHORT) {
    const std::vector<int16_t> packed = quantized<int16_t>(values, 32767.0f);
    a.bufferView =
        view_of(packed.data(), packed.size() * sizeof(int16_t), TINYGLTF_TARGET_ARRAY_BUFFER, 8, a.byteOffset);
    a.normalized = true;
    if (with_bounds) bounds(packed, 4, a);
    require_quantization();
  } else if (component_type == TINYGLTF_COMPONENT_TYPE_BYTE) {
    const std::vector<int8_t> packed = quantized<int8_t>(values, 127.0f);
    a.bufferView = view_of(packed.data(), packed.size(), TINYGLTF_TARGET_ARRAY_BUFFER, 4, a.byteOffset);
    a.normalized = true;
    if (with_bounds) bounds(packed, 4, a);
    require_quantization();
  } else {
    std::vector<float> flat(values.size() * 3);
    // Relies on glm::vec3 being three floats with no padding. The check avoids handing memcpy the
    // null pointer an empty vector may return.
    if (!values.empty()) std::memcpy(flat.data(), values.data(), flat.size() * sizeof(float));
    a.bufferView = view_of(flat.data(), flat.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER, 12, a.byteOffset);
    if (with_bounds) bounds(flat, 3, a);
  }
  model_.accessors.push_back(a);
  return static_cast<int>(model_.accessors.size()) - 1;
}

int GltfBuffers::triangles(const std::vector<uint32_t>& list, int& mode) {
  std::vector<uint32_t> strip = strip_of(list);
  // Two triangles sharing an edge take 4 indices as a strip against 6 as a list. Add a separate
  // third one and the strip needs 4 + 2 + 3 = 9, no fewer than the list, so the list stays.
  if (strip.size() < list.size()) {
    mode = TINYGLTF_MODE_TRIANGLE_STRIP;
    return indices(strip);
  }
  mode = TINYGLTF_MODE_TRIANGLES;
  return indices(list);
}

int GltfBuffers::indices(const std::vector<uint32_t>& values) {
  tinygltf::Accessor a;
  const uint32_t top = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  // The largest value of each type is the restart value, which glTF indices may not hold.
  if (top < 0xff) {
    const std::vector<uint8_t> bytes(values.begin(), values.end());
    a.bufferView = view_of(bytes.data(), bytes.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, 1, a.byteOffset);
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  } else if (top < 0xffff) {
    const std::vector<uint16_t> shorts(values.begin(), values.end());
    a.bufferView =
        view_of(shorts.data(), shorts.size() * sizeof(uint16_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, 2, a.byteOffset);
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  } else {
    a.bufferView =
        view_of(values.data(), values.size() * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, 4, a.byteOffset);
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  }
  a.type = TINYGLTF_TYPE_SCALAR;
  a.count = values.size();
  model_.accessors.push_back(a);
  return static_cast<int>(model_.accessors.size()) - 1;
}
tinygltf::Primitive GltfBuffers::primitive(const Geometry& g, int material) {
  tinygltf::Primitive p;
  p.attributes["POSITION"] = g.position;
  if (g.normal >= 0) p.attributes["NORMAL"] = g.normal;
  p.indices = g.index;
  p.material = material;
  p.mode = g.mode;
  if (g.delta_position >= 0) {
    std::map<std::string, int> target{{"POSITION", g.delta_position}};
    if (g.delta_normal >= 0) target["NORMAL"] = g.delta_normal;
    p.targets.push_back(std::move(target));
  }
  return p;
}

int GltfBuffers::view_of(const void* data, size_t bytes, int target, size_t element, size_t& offset) {
  // One view per kind of array: vertex attributes by their (four-byte) stride, indices by their
  // size. Each array starts on a multiple of its elements, as its accessor's offset must.
  const auto key = std::make_pair(target, element);
  auto it = views_.find(key);
  if (it == views_.end()) {
    tinygltf::BufferView v;
    v.buffer = 0;
    v.target = target;
    // Only vertex views carry a stride; glTF does not allow one on index data, which is tightly
    // packed.
    if (target == TINYGLTF_TARGET_ARRAY_BUFFER) v.byteStride = element;
    model_.bufferViews.push_back(v);
    it = views_.emplace(key, View{static_cast<int>(model_.bufferViews.size()) - 1, {}}).first;
  }
  std::vector<unsigned char>& bytes_of_view = it->second.data;
  // A view holds elements of one size only, so its current length is already a multiple of
  // `element` and needs no padding here.
  offset = bytes_of_view.size();
  const auto* p = static_cast<const unsigned char*>(data);
  bytes_of_view.insert(bytes_of_view.end(), p, p + bytes);
  return it->second.index;
}

void GltfBuffers::finish() {
  // The views one after the other in buffer 0, each on a four-byte boundary.
  std::vector<const View*> order;
  for (const auto& [key, view] : views_) order.push_back(&view);
  // The map is ordered by target and element size; sorting by index lays the bytes out in the
  // order the views were created.
  std::sort(order.begin(), order.end(), [](const View* a, const View* b) { return a->index < b->index; });
  auto& buf = model_.buffers[0].data;
  for (const View* view : order) {
    while (buf.size() % 4) buf.push_back(0);
    tinygltf::BufferView& v = model_.bufferViews[static_cast<size_t>(view->index)];
    v.byteOffset = buf.size();
    v.byteLength = view->data.size();
    buf.insert(buf.end(), view->data.begin(), view->data.end());
  }
  views_.clear();
}

void GltfBuffers::require_quantization() {
  // glTF wants a required extension listed as used too. The search keeps repeated calls from
  // adding it twice.
  for (auto* list : {&model_.extensionsUsed, &model_.extensionsRequired}) {
    if (std::find(list->begin(), list->end(), kQuantization) == list->end()) list->push_back(kQuantization);
  }
}

bool write_glb(tinygltf::Model& model, std::vector<unsigned char>& bytes) {
  tinygltf::TinyGLTF gltf;
  std::ostringstream os;
  // The flags ask for no pretty printing and for binary output. On failure `bytes` is left as it
  // was.
  if (!gltf.WriteGltfSceneToStream(&model, os, false, true)) return false;
  const std::string s = os.str();
  bytes.assign(s.begin(), s.end());
  return true;
}

// Greedy: strips start at the triangles with the fewest free neighbours (the ends of the
// regions, which would otherwise be left over as strips of one), and each grows over the
// shared edge its next triangle needs, from whichever of the start's three edges goes furthest.
std::vector<uint32_t> strip_of(const std::vector<uint32_t>& list) {
  const size_t count = list.size() / 3;
  auto key = [](uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; };
  // The triangles on each directed edge, in list order.
  std::unordered_map<uint64_t, std::vector<uint32_t>> on_edge;
  on_edge.reserve(count * 3);
  for (uint32_t t = 0; t < count; ++t) {
    const uint32_t* v = &list[t * 3];
    // Triangles that repeat an index enter no edge list, so no strip can grow into them; marking
    // them used below keeps them from starting one.
    if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) continue;
    for (int e = 0; e < 3; ++e) on_edge[key(v[e], v[(e + 1) % 3])].push_back(t);
  }
  std::vector<char> used(count, 0);
  for (uint32_t t = 0; t < count; ++t) {
    const uint32_t* v = &list[t * 3];
    used[t] = v[0] == v[1] || v[1] == v[2] || v[2] == v[0];
  }
  // Neighbours with the same winding run along a shared edge in opposite directions, hence the
  // lookup of the reversed edge. It reads `used`, which must be filled first.
  auto neighbours = [&](uint32_t t) {
    const uint32_t* v = &list[t * 3];
    int n = 0;
    for (int e = 0; e < 3; ++e) {
      auto it = on_edge.find(key(v[(e + 1) % 3], v[e]));
      if (it == on_edge.end()) continue;
      for (uint32_t u : it->second) n += !used[u] && u != t;
    }
    return n;
  };
  std::vector<uint32_t> order(count);
  std::vector<int> free_neighbours(count);
  for (uint32_t t = 0; t < count; ++t) {
    order[t] = t;
    free_neighbours[t] = neighbours(t);
  }
  // The counts are taken once and not updated as strips consume triangles. The stable sort leaves
  // ties in list order, so the same list gives the same strip.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return free_neighbours[a] < free_neighbours[b]; });

  std::vector<uint32_t> out, best, run;
  std::vector<uint32_t> best_tris, run_tris;
  // Marks the triangles of the current attempt only. It stops a strip from crossing itself without
  // claiming triangles in `used`, as two of the three attempts will be thrown away.
  std::vector<char> in_run(count, 0);
  for (uint32_t start : order) {
    if (used[start]) continue;
    const uint32_t* v = &list[start * 3];
    best.clear();
    best_tris.clear();
    for (int r = 0; r < 3; ++r) {
      run = {v[r], v[(r + 1) % 3], v[(r + 2) % 3]};
      run_tris = {start};
      in_run[start] = 1;
      for (;;) {
        // The next triangle holds the strip's last edge, the way round its winding needs.
        const size_t k = run.size() - 2;
        const uint32_t x = run[run.size() - 2], y = run[run.size() - 1];
        // k is the number of the triangle about to be added, and odd ones are wound the other way.
        // For the list 0 1 2, 2 1 3 the run 0 1 2 has k = 1, x = 1 and y = 2, so edge 2 to 1 is
        // looked up; it finds the second triangle, and 3 is appended.
        auto it = on_edge.find(k % 2 == 0 ? key(x, y) : key(y, x));
        uint32_t next = UINT32_MAX;
        if (it != on_edge.end()) {
          for (uint32_t u : it->second) {
            if (!used[u] && !in_run[u]) {
              next = u;
              break;
            }
          }
        }
        if (next == UINT32_MAX) break;
        const uint32_t* w = &list[next * 3];
        uint32_t z = w[0];
        for (int i = 0; i < 3; ++i) {
          if (w[i] != x && w[i] != y) z = w[i];
        }
        run.push_back(z);
        run_tris.push_back(next);
        in_run[next] = 1;
      }
      for (uint32_t t : run_tris) in_run[t] = 0;
      // The first attempt always wins over the empty best, so best[0] exists below; on a tie the
      // earlier rotation stays.
      if (run_tris.size() > best_tris.size()) {
        best.swap(run);
        best_tris.swap(run_tris);
      }
    }
    for (uint32_t t : best_tris) used[t] = 1;
    if (!out.empty()) {
      // Joined by repeats; the new strip starts at an even position so that its first triangle
      // keeps its winding.
      out.push_back(out.back());
      out.push_back(best[0]);
      // After 4 indices the two repeats make 6 and the strip starts there; after 3 they make 5, so
      // a third repeat is needed to reach 6.
      if (out.size() % 2 == 1) out.push_back(best[0]);
    }
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

}  // namespace engine
