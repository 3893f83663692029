#include "modelgen/glb.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include <tiny_gltf.h>

namespace modelgen {

namespace {

// Short decimal numbers in the JSON part: node positions and colliders to 1/10000.
double tidy(double v) {
  double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;
}

class Writer {
 public:
  explicit Writer(tinygltf::Model& m) : m_(m) {
    m_.buffers.emplace_back();
  }

  int vec3(const std::vector<V3>& v, bool with_bounds) {
    std::vector<float> f;
    f.reserve(v.size() * 3);
    for (V3 p : v) f.insert(f.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    int view = view_of(f.data(), f.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    a.type = TINYGLTF_TYPE_VEC3;
    a.count = v.size();
    if (with_bounds) {
      a.minValues = {1e30, 1e30, 1e30};
      a.maxValues = {-1e30, -1e30, -1e30};
      for (size_t i = 0; i < f.size(); ++i) {
        a.minValues[i % 3] = std::min(a.minValues[i % 3], static_cast<double>(f[i]));
        a.maxValues[i % 3] = std::max(a.maxValues[i % 3], static_cast<double>(f[i]));
      }
    }
    m_.accessors.push_back(a);
    return static_cast<int>(m_.accessors.size()) - 1;
  }

  int indices(const std::vector<uint32_t>& idx) {
    std::vector<uint16_t> s(idx.begin(), idx.end());
    int view = view_of(s.data(), s.size() * sizeof(uint16_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    a.type = TINYGLTF_TYPE_SCALAR;
    a.count = s.size();
    m_.accessors.push_back(a);
    return static_cast<int>(m_.accessors.size()) - 1;
  }

  struct Geometry {
    int position = -1, normal = -1, index = -1, delta_position = -1, delta_normal = -1;
  };

  Geometry geometry(const MeshData& mesh, bool with_normals = true) {
    Geometry g;
    g.position = vec3(mesh.positions, true);
    if (with_normals) g.normal = vec3(mesh.normals, false);
    g.index = indices(mesh.indices);
    if (!mesh.delta_positions.empty()) {
      g.delta_position = vec3(mesh.delta_positions, true);
      g.delta_normal = vec3(mesh.delta_normals, false);
    }
    return g;
  }

  static tinygltf::Primitive primitive(const Geometry& g, int material) {
    tinygltf::Primitive p;
    p.attributes["POSITION"] = g.position;
    if (g.normal >= 0) p.attributes["NORMAL"] = g.normal;
    p.indices = g.index;
    p.material = material;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    if (g.delta_position >= 0) p.targets.push_back({{"POSITION", g.delta_position}, {"NORMAL", g.delta_normal}});
    return p;
  }

 private:
  int view_of(const void* data, size_t bytes, int target) {
    auto& buf = m_.buffers[0].data;
    while (buf.size() % 4) buf.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = buf.size();
    v.byteLength = bytes;
    v.target = target;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    buf.insert(buf.end(), p, p + bytes);
    m_.bufferViews.push_back(v);
    return static_cast<int>(m_.bufferViews.size()) - 1;
  }

  tinygltf::Model& m_;
};

tinygltf::Value number_array(std::initializer_list<double> v) {
  tinygltf::Value::Array a;
  for (double d : v) a.emplace_back(tidy(d));
  return tinygltf::Value(std::move(a));
}

}  // namespace

bool write_glb(const ToyModel& toy, std::vector<unsigned char>& bytes, std::string& error) {
  for (const MeshData& m : toy.base_parts) {
    if (m.positions.size() > 65535) {
      error = toy.name + ": a base part has more vertices than 16-bit indices reach";
      return false;
    }
  }
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = "Poptoy modelgen";
  Writer w(m);

  int parts = static_cast<int>(toy.base_parts.size());
  for (int i = 0; i < parts; ++i) {
    tinygltf::Material mat;
    mat.name = "Part " + std::to_string(i);
    const Rgba& c = toy.colours[i];
    mat.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, c.a};
    mat.pbrMetallicRoughness.metallicFactor = 0.0;
    // The themed toys keep their own moulded finish in play: a little glossier.
    mat.pbrMetallicRoughness.roughnessFactor = toy.category == 6 ? 0.4 : 0.6;
    m.materials.push_back(mat);
  }

  tinygltf::Mesh base;
  base.name = "Base";
  // The base is smooth everywhere except where its vertices are split, so its normals are left
  // to the loader, which averages them over the triangles; that is a third of the file.
  for (int i = 0; i < parts; ++i)
    base.primitives.push_back(Writer::primitive(w.geometry(toy.base_parts[i], false), i));
  m.meshes.push_back(base);

  // The bubbles of a group share one bubble mesh and one ring mesh (they differ from the other
  // groups only in material); each bubble's node carries its own weight.
  Writer::Geometry bubble = w.geometry(toy.bubble);
  Writer::Geometry ring = w.geometry(toy.ring, false);  // a smooth ring: the loader's normals do

  tinygltf::Node root;
  root.name = toy.name;
  root.mesh = 0;
  {
    tinygltf::Value::Array colours;
    for (const Rgba& c : toy.colours) colours.push_back(number_array({c.r, c.g, c.b, c.a}));
    tinygltf::Value::Object extras;
    extras["colors"] = tinygltf::Value(std::move(colours));
    extras["bubble"] = tinygltf::Value(std::string(toy.category >= 4 ? "PopRotate" : "Pop"));
    extras["name"] = tinygltf::Value(toy.name);
    extras["category"] = tinygltf::Value(toy.category);
    extras["index"] = tinygltf::Value(toy.index);
    extras["twoSided"] = tinygltf::Value(toy.two_sided);
    root.extras = tinygltf::Value(std::move(extras));
  }
  m.nodes.push_back(root);

  tinygltf::Value::Object collider;
  collider["center"] = number_array({toy.collider_centre.x, toy.collider_centre.y, toy.collider_centre.z});
  collider["radius"] = tinygltf::Value(tidy(toy.collider_radius));
  tinygltf::Value::Object bubble_extras;
  bubble_extras["collider"] = tinygltf::Value(std::move(collider));

  int groups = 0;
  for (const BubblePlacement& b : toy.bubbles) groups = std::max(groups, b.part + 1);
  for (int g = 0; g < groups; ++g) {
    tinygltf::Node group;
    group.name = "Group" + std::to_string(g);
    m.nodes.push_back(group);
    int group_index = static_cast<int>(m.nodes.size()) - 1;
    m.nodes[0].children.push_back(group_index);

    tinygltf::Mesh bm;
    bm.name = "Bubble" + std::to_string(g);
    bm.primitives.push_back(Writer::primitive(bubble, g));
    bm.weights = {0.0};
    m.meshes.push_back(bm);
    tinygltf::Mesh rm;
    rm.name = "Ring" + std::to_string(g);
    rm.primitives.push_back(Writer::primitive(ring, g));
    m.meshes.push_back(rm);
    int bubble_mesh = static_cast<int>(m.meshes.size()) - 2;

    for (const BubblePlacement& b : toy.bubbles) {
      if (b.part != g) continue;
      tinygltf::Node ring_node;
      ring_node.name = "Ring";
      ring_node.mesh = bubble_mesh + 1;
      m.nodes.push_back(ring_node);
      int ring_index = static_cast<int>(m.nodes.size()) - 1;

      tinygltf::Node node;
      node.name = "Bubble";
      node.mesh = bubble_mesh;
      node.translation = {tidy(b.centre.x), tidy(b.centre.y), tidy(b.centre.z)};
      node.children.push_back(ring_index);
      node.extras = tinygltf::Value(bubble_extras);
      m.nodes.push_back(node);
      m.nodes[group_index].children.push_back(static_cast<int>(m.nodes.size()) - 1);
    }
  }

  tinygltf::Scene scene;
  scene.name = toy.name;
  scene.nodes = {0};
  m.scenes.push_back(scene);
  m.defaultScene = 0;

  tinygltf::TinyGLTF gltf;
  std::ostringstream os;
  if (!gltf.WriteGltfSceneToStream(&m, os, false, true)) {
    error = toy.name + ": writing the glTF binary failed";
    return false;
  }
  std::string s = os.str();
  bytes.assign(s.begin(), s.end());
  return true;
}

}  // namespace modelgen
