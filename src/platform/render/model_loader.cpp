/*
 * Turns a glTF file into a tree of objects with renderers, materials and sphere colliders. run()
 * parses the file, check_nodes() walks the node tree and converts the meshes it meets, and build()
 * then creates one object per node. That order matters: whatever the file can get wrong about
 * nodes, meshes and indices is refused during the walk, so build() indexes without checks and a
 * refused file adds nothing to the world. The stages share the parsed model and the converted
 * meshes, which are indexed by glTF mesh number. The first fault is kept as text, and load_model()
 * returns null with it.
 */
#include "platform/render/model_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <tiny_gltf.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/collider.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

namespace {

constexpr int kModeTriangles = 4;
constexpr int kModeTriangleStrip = 5;
// Far beyond any toy (the biggest has a few thousand vertices), and small enough to load in a
// moment: the vertices of the whole model, the indices of the whole model over three, and the
// depth of its node tree.
constexpr size_t kMaxVertices = 1 << 20;
// Three indices per triangle, so 3 * 1048576 = 3145728 indices, or 1048576 triangles.
constexpr size_t kMaxIndices = 3 * kMaxVertices;
constexpr int kMaxDepth = 256;
// Far beyond the vertex budget's bytes; a bigger file is not a toy.
constexpr off_t kMaxFileBytes = off_t{256} << 20;

// Reads a whole file, and only a regular one that can be sized first: a folder would ask for an
// absurd size, and a FIFO or a device would block or never end. Opened without blocking, so even
// a FIFO with no writer is looked at and refused at once.
bool read_regular_file(std::vector<unsigned char>* out, std::string* err, const std::string& path) {
  // Returns false so that a caller can write "return refuse(...)"; the parser may pass a null err.
  auto refuse = [&](const std::string& why) {
    if (err) *err = "\"" + path + "\" " + why;
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return refuse(std::string("cannot be opened: ") + std::strerror(errno));
  struct stat st {};
  // Asks the open descriptor, not the path, so the file that is checked is the same one that is
  // read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse("is not a regular file (a folder, a pipe or a device)");
  }
  // A file of exactly the limit still passes.
  if (st.st_size > kMaxFileBytes) {
    ::close(fd);
    return refuse("is " + std::to_string(st.st_size) + " bytes, more than a model may be");
  }
  // The buffer is sized once, from fstat(): bytes appended to the file later are not read. An
  // empty file skips the loop and succeeds with no bytes.
  std::vector<unsigned char> bytes(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    // A signal cut the read short before it moved any data; asking again loses nothing.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close() may overwrite errno.
      const int e = errno;
      ::close(fd);
      return refuse(std::string("cannot be read: ") + std::strerror(e));
    }
    if (n == 0) break;  // it shrank meanwhile
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // Cuts off the zeros left at the end when the file gave less than its size promised.
  bytes.resize(got);
  if (out) *out = std::move(bytes);
  return true;
}

// Whether a name exists, asked without opening it (opening a FIFO blocks).
bool file_exists(const std::string& path, void*) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Converts the parser's own value type, used for "extras", into nlohmann JSON. The depth bounds
// the recursion: values at depths 0 to 64 are kept and anything deeper becomes null, as does a
// kind of value not handled below.
nlohmann::json to_json(const tinygltf::Value& v, int depth = 0) {
  if (depth > 64) return nullptr;
  if (v.IsBool()) return v.Get<bool>();
  if (v.IsInt()) return v.Get<int>();
  if (v.IsReal()) return v.Get<double>();
  if (v.IsString()) return v.Get<std::string>();
  if (v.IsArray()) {
    nlohmann::json a = nlohmann::json::array();
    for (size_t i = 0; i < v.ArrayLen(); ++i) a.push_back(to_json(v.Get(static_cast<int>(i)), depth + 1));
    return a;
  }
  if (v.IsObject()) {
    nlohmann::json o = nlohmann::json::object();
    for (const std::string& key : v.Keys()) o[key] = to_json(v.Get(key), depth + 1);
    return o;
  }
  return nullptr;
}

// A checked window onto an accessor's bytes.
struct AccessorView {
  // Also null is the reason stride can be 0: callers must test data before stepping through the
  // elements.
  const uint8_t* data = nullptr;  // nullptr: every element is zero (no buffer view)
  size_t count = 0;
  size_t stride = 0;
  int component_type = 0;
  int components = 0;
  bool normalized = false;
};

// One component of a vertex array: float, or an 8- or 16-bit integer, normalized or not
// (KHR_mesh_quantization). Normalized signed values below -1 read as -1, as the format says.
float component(const uint8_t* p, int type, bool normalized) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      // Copied by bytes, because the strides and offsets of a file need not leave p aligned for a
      // float.
      std::memcpy(&f, p, sizeof f);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const auto c = static_cast<float>(static_cast<int8_t>(*p));
      // Example: -128 / 127 is about -1.008 and is raised to -1, while -127 gives exactly -1.
      return normalized ? std::max(c / 127.0f, -1.0f) : c;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.0f : static_cast<float>(*p);
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t c;
      std::memcpy(&c, p, sizeof c);
      return normalized ? std::max(c / 32767.0f, -1.0f) : static_cast<float>(c);
    }
    // Stands for unsigned 16-bit: read_vec3() lets through just the five types of this switch, so
    // a new type must be added in both places.
    default: {
      uint16_t c;
      std::memcpy(&c, p, sizeof c);
      return normalized ? c / 65535.0f : static_cast<float>(c);
    }
  }
}

// A .gltf names its buffers by relative paths; it may read files of its own folder and below,
// nothing else, and pictures are not decoded (the toys are colored by their materials).
bool read_inside(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  // `user` is the model's folder, already canonical, as set up by read_gltf().
  const auto& dir = *static_cast<const std::filesystem::path*>(user);
  std::error_code ec;
  // Both sides must be canonical before they are compared: this resolves symbolic links and "..",
  // which a comparison of text would miss. From /m/toy, "/m/toy/../x.bin" becomes "/m/x.bin",
  // whose relative path "../x.bin" starts with ".." and is refused.
  const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
  const std::filesystem::path rel = target.lexically_relative(dir);
  if (ec || rel.empty() || *rel.begin() == "..") {
    if (err) *err = "\"" + path + "\" is outside the model's folder";
    return false;
  }
  // Opens the resolved path, the one that was compared, and not the spelling in the file.
  return read_regular_file(out, err, target.string());
}

bool read_top(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
  return read_regular_file(out, err, path);
}

// Reports success without touching the image, so that the parser carries on with the rest of the
// model.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

// The extension picks the parser: exactly ".gltf" is read as JSON text, and any other name,
// including ".GLTF", as the binary container.
bool read_gltf(tinygltf::TinyGLTF& gltf, tinygltf::Model& model, std::string& err, std::string& warn,
               const std::filesystem::path& path) {
  if (path.extension() != ".gltf") {
    gltf.SetFsCallbacks({&file_exists, &tinygltf::ExpandFilePath, &read_top, nullptr, nullptr});
    return gltf.LoadBinaryFromFile(&model, &err, &warn, path.string());
  }
  std::error_code ec;
  // The callbacks keep a pointer to this local, so it has to outlive the load call below, and
  // `gltf` must not load anything more after this function returns.
  const std::filesystem::path dir = std::filesystem::weakly_canonical(path, ec).parent_path();
  gltf.SetFsCallbacks(
      {&file_exists, &tinygltf::ExpandFilePath, &read_inside, nullptr, const_cast<std::filesystem::path*>(&dir)});
  gltf.SetImageLoader(&skip_image, nullptr);
  return gltf.LoadASCIIFromFile(&model, &err, &warn, path.string());
}

// Serves a single run(): the totals, the material cache and the first error are not reset, so each
// load needs a Loader of its own.
class Loader {
 public:
  Loader(World& world, const std::filesystem::path& path) : world_(world), path_(path) {}

  Object* run(Object* parent);
  // "PATH: why" of the first fault; empty when the model was read.
  const std::string& error() const { return error_; }

 private:
  // Later faults are dropped in favour of the first, which is closest to the cause. Returns false
  // so that a check can end with "return fail(...)".
  bool fail(const std::string& why) {
    if (error_.empty()) error_ = path_.string() + ": " + why;
    return false;
  }
  bool view(int accessor_index, int want_type, AccessorView& out);
  bool read_vec3(int accessor_index, std::vector<glm::vec3>& out, size_t expect_count);
  bool read_indices(int accessor_index, size_t vertex_count, std::vector<uint32_t>& out);
  bool convert_mesh(int index);
  bool check_nodes(const std::vector<int>& roots);
  std::shared_ptr<Material> material(int index);
  void build(int node_index, Object& object);

  World& world_;
  std::filesystem::path path_;
  tinygltf::Model model_;
  // This and the next two run parallel, one entry per glTF mesh. A null entry here means the mesh
  // has not been converted yet.
  std::vector<std::shared_ptr<Mesh>> meshes_;
  // For each mesh, the glTF material number of each submesh, in submesh order; a number that names
  // no material is allowed and leads to the default one.
  std::vector<std::vector<int>> mesh_materials_;
  // Whether a primitive of the mesh has a morph target, which decides the kind of renderer in
  // build().
  std::vector<bool> mesh_morphs_;
  std::map<int, std::shared_ptr<Material>> materials_;
  // Running totals over all converted meshes. A mesh shown by several nodes is converted once and
  // so counts once.
  size_t vertices_ = 0;
  size_t indices_ = 0;
  std::string error_;
};

// Fills `out` after checking that every element lies inside its buffer, so callers may read count
// elements at stride without further tests. A want_type of 0 would accept any type.
bool Loader::view(int accessor_index, int want_type, AccessorView& out) {
  if (accessor_index < 0 || accessor_index >= static_cast<int>(model_.accessors.size())) {
    return fail("accessor " + std::to_string(accessor_index) + " does not exist");
  }
  const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(accessor_index)];
  if (want_type != 0 && a.type != want_type)
    return fail("accessor " + std::to_string(accessor_index) + " has the wrong type");
  const int comp_size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  if (comp_size <= 0 || comps <= 0)
    return fail("accessor " + std::to_string(accessor_index) + " has an unknown layout");
  if (a.sparse.isSparse) return fail("sparse accessors are not supported");
  // An accessor without a buffer view is all zeros, so nothing in the file bounds its count.
  if (a.bufferView < 0 && a.count > kMaxVertices) {
    return fail("accessor " + std::to_string(accessor_index) + " has " + std::to_string(a.count) +
                " elements, more than a model may have (" + std::to_string(kMaxVertices) + ")");
  }
  out = AccessorView{};
  out.count = a.count;
  out.component_type = a.componentType;
  out.components = comps;
  out.normalized = a.normalized;
  const size_t element = static_cast<size_t>(comp_size) * static_cast<size_t>(comps);
  // Success with data still null and stride 0: the elements are zeros that exist nowhere in the
  // file.
  if (a.bufferView < 0) return true;
  if (a.bufferView >= static_cast<int>(model_.bufferViews.size())) return fail("buffer view out of range");
  const tinygltf::BufferView& bv = model_.bufferViews[static_cast<size_t>(a.bufferView)];
  if (bv.buffer < 0 || bv.buffer >= static_cast<int>(model_.buffers.size())) return fail("buffer out of range");
  const std::vector<unsigned char>& data = model_.buffers[static_cast<size_t>(bv.buffer)].data;
  // A stride of 0 means the elements are packed: three floats are then 12 bytes apart.
  out.stride = bv.byteStride ? bv.byteStride : element;
  if (out.stride < element) return fail("buffer view stride is smaller than its elements");
  // Every size here comes from the file: compared by subtraction, never summed, so no sum can
  // wrap around and pass.
  const bool view_fits = bv.byteOffset <= data.size() && bv.byteLength <= data.size() - bv.byteOffset;
  // Checks that the last element ends inside the view. With a length of 100, an offset of 4,
  // elements of 12 and a stride of 16, (100 - 4 - 12) / 16 = 5, so count may be up to 6: the sixth
  // element ends at 4 + 80 + 12 = 96, a seventh would end at 112. The first two comparisons must
  // come first, as they keep the subtractions from wrapping.
  const bool accessor_fits =
      a.count == 0 || (a.byteOffset <= bv.byteLength && element <= bv.byteLength - a.byteOffset &&
                       a.count - 1 <= (bv.byteLength - a.byteOffset - element) / out.stride);
  if (!view_fits || !accessor_fits) {
    return fail("accessor " + std::to_string(accessor_index) + " reaches past its buffer");
  }
  out.data = data.data() + bv.byteOffset + a.byteOffset;
  return true;
}

// Appends to `out` rather than replacing it, so the primitives of a mesh line up one after
// another. On failure `out` may hold part of the data, and the caller has to give up the mesh.
bool Loader::read_vec3(int accessor_index, std::vector<glm::vec3>& out, size_t expect_count) {
  AccessorView v;
  if (!view(accessor_index, TINYGLTF_TYPE_VEC3, v)) return false;
  switch (v.component_type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: break;
    default: return fail("vertex data must be float or 8- or 16-bit integers");
  }
  // SIZE_MAX stands for "any count"; it is passed for the positions, whose count the other
  // attributes must then match.
  if (expect_count != SIZE_MAX && v.count != expect_count) return fail("vertex attributes differ in count");
  const size_t start = out.size();
  // Filled with zeros first, so an accessor without data is already complete at the next line.
  out.resize(start + v.count, glm::vec3(0.0f));
  if (!v.data) return true;
  const size_t size = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(v.component_type)));
  for (size_t i = 0; i < v.count; ++i) {
    const uint8_t* p = v.data + i * v.stride;
    // The stride leads from vertex to vertex, the component size from x to y to z. With 16-bit
    // components and a stride of 8, the y of vertex 1 is at byte 8 + 2 = 10.
    const glm::vec3 f(component(p, v.component_type, v.normalized), component(p + size, v.component_type, v.normalized),
                      component(p + 2 * size, v.component_type, v.normalized));
    // Integers are always finite; this is for floats, where one NaN or infinity would spread into
    // computed normals.
    if (!std::isfinite(f[0]) || !std::isfinite(f[1]) || !std::isfinite(f[2])) return fail("vertex data is not finite");
    out[start + i] = f;
  }
  return true;
}

bool Loader::read_indices(int accessor_index, size_t vertex_count, std::vector<uint32_t>& out) {
  AccessorView v;
  if (!view(accessor_index, TINYGLTF_TYPE_SCALAR, v)) return false;
  // Vertices may default to zeros, but indices have to come from real data, and the loop below
  // reads through this pointer.
  if (!v.data) return fail("index accessor has no data");
  for (size_t i = 0; i < v.count; ++i) {
    const uint8_t* p = v.data + i * v.stride;
    uint32_t index = 0;
    switch (v.component_type) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: index = *p; break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p, sizeof s);
        index = s;
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&index, p, sizeof index); break;
      default: return fail("indices must be unsigned integers");
    }
    // Compared with this primitive's own vertex count, before its base is added, so an index
    // cannot reach into a neighbour's vertices. With 4 vertices, 0 to 3 are accepted.
    if (index >= vertex_count) return fail("an index points past the vertices");
    out.push_back(index);
  }
  return true;
}

// All primitives of a glTF mesh become one Mesh with a submesh each; vertices are appended
// primitive by primitive so each keeps its own index range.
bool Loader::convert_mesh(int index) {
  const tinygltf::Mesh& gm = model_.meshes[static_cast<size_t>(index)];
  auto mesh = std::make_shared<Mesh>();
  mesh->name = gm.name;
  bool morph = false;
  // Settled over all primitives before any is read: deltas must be there for every vertex or for
  // none, so a primitive without a target needs zeros as soon as another one has a target.
  for (const tinygltf::Primitive& p : gm.primitives) morph = morph || !p.targets.empty();
  std::vector<int> slots;
  for (const tinygltf::Primitive& p : gm.primitives) {
    const bool strip = p.mode == kModeTriangleStrip;
    // An unset mode, -1, counts as triangles, the default in glTF.
    if (p.mode != kModeTriangles && p.mode != -1 && !strip) {
      return fail("mesh \"" + gm.name + "\" has a primitive that is neither triangles nor a triangle strip");
    }
    auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) return fail("mesh \"" + gm.name + "\" has a primitive without positions");
    // Added to each index of this primitive below. If the first primitive has 4 vertices, the
    // second has a base of 4 and its index 2 becomes 6.
    const size_t base = mesh->positions.size();
    if (!read_vec3(pos->second, mesh->positions, SIZE_MAX)) return false;
    const size_t count = mesh->positions.size() - base;
    // Primitives may share one accessor, so the file's size alone does not bound the total.
    vertices_ += count;
    if (vertices_ > kMaxVertices) return fail("the model has more than " + std::to_string(kMaxVertices) + " vertices");
    bool has_normals = false;
    if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
      if (!read_vec3(n->second, mesh->normals, count)) return false;
      has_normals = true;
    } else {
      // Zeros hold the places, so the normals of later primitives still match their positions;
      // real ones are computed further down, once the triangles are known.
      mesh->normals.resize(base + count, glm::vec3(0.0f));
    }
    if (morph) {
      bool dp = false, dn = false;
      if (!p.targets.empty()) {
        // Further targets are ignored, as a Mesh has room for blend shape 0 alone.
        const auto& target = p.targets[0];
        if (auto t = target.find("POSITION"); t != target.end()) {
          if (!read_vec3(t->second, mesh->morph_positions, count)) return false;
          dp = true;
        }
        if (auto t = target.find("NORMAL"); t != target.end()) {
          if (!read_vec3(t->second, mesh->morph_normals, count)) return false;
          dn = true;
        }
      }
      // A target may move positions without normals or the other way round, and a primitive may
      // have no target; zeros keep both arrays one per vertex.
      if (!dp) mesh->morph_positions.resize(base + count, glm::vec3(0.0f));
      if (!dn) mesh->morph_normals.resize(base + count, glm::vec3(0.0f));
    }
    Submesh sub;
    sub.first_index = static_cast<uint32_t>(mesh->indices.size());
    // Indices counted from this primitive's first vertex, as the file gives them, before a strip
    // is unrolled and the base added.
    std::vector<uint32_t> local;
    if (p.indices >= 0) {
      if (!read_indices(p.indices, count, local)) return false;
    } else {
      // Without an index list the vertices are used in the order they are stored.
      for (size_t i = 0; i < count; ++i) local.push_back(static_cast<uint32_t>(i));
    }
    if (strip) {
      // Triangle i of a strip is v[i], v[i+1+i%2], v[i+2-i%2]; the ones that repeat an index
      // only join two runs and draw nothing.
      for (size_t i = 0; i + 2 < local.size(); ++i) {
        // Odd triangles swap their last two corners so that all keep the same winding and none is
        // culled as a back face. The strip 0 1 2 3 gives 0 1 2 and then 1 3 2.
        const uint32_t a = local[i], b = local[i + 1 + i % 2], c = local[i + 2 - i % 2];
        if (a == b || b == c || c == a) continue;
        // Tested before each triangle, since a strip grows to nearly three times its length and
        // the total is otherwise updated only after the primitive. The counts and the limit are
        // multiples of three, so a total of exactly kMaxIndices is accepted.
        if (indices_ + (mesh->indices.size() - sub.first_index) >= kMaxIndices) {
          return fail("the model has more than " + std::to_string(kMaxIndices) + " indices");
        }
        for (uint32_t v : {a, b, c}) mesh->indices.push_back(static_cast<uint32_t>(base) + v);
      }
    } else {
      for (uint32_t i : local) mesh->indices.push_back(static_cast<uint32_t>(base) + i);
    }
    indices_ += mesh->indices.size() - sub.first_index;
    if (indices_ > kMaxIndices) return fail("the model has more than " + std::to_string(kMaxIndices) + " indices");
    // Only a triangle list can fail here, such as one of 7 indices; a strip adds three at a time.
    if ((mesh->indices.size() - sub.first_index) % 3 != 0)
      return fail("mesh \"" + gm.name + "\" has a partial triangle");
    sub.index_count = static_cast<uint32_t>(mesh->indices.size() - sub.first_index);
    // Submesh and slot are pushed together, even for an empty strip, because build() matches
    // materials to submeshes by position.
    mesh->submeshes.push_back(sub);
    slots.push_back(p.material);
    if (!has_normals) {
      // Smooth normals for this primitive alone.
      Mesh part;
      // A separate mesh, so that smoothing leaves the normals that came with earlier primitives
      // untouched. Its indices count from 0 again, hence the base is taken off below.
      part.positions.assign(mesh->positions.begin() + static_cast<std::ptrdiff_t>(base), mesh->positions.end());
      for (uint32_t i = sub.first_index; i < sub.first_index + sub.index_count; ++i) {
        part.indices.push_back(mesh->indices[i] - static_cast<uint32_t>(base));
      }
      part.recalculate_normals();
      std::copy(part.normals.begin(), part.normals.end(), mesh->normals.begin() + static_cast<std::ptrdiff_t>(base));
    }
  }
  // Normal deltas that are all zero change nothing and are dropped; an empty array is allowed. The
  // blend shape itself remains, since has_blend_shape() looks at the position deltas.
  if (morph && mesh->morph_normals.size() == mesh->morph_positions.size()) {
    bool any = false;
    for (const glm::vec3& d : mesh->morph_normals) any = any || d != glm::vec3(0.0f);
    if (!any) mesh->morph_normals.clear();
  }
  // build() takes the default collider from these bounds.
  mesh->recalculate_bounds();
  meshes_[static_cast<size_t>(index)] = std::move(mesh);
  mesh_materials_[static_cast<size_t>(index)] = std::move(slots);
  mesh_morphs_[static_cast<size_t>(index)] = morph;
  return true;
}

// Returns the same Material for the same number, so slots that name one glTF material share it. A
// number outside the list gets a "Default" with the class's own values, cached under that number
// too.
std::shared_ptr<Material> Loader::material(int index) {
  auto it = materials_.find(index);
  if (it != materials_.end()) return it->second;
  auto m = std::make_shared<Material>();
  if (index >= 0 && index < static_cast<int>(model_.materials.size())) {
    const tinygltf::Material& gm = model_.materials[static_cast<size_t>(index)];
    m->name = gm.name;
    const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) m->color = glm::vec4(f[0], f[1], f[2], f[3]);
    m->roughness = static_cast<float>(gm.pbrMetallicRoughness.roughnessFactor);
    m->metallic = static_cast<float>(gm.pbrMetallicRoughness.metallicFactor);
    m->double_sided = gm.doubleSided;
  } else {
    m->name = "Default";
  }
  materials_[index] = m;
  return m;
}

// Every node reached once: no cycles, no node with two parents, every index in range.
bool Loader::check_nodes(const std::vector<int>& roots) {
  std::vector<int> seen(model_.nodes.size(), 0);
  // Node and depth: the tree is built by recursion, so its depth is bounded like its size.
  std::vector<std::pair<int, int>> stack;
  // Roots count as level 1, so a chain of 256 nodes passes and one of 257 is refused.
  for (int r : roots) stack.emplace_back(r, 1);
  while (!stack.empty()) {
    const auto [n, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxDepth) return fail("the node tree is more than " + std::to_string(kMaxDepth) + " levels deep");
    if (n < 0 || n >= static_cast<int>(model_.nodes.size()))
      return fail("node " + std::to_string(n) + " does not exist");
    // Zero on the first visit, more on the next. This catches a cycle, a second parent and a root
    // listed twice, and it is also what makes the loop end.
    if (seen[static_cast<size_t>(n)]++) return fail("node " + std::to_string(n) + " is reached twice");
    const tinygltf::Node& node = model_.nodes[static_cast<size_t>(n)];
    if (node.mesh >= static_cast<int>(model_.meshes.size()))
      return fail("node \"" + node.name + "\" names a missing mesh");
    // Converted at the first node that shows it and reused by the others. Doing it here, not in
    // build(), lets a bad mesh fail the load while no object exists yet; meshes that no reached
    // node names are not converted at all.
    if (node.mesh >= 0 && !meshes_[static_cast<size_t>(node.mesh)] && !convert_mesh(node.mesh)) return false;
    for (int c : node.children) stack.emplace_back(c, depth + 1);
  }
  return true;
}

// Relies on check_nodes() having passed: the node, its children and its mesh are in range, the
// mesh is converted, and the recursion is at most kMaxDepth deep.
void Loader::build(int node_index, Object& object) {
  const tinygltf::Node& node = model_.nodes[static_cast<size_t>(node_index)];
  glm::vec3 t(0.0f), s(1.0f);
  glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
  if (node.matrix.size() == 16) {
    glm::mat4 m;
    // Both glTF and glm store columns, so element 12 goes to m[3][0], the x of the translation.
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
    glm::vec3 skew;
    glm::vec4 perspective;
    // Skew and perspective are asked for by decompose() and then dropped, as the object takes just
    // position, rotation and scale.
    glm::decompose(m, s, q, t, skew, perspective);
  } else {
    if (node.translation.size() == 3) t = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
    if (node.scale.size() == 3) s = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
    if (node.rotation.size() == 4) {
      // glTF stores x, y, z, w while this constructor takes w first. Normalized, because rounded
      // values in a file would otherwise distort the angles.
      q = glm::normalize(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                   static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    }
  }
  // The object's Euler order is z, then x, then y: R = Ry * Rx * Rz.
  float ey = 0, ex = 0, ez = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), ey, ex, ez);
  // The extraction yields y, x, z in radians; the object takes x, y, z in degrees.
  glm::vec3 euler = glm::degrees(glm::vec3(ex, ey, ez));
  for (int i = 0; i < 3; ++i) {
    // Brings each angle into 0 to 360: -90 becomes 270. Rounding noise such as -0.0001 would
    // become 359.9999, so values that close to a full turn are set to 0.
    euler[i] = std::fmod(euler[i], 360.0f);
    if (euler[i] < 0) euler[i] += 360.0f;
    if (euler[i] >= 359.9995f) euler[i] = 0.0f;
  }
  object.set_local_position(t);
  object.set_local_euler(euler);
  object.set_local_scale(s);

  std::shared_ptr<Mesh> mesh = node.mesh >= 0 ? meshes_[static_cast<size_t>(node.mesh)] : nullptr;
  if (mesh) {
    const auto& slots = mesh_materials_[static_cast<size_t>(node.mesh)];
    Renderer* r = nullptr;
    if (mesh_morphs_[static_cast<size_t>(node.mesh)]) {
      auto& skinned = object.add_component<SkinnedMeshRenderer>();
      // The node's weights win over the mesh's defaults. Only the first is used, scaled from
      // glTF's 0 to 1 to the renderer's 0 to 100: 0.25 becomes 25. Without a finite one the weight
      // stays 0.
      const auto& w = !node.weights.empty() ? node.weights : model_.meshes[static_cast<size_t>(node.mesh)].weights;
      if (!w.empty() && std::isfinite(w[0])) skinned.set_blend_shape_weight(0, static_cast<float>(w[0]) * 100.0f);
      r = &skinned;
    } else {
      r = &object.add_component<MeshRenderer>();
    }
    r->mesh = mesh;
    for (int slot : slots) r->materials.push_back(material(slot));
  }

  const nlohmann::json extras = to_json(node.extras);
  if (!extras.is_null()) object.add_component<NodeExtras>().json = extras.dump();
  // The node's own collider, or else its mesh's (one for every node that shows the mesh).
  nlohmann::json mesh_extras;
  if (node.mesh >= 0 && !(extras.is_object() && extras.contains("collider"))) {
    mesh_extras = to_json(model_.meshes[static_cast<size_t>(node.mesh)].extras);
  }
  const nlohmann::json& holder = mesh_extras.is_object() && mesh_extras.contains("collider") ? mesh_extras : extras;
  if (holder.is_object() && holder.contains("collider")) {
    const nlohmann::json& c = holder["collider"];
    // The default sphere sits at the centre of the mesh's bounds with their largest half side as
    // radius: a box of 2 x 4 x 1 gives 2. Without a mesh it is 0.5 about the origin.
    glm::vec3 center = mesh ? mesh->bounds.center() : glm::vec3(0.0f);
    float radius = 0.5f;
    if (mesh) {
      const glm::vec3 e = mesh->bounds.extents();
      radius = std::max(e.x, std::max(e.y, e.z));
    }
    // An object may replace the centre, the radius or both. A collider of another kind, such as
    // true, keeps the defaults, and so does a field of the wrong type.
    if (c.is_object()) {
      if (auto it = c.find("center"); it != c.end() && it->is_array() && it->size() == 3 && (*it)[0].is_number() &&
                                      (*it)[1].is_number() && (*it)[2].is_number()) {
        center = glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
      }
      if (auto it = c.find("radius"); it != c.end() && it->is_number()) radius = it->get<float>();
    }
    object.add_component<SphereCollider>(center, radius);
  }

  // Runs after this object is complete; unnamed children are called after their number, such as
  // "Node7".
  for (int c : node.children) {
    const tinygltf::Node& child = model_.nodes[static_cast<size_t>(c)];
    build(c, object.create_child(child.name.empty() ? "Node" + std::to_string(c) : child.name));
  }
}

Object* Loader::run(Object* parent) {
  std::error_code ec;
  // Tested before parsing for a plainer message than the parser's.
  if (!std::filesystem::exists(path_, ec)) {
    fail("no such file");
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(path_, ec)) {
    fail("not a regular file (a folder, a pipe or a device)");
    return nullptr;
  }
  tinygltf::TinyGLTF gltf;
  std::string err, warn;
  bool ok = false;
  // An exception thrown while reading becomes an error text, like an ordinary refusal, and does
  // not reach the caller.
  try {
    ok = read_gltf(gltf, model_, err, warn, path_);
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    fail("not a readable glTF file (" + (err.empty() ? std::string("unknown error") : err) + ")");
    return nullptr;
  }
  // Sized before check_nodes(), as convert_mesh() stores its results by mesh number.
  meshes_.assign(model_.meshes.size(), nullptr);
  mesh_materials_.assign(model_.meshes.size(), {});
  mesh_morphs_.assign(model_.meshes.size(), false);

  std::vector<int> roots;
  if (!model_.scenes.empty()) {
    // A default scene that is unset or out of range falls back to the first.
    const int s = model_.defaultScene >= 0 && model_.defaultScene < static_cast<int>(model_.scenes.size())
                      ? model_.defaultScene
                      : 0;
    roots = model_.scenes[static_cast<size_t>(s)].nodes;
  } else {
    // A file without scenes: the roots are the nodes that no node lists as a child. If all lie on
    // cycles, none is left and the load fails below.
    std::vector<bool> is_child(model_.nodes.size(), false);
    for (const auto& n : model_.nodes) {
      for (int c : n.children) {
        // A child number out of range is skipped here just to stay inside the array; check_nodes()
        // refuses it on reaching the parent.
        if (c >= 0 && c < static_cast<int>(is_child.size())) is_child[static_cast<size_t>(c)] = true;
      }
    }
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
      if (!is_child[i]) roots.push_back(static_cast<int>(i));
    }
  }
  if (roots.empty()) {
    fail("the scene has no nodes");
    return nullptr;
  }
  if (!check_nodes(roots)) return nullptr;

  // Nothing below can fail: objects are only made once the whole file has been read.
  World::BuildScope scope(world_);
  auto make = [&](const std::string& name) -> Object& {
    return parent ? parent->create_child(name) : world_.create_object(name);
  };
  auto node_name = [&](int i) {
    const std::string& n = model_.nodes[static_cast<size_t>(i)].name;
    return n.empty() ? "Node" + std::to_string(i) : n;
  };
  // A single root is itself the returned object. Several are put under one object named after the
  // file, "bubble" for bubble.glb, so that the caller gets the whole model through one pointer.
  if (roots.size() == 1) {
    Object& root = make(node_name(roots[0]));
    build(roots[0], root);
    return &root;
  }
  Object& root = make(path_.stem().string());
  for (int r : roots) build(r, root.create_child(node_name(r)));
  return &root;
}

}  // namespace

// `error` is overwritten either way: empty on success, the first fault when null is returned.
Object* load_model(World& world, const std::filesystem::path& glb, Object* parent, std::string& error) {
  Loader loader(world, glb);
  Object* root = loader.run(parent);
  error = root ? std::string() : loader.error();
  return root;
}

// For callers that only need to know whether it worked: the reason goes to the world's log.
Object* load_model(World& world, const std::filesystem::path& glb, Object* parent) {
  std::string error;
  Object* root = load_model(world, glb, parent, error);
  if (!root) world.log().error("model: " + error);
  return root;
}

}  // namespace engine
