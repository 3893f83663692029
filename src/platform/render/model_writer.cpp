/*
 * Turns an object tree into a glTF model in memory, encodes that as bytes and, in the second
 * save_model, puts the bytes into a file. One Saver walks the tree depth first: node calls mesh
 * for a renderer, mesh calls material for its slots, and each hands back an index into the model's
 * arrays. Its maps remember what is already written, so they hold for one model only. finish runs
 * once, after the last node and before encoding. A failure travels up as false with a reason, and
 * the half-filled model is dropped.
 */
#include "platform/render/model_writer.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/collider.h"
#include "platform/core/object.h"
#include "platform/render/gltf_buffers.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_loader.h"

namespace engine {

namespace {

tinygltf::Value to_value(const nlohmann::json& j) {
  if (j.is_boolean()) return tinygltf::Value(j.get<bool>());
  if (j.is_number_integer()) return tinygltf::Value(static_cast<int>(j.get<int64_t>()));
  // is_number also holds for integers, so the integer test has to come first for 3 to stay 3 and
  // not become 3.0.
  if (j.is_number()) return tinygltf::Value(j.get<double>());
  if (j.is_string()) return tinygltf::Value(j.get<std::string>());
  if (j.is_array()) {
    tinygltf::Value::Array a;
    for (const auto& e : j) a.push_back(to_value(e));
    return tinygltf::Value(std::move(a));
  }
  if (j.is_object()) {
    tinygltf::Value::Object o;
    for (auto it = j.begin(); it != j.end(); ++it) o[it.key()] = to_value(it.value());
    return tinygltf::Value(std::move(o));
  }
  // A JSON null ends here, as a Value of no type.
  return tinygltf::Value();
}

class Saver {
 public:
  Saver(tinygltf::Model& m, const SaveOptions& options) : m_(m), buffers_(m), options_(options) {}

  bool node(const Object& o, bool is_root, int& out, std::string& error);
  void finish() { buffers_.finish(); }

 private:
  int material(const std::shared_ptr<Material>& m);
  bool mesh(const Renderer& r, int& out, std::string& error);

  tinygltf::Model& m_;
  GltfBuffers buffers_;
  // Held by reference, like the model: both must outlive the Saver.
  const SaveOptions& options_;
  // Keyed by address, not content: two equal but separate materials are written as two.
  std::map<const Material*, int> materials_;
  // The material slots are part of the key because a glTF primitive names its own material: one
  // mesh worn with two sets of materials needs two glTF meshes.
  std::map<std::pair<const Mesh*, std::vector<int>>, int> meshes_;
};

int Saver::material(const std::shared_ptr<Material>& m) {
  // An empty slot names no material; the loader gives it its stand-in.
  if (!m) return -1;
  if (auto it = materials_.find(m.get()); it != materials_.end()) return it->second;
  const Material& src = *m;
  tinygltf::Material gm;
  gm.name = src.name;
  // Brings factors into glTF's range of 0 to 1: 1.2 becomes 1, NaN and infinities become 0.
  auto unit = [](float v) { return std::isfinite(v) ? std::clamp(static_cast<double>(v), 0.0, 1.0) : 0.0; };
  gm.pbrMetallicRoughness.baseColorFactor = {unit(src.color.r), unit(src.color.g), unit(src.color.b),
                                             unit(src.color.a)};
  gm.pbrMetallicRoughness.roughnessFactor = unit(src.roughness);
  gm.pbrMetallicRoughness.metallicFactor = unit(src.metallic);
  gm.doubleSided = src.double_sided;
  // glTF's default mode, OPAQUE, ignores alpha, so a color of alpha 0.5 would be shown solid
  // without this.
  if (src.color.a < 1.0f) gm.alphaMode = "BLEND";
  m_.materials.push_back(gm);
  const int index = static_cast<int>(m_.materials.size()) - 1;
  materials_[m.get()] = index;
  return index;
}

// One primitive per submesh, each with the run of vertices its indices reach, so that the
// loader, which appends primitive after primitive, reads back the vertices once.
bool Saver::mesh(const Renderer& r, int& out, std::string& error) {
  // The caller has checked that the renderer has a mesh.
  const Mesh& mesh = *r.mesh;
  if (!mesh.valid()) {
    error = "mesh \"" + mesh.name + "\" is not consistent";
    return false;
  }
  std::vector<Submesh> subs = mesh.submeshes;
  if (subs.empty()) subs.push_back({0, static_cast<uint32_t>(mesh.indices.size())});
  std::vector<int> slots;
  for (size_t i = 0; i < subs.size(); ++i) {
    // A submesh past the end of the list takes the first material: three submeshes with materials
    // A and B get A, B, A. An empty slot within the list stays -1.
    slots.push_back(
        material(i < r.materials.size() ? r.materials[i] : (r.materials.empty() ? nullptr : r.materials[0])));
  }
  const auto key = std::make_pair(&mesh, slots);
  if (auto it = meshes_.find(key); it != meshes_.end()) {
    out = it->second;
    return true;
  }
  tinygltf::Mesh gm;
  gm.name = mesh.name;
  for (size_t s = 0; s < subs.size(); ++s) {
    const Submesh& sub = subs[s];
    // Nothing to slice here: lo would stay at UINT32_MAX. Later primitives keep their material, as
    // slots is read by s and not by the primitive's position.
    if (sub.index_count == 0) continue;
    // Indices 10, 12, 11 give lo 10 and hi 12: vertices 10 to 12 are copied and the local indices
    // become 0, 2, 1.
    uint32_t lo = UINT32_MAX, hi = 0;
    for (uint32_t i = sub.first_index; i < sub.first_index + sub.index_count; ++i) {
      lo = std::min(lo, mesh.indices[i]);
      hi = std::max(hi, mesh.indices[i]);
    }
    auto slice = [&](const std::vector<glm::vec3>& v) {
      return std::vector<glm::vec3>(v.begin() + lo, v.begin() + hi + 1);
    };
    std::vector<glm::vec3> normals = slice(mesh.normals);
    // glTF wants normals of unit length; one too short or not finite has no direction to keep and
    // becomes +Z.
    for (glm::vec3& n : normals) {
      const float len = glm::length(n);
      n = std::isfinite(len) && len > 1e-6f ? n / len : glm::vec3(0.0f, 0.0f, 1.0f);
    }
    std::vector<uint32_t> local;
    local.reserve(sub.index_count);
    for (uint32_t i = sub.first_index; i < sub.first_index + sub.index_count; ++i)
      local.push_back(mesh.indices[i] - lo);
    GltfBuffers::Geometry g;
    g.position = buffers_.position(slice(mesh.positions));
    g.normal = buffers_.normal(normals);
    g.index = buffers_.triangles(local, g.mode);
    if (mesh.has_blend_shape()) {
      g.delta_position = buffers_.position(slice(mesh.morph_positions));
      // These are offsets added to the normals, so they are not brought to unit length.
      if (!mesh.morph_normals.empty()) g.delta_normal = buffers_.normal(slice(mesh.morph_normals));
    }
    gm.primitives.push_back(GltfBuffers::primitive(g, slots[s]));
  }
  // With every submesh empty there is no mesh to write, as glTF demands at least one primitive.
  // That is no error: -1 leaves the node without a mesh.
  if (gm.primitives.empty()) {
    out = -1;
    return true;
  }
  if (mesh.has_blend_shape()) gm.weights = {0.0};
  m_.meshes.push_back(std::move(gm));
  out = static_cast<int>(m_.meshes.size()) - 1;
  meshes_[key] = out;
  return true;
}

bool Saver::node(const Object& o, bool is_root, int& out, std::string& error) {
  tinygltf::Node n;
  n.name = o.name();
  const glm::vec3 t = o.local_position();
  const glm::vec3 s = o.local_scale();
  const glm::quat q = glm::normalize(o.local_rotation());
  if (t != glm::vec3(0.0f)) n.translation = {t.x, t.y, t.z};
  // q and -q are the same rotation, so w near 1 or near -1 both mean none, and glTF's default
  // stands.
  if (std::abs(q.w) < 1.0f - 1e-7f) n.rotation = {q.x, q.y, q.z, q.w};
  if (s != glm::vec3(1.0f)) n.scale = {s.x, s.y, s.z};

  const Renderer* r = o.get_component<Renderer>();
  if (r && r->mesh) {
    int mesh = -1;
    if (!this->mesh(*r, mesh, error)) return false;
    n.mesh = mesh;
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(r);
    if (mesh >= 0 && skinned && r->mesh->has_blend_shape()) {
      // The weight goes on the node, where it overrides the mesh's 0, so renderers sharing a mesh
      // can differ: 35 here is written as 0.35.
      n.weights = {std::clamp(static_cast<double>(skinned->get_blend_shape_weight(0)) / 100.0, 0.0, 1.0)};
    }
  }

  nlohmann::json extras = nullptr;
  // Parsing without exceptions: malformed text gives a discarded value, which the next test
  // replaces with an empty object, as it does null, arrays and plain values.
  if (const auto* e = o.get_component<NodeExtras>()) extras = nlohmann::json::parse(e->json, nullptr, false);
  if (!extras.is_object()) extras = nlohmann::json::object();
  if (is_root && options_.colors) {
    nlohmann::json list = nlohmann::json::array();
    for (const glm::vec4& c : *options_.colors) list.push_back({c.r, c.g, c.b, c.a});
    // Replaces any "colors" the extras had; the collider below does the same with its key.
    extras["colors"] = std::move(list);
  }
  if (const auto* c = o.get_component<SphereCollider>()) {
    extras["collider"] = {{"center", {c->center.x, c->center.y, c->center.z}}, {"radius", c->radius}};
  }
  if (!extras.empty()) n.extras = to_value(extras);

  m_.nodes.push_back(std::move(n));
  // The index is taken before the children are added, so a parent precedes its subtree: root 0,
  // first child 1, that child's child 2, second child 3.
  out = static_cast<int>(m_.nodes.size()) - 1;
  for (const auto& child : o.children()) {
    int c = -1;
    if (!node(*child, false, c, error)) return false;
    // Looked up by index each time, because the recursion grows m_.nodes and may move its
    // elements.
    m_.nodes[static_cast<size_t>(out)].children.push_back(c);
  }
  return true;
}

}  // namespace

// `error` is set on failure only; success leaves its old text.
bool save_model(const Object& root, std::vector<unsigned char>& bytes, const SaveOptions& options, std::string& error) {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = options.generator;
  Saver saver(m, options);
  int top = -1;
  if (!saver.node(root, true, top, error)) return false;
  tinygltf::Scene scene;
  scene.name = root.name();
  scene.nodes = {top};
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  saver.finish();
  // A tree without geometry leaves the buffer empty, and glTF allows no buffer of zero bytes.
  if (m.buffers[0].data.empty()) m.buffers.clear();
  if (!write_glb(m, bytes)) {
    error = "the glTF binary could not be written";
    return false;
  }
  return true;
}

bool save_model(const Object& root, const std::filesystem::path& glb, const SaveOptions& options, std::string& error) {
  std::vector<unsigned char> bytes;
  if (!save_model(root, bytes, options, error)) return false;
  std::filesystem::path temp = glb;
  // The same folder keeps the rename within one file system, and the process id keeps two
  // processes from sharing a part file.
  temp += ".part" + std::to_string(::getpid());
  {
    // The block closes the file before it is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes out what is still buffered, so that a full disk shows in the test below, as a failed
    // open does too.
    out.flush();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      error = "cannot write " + glb.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, glb, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    error = "cannot write " + glb.string();
    return false;
  }
  return true;
}

}  // namespace engine
