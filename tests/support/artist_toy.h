// A small toy in the shape a modelling program exports it, and the two templates the authoring
// passes put on it, written as model files for the tests of the authoring passes and the tool.
//
// The toy: a slab of three colored bands (three material slots) with every bubble in one
// container under the root, no groups and no rings; each bubble is a plain sphere with a
// material of its own in its band's color, the bands' bubbles interleaved in the container and
// at different depths. The bubble template is a small dome with the press as blend shape 0 and a
// touch collider (it is laid at scale 6.5); the ring template is a torus.
//
//   engine::World world;
//   engine::Object& toy = artist_toy::Build(world);
//   artist_toy::WriteAll(world, dir);   // dir/artist.glb, dir/bubble.glb, dir/ring.glb
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/collider.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_writer.h"

namespace artist_toy {

inline const glm::vec4 kBands[3] = {{0.98f, 0.55f, 0.68f, 1.0f}, {0.55f, 0.86f, 0.74f, 1.0f}, {0.5f, 0.7f, 1.0f, 1.0f}};
inline constexpr int kPerBand = 4;
inline constexpr int kBubbles = 3 * kPerBand;

// A box as one more submesh of `mesh`, flat faces.
inline void AddBox(engine::Mesh& mesh, glm::vec3 lo, glm::vec3 hi) {
  engine::Submesh sub{static_cast<uint32_t>(mesh.indices.size()), 0};
  const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& axis : n) {
    // Two tangents that make the face's corners in counter-clockwise order seen from outside.
    const glm::vec3 u = axis.x != 0 ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 v = glm::cross(axis, u);
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    const glm::vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    for (glm::vec2 k : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
      mesh.positions.push_back(c + h * (axis + u * k.x + v * k.y));
      mesh.normals.push_back(axis);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(first + i);
  }
  sub.index_count = static_cast<uint32_t>(mesh.indices.size()) - sub.first_index;
  mesh.submeshes.push_back(sub);
}

inline engine::Object& Build(engine::World& world) {
  engine::Object& root = world.create_object("toy");
  auto slab = std::make_shared<engine::Mesh>();
  slab->name = "Slab";
  for (int b = 0; b < 3; ++b) {
    const float top = 1.05f - 0.7f * static_cast<float>(b);
    AddBox(*slab, {-1.0f, top - 0.7f, -0.3f}, {1.0f, top, 0.0f});
  }
  slab->recalculate_bounds();
  auto& base = root.add_component<engine::MeshRenderer>();
  base.mesh = slab;
  for (int b = 0; b < 3; ++b) {
    auto m = std::make_shared<engine::Material>();
    m->name = "Band " + std::to_string(b);
    m->color = kBands[b];
    base.materials.push_back(m);
  }
  engine::Object& container = root.create_child("Bubbles");
  auto ball = std::make_shared<engine::Mesh>(engine::shapes::sphere(0.2f, 8, 12));
  ball->name = "Ball";
  // The bands' bubbles interleaved, as an export lists them in the order they were drawn.
  for (int k = 0; k < kBubbles; ++k) {
    const int band = k % 3, column = k / 3;
    engine::Object& bubble = container.create_child("Sphere." + std::to_string(k));
    bubble.set_local_position({-0.75f + 0.5f * static_cast<float>(column), 0.7f - 0.7f * static_cast<float>(band),
                               0.05f + 0.05f * static_cast<float>(k % 4)});
    auto& r = bubble.add_component<engine::MeshRenderer>();
    r.mesh = ball;
    auto m = std::make_shared<engine::Material>();
    m->name = "Bubble " + std::to_string(band);
    m->color = kBands[band];
    r.materials = {m};
  }
  return root;
}

// The bubble template: a dome of radius 0.2 at scale 6.5, pressed flat by its blend shape.
inline engine::Object& BuildBubble(engine::World& world) {
  engine::Object& bubble = world.create_object("Bubble");
  auto dome = std::make_shared<engine::Mesh>(engine::shapes::sphere(0.2f / 6.5f, 8, 12));
  dome->name = "Dome";
  dome->morph_positions.assign(dome->positions.size(), glm::vec3(0.0f));
  for (size_t i = 0; i < dome->positions.size(); ++i) {
    if (dome->positions[i].z > 0.0f) dome->morph_positions[i].z = -0.8f * dome->positions[i].z;
  }
  dome->recalculate_bounds();
  auto& r = bubble.add_component<engine::SkinnedMeshRenderer>();
  r.mesh = dome;
  auto m = std::make_shared<engine::Material>();
  m->name = "Bubble";
  r.materials = {m};
  bubble.add_component<engine::SphereCollider>(glm::vec3(0.0f), 0.2f / 6.5f);
  return bubble;
}

// The ring template: a torus round the bubble's foot (0.04 of the bubble's 6.5 makes 0.26).
inline engine::Object& BuildRing(engine::World& world) {
  engine::Object& ring = world.create_object("Ring");
  auto torus = std::make_shared<engine::Mesh>(engine::shapes::torus(0.85f, 0.12f, 16, 8));
  torus->name = "Torus";
  auto& r = ring.add_component<engine::MeshRenderer>();
  r.mesh = torus;
  auto m = std::make_shared<engine::Material>();
  m->name = "Ring";
  r.materials = {m};
  return ring;
}

inline void Save(const engine::Object& o, const std::filesystem::path& file) {
  std::string error;
  ASSERT_TRUE(engine::save_model(o, file, {}, error)) << error;
}

inline void WriteAll(engine::World& world, const std::filesystem::path& dir) {
  Save(Build(world), dir / "artist.glb");
  Save(BuildBubble(world), dir / "bubble.glb");
  Save(BuildRing(world), dir / "ring.glb");
}

}  // namespace artist_toy
