#include "modelgen/glb.h"

#include <cmath>
#include <cstring>

#include "platform/render/gltf_buffers.h"

#include "state/Catalog.h"

namespace modelgen {

namespace {

// Short decimal numbers in the JSON part: node positions and colliders to 1/10000.
double tidy(double v) {
  // A small negative such as -0.00004 rounds to -0.0; it compares equal to zero and is replaced by
  // plain 0.0, so no minus sign reaches the JSON.
  double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;
}

std::vector<glm::vec3> floats(const std::vector<V3>& v) {
  std::vector<glm::vec3> out;
  out.reserve(v.size());
  for (V3 p : v) out.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
  return out;
}

engine::GltfBuffers::Geometry geometry(engine::GltfBuffers& w, const MeshData& mesh, bool with_normals = true) {
  engine::GltfBuffers::Geometry g;
  g.position = w.position(floats(mesh.positions));
  if (with_normals) g.normal = w.normal(floats(mesh.normals));
  g.index = w.triangles(mesh.indices, g.mode);
  if (!mesh.delta_positions.empty()) {
    g.delta_position = w.position(floats(mesh.delta_positions));
    g.delta_normal = w.normal(floats(mesh.delta_normals));
  }
  return g;
}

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
  engine::GltfBuffers w(m);

  int parts = static_cast<int>(toy.base_parts.size());
  for (int i = 0; i < parts; ++i) {
    tinygltf::Material mat;
    mat.name = "Part " + std::to_string(i);
    const Rgba& c = toy.colours[i];
    mat.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, c.a};
    mat.pbrMetallicRoughness.metallicFactor = 0.0;
    // The themed toys keep their own moulded finish in play: a little glossier.
    mat.pbrMetallicRoughness.roughnessFactor = ::Catalog::IsGlossy(toy.category) ? 0.4 : 0.6;
    m.materials.push_back(mat);
  }

  tinygltf::Mesh base;
  base.name = "Base";
  // The base is smooth everywhere except where its vertices are split, so its normals are left
  // to the loader, which averages them over the triangles; that is a third of the file.
  for (int i = 0; i < parts; ++i)
    base.primitives.push_back(engine::GltfBuffers::primitive(geometry(w, toy.base_parts[i], false), i));
  m.meshes.push_back(base);

  // The bubbles of a group share one bubble mesh and one ring mesh (they differ from the other
  // groups only in material); each bubble's node carries its own weight.
  engine::GltfBuffers::Geometry bubble = geometry(w, toy.bubble);
  engine::GltfBuffers::Geometry ring = geometry(w, toy.ring, false);  // a smooth ring: the loader's normals do

  tinygltf::Node root;
  root.name = toy.name;
  root.mesh = 0;
  {
    tinygltf::Value::Array colours;
    for (const Rgba& c : toy.colours) colours.push_back(number_array({c.r, c.g, c.b, c.a}));
    tinygltf::Value::Object extras;
    extras["colors"] = tinygltf::Value(std::move(colours));
    extras["bubble"] = tinygltf::Value(std::string(::Catalog::TurnsOver(toy.category) ? "PopRotate" : "Pop"));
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
    bm.primitives.push_back(engine::GltfBuffers::primitive(bubble, g));
    bm.weights = {0.0};
    // Every bubble of the group has the same touch sphere: written once, on their mesh.
    bm.extras = tinygltf::Value(bubble_extras);
    m.meshes.push_back(bm);
    tinygltf::Mesh rm;
    rm.name = "Ring" + std::to_string(g);
    rm.primitives.push_back(engine::GltfBuffers::primitive(ring, g));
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
      m.nodes.push_back(node);
      m.nodes[group_index].children.push_back(static_cast<int>(m.nodes.size()) - 1);
    }
  }

  tinygltf::Scene scene;
  scene.name = toy.name;
  scene.nodes = {0};
  m.scenes.push_back(scene);
  m.defaultScene = 0;

  w.finish();
  if (!engine::write_glb(m, bytes)) {
    error = toy.name + ": writing the glTF binary failed";
    return false;
  }
  return true;
}

}  // namespace modelgen
