// Saving an object tree as a glTF binary and loading it back: the same tree, transforms,
// materials, blend shape and weight, colliders and extras; shared meshes written once; vertices
// within [-1, 1] stored as quantized integers, others as floats.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/collider.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_loader.h"
#include "platform/render/model_writer.h"

namespace {

namespace fs = std::filesystem;

TEST(ModelWriter, ATreeComesBackAsItWasSaved) {
  // The saved tree and the loaded one live side by side in this world, so they can be compared
  // object by object.
  engine::World world;
  world.log().set_echo(false);
  engine::Object& root = world.create_object("toy");
  root.set_local_euler({0.0f, 30.0f, 0.0f});
  auto& base = root.add_component<engine::MeshRenderer>();
  auto slab = std::make_shared<engine::Mesh>(engine::shapes::sphere(1.0f, 6, 8));
  // Two slots over the same vertices: the first half of the triangles and the second.
  const uint32_t half = static_cast<uint32_t>(slab->indices.size() / 6 * 3);
  // Dividing before multiplying keeps the cut between whole triangles: 30 indices give 30 / 6 * 3
  // = 15, and 15 indices give 2 * 3 = 6 with 9 left for the second slot. The two ranges together
  // cover the list.
  slab->submeshes = {{0, half}, {half, static_cast<uint32_t>(slab->indices.size()) - half}};
  base.mesh = slab;
  for (glm::vec4 c : {glm::vec4(1, 0.5f, 0.25f, 1), glm::vec4(0.2f, 0.4f, 0.6f, 1)}) {
    base.materials.push_back(std::make_shared<engine::Material>());
    base.materials.back()->color = c;
  }
  // This JSON has no colors; they are passed to save_model as an option, and the loaded extras
  // must hold both.
  root.add_component<engine::NodeExtras>().json = R"({"name":"toy","index":3})";
  auto dome = std::make_shared<engine::Mesh>(engine::shapes::sphere(0.1f, 4, 6));
  // A blend shape needs one offset per vertex, so the array takes its length from the positions.
  dome->morph_positions.assign(dome->positions.size(), glm::vec3(0, 0, -0.05f));
  engine::Object& group = root.create_child("0");
  for (int i = 0; i < 2; ++i) {
    engine::Object& b = group.create_child("Bubble");
    b.set_local_position({0.3f * static_cast<float>(i), 0.1f, 0.0f});
    b.set_local_scale(glm::vec3(2.0f));
    auto& r = b.add_component<engine::SkinnedMeshRenderer>();
    r.mesh = dome;
    // Both bubbles hold the root's first material and the same mesh by pointer; the pointer
    // comparisons at the end rely on that sharing.
    r.materials = {base.materials[0]};
    r.set_blend_shape_weight(0, i == 0 ? 0.0f : 100.0f);
    b.add_component<engine::SphereCollider>(glm::vec3(0, 0, 0.02f), 0.12f);
  }

  const fs::path file = fs::temp_directory_path() / ("poptoy-writer-" + std::to_string(::getpid()) + ".glb");
  std::string error;
  const std::vector<glm::vec4> colors{{1, 0.5f, 0.25f, 1}, {0.2f, 0.4f, 0.6f, 1}};
  ASSERT_TRUE(engine::save_model(root, file, {.colors = &colors}, error)) << error;
  engine::Object* back = engine::load_model(world, file, nullptr);
  // Removed before the checks on the loaded tree, since a failing ASSERT returns at once and would
  // leave the file behind.
  fs::remove(file);
  ASSERT_NE(back, nullptr);

  EXPECT_NEAR(back->local_euler().y, 30.0f, 1e-3f);
  const auto* r = back->get_component<engine::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->material_count(), 2u);
  // Compared exactly, so a color must pass through the file's JSON without losing a bit of its
  // float value.
  EXPECT_EQ(r->material(0)->color, base.materials[0]->color);
  EXPECT_EQ(r->material(1)->color, base.materials[1]->color);
  EXPECT_EQ(r->mesh->triangle_count(), slab->triangle_count());
  const auto extras = nlohmann::json::parse(back->get_component<engine::NodeExtras>()->json);
  EXPECT_EQ(extras["index"], 3);
  // The blue of the second color in the option, 0.6.
  EXPECT_EQ(extras["colors"][1][2].get<float>(), 0.6f);

  ASSERT_EQ(back->child_count(), 1u);
  const engine::Object& g = *back->child(0);
  ASSERT_EQ(g.child_count(), 2u);
  for (int i = 0; i < 2; ++i) {
    const engine::Object& b = *g.child(static_cast<size_t>(i));
    EXPECT_EQ(b.local_position(), group.child(static_cast<size_t>(i))->local_position());
    EXPECT_EQ(b.local_scale(), glm::vec3(2.0f));
    const auto* s = b.get_component<engine::SkinnedMeshRenderer>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->mesh->has_blend_shape());
    EXPECT_FLOAT_EQ(s->get_blend_shape_weight(0), i == 0 ? 0.0f : 100.0f);
    EXPECT_EQ(s->materials[0], r->materials[0]) << "one material in the file, shared again";
    const auto* c = b.get_component<engine::SphereCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->radius, 0.12f);
    EXPECT_FLOAT_EQ(c->center.z, 0.02f);
  }
  // Equal pointers, not just equal vertices: the loader must also hand one mesh to both nodes.
  EXPECT_EQ(g.child(0)->get_component<engine::Renderer>()->mesh, g.child(1)->get_component<engine::Renderer>()->mesh)
      << "the shared bubble mesh is written once";
}

TEST(ModelWriter, VerticesWithinOneAreStoredQuantizedAndOthersAsFloats) {
  // Normals are unit vectors, always stored as bytes; positions and their deltas as shorts when
  // they fit.
  struct Case {
    float radius;
    float tolerance;  // of positions
  };
  // A short holds steps of 1 / 32767, so rounding is off by half a step at most. Radius 1 lies on
  // the limit itself. At 1.5 both the positions and the offsets of -0.8 * 1.5 = -1.2 fall outside,
  // so they stay floats and must come back exactly.
  for (const Case c : {Case{1.0f, 0.5f / 32767.0f}, Case{0.05f, 0.5f / 32767.0f}, Case{1.5f, 0.0f}}) {
    SCOPED_TRACE(c.radius);
    engine::World world;
    world.log().set_echo(false);
    engine::Object& root = world.create_object("toy");
    auto mesh = std::make_shared<engine::Mesh>(engine::shapes::sphere(c.radius, 8, 12));
    mesh->morph_positions.assign(mesh->positions.size(), glm::vec3(0, 0, -0.8f * c.radius));
    // 0.25 is no whole number of byte steps: 0.25 * 127 = 31.75 is stored as 32 and reads back as
    // about 0.252, within the half step allowed below.
    mesh->morph_normals.assign(mesh->positions.size(), glm::vec3(0.25f, 0, 0));
    root.add_component<engine::SkinnedMeshRenderer>().mesh = mesh;
    std::vector<unsigned char> bytes;
    std::string error;
    // Saved to memory first, so the JSON can be searched as text; the same bytes then go to a file
    // for the loader.
    ASSERT_TRUE(engine::save_model(root, bytes, {}, error)) << error;
    const std::string text(bytes.begin(), bytes.end());
    // Holds for radius 1.5 too, because its normals are still bytes.
    EXPECT_NE(text.find("\"extensionsRequired\":[\"KHR_mesh_quantization\"]"), std::string::npos);

    const fs::path file = fs::temp_directory_path() / ("poptoy-writer-q-" + std::to_string(::getpid()) + ".glb");
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    engine::Object* back = engine::load_model(world, file, nullptr);
    fs::remove(file);
    ASSERT_NE(back, nullptr);
    const engine::Mesh& m = *back->get_component<engine::Renderer>()->mesh;
    ASSERT_EQ(m.positions.size(), mesh->positions.size());
    EXPECT_EQ(m.triangle_count(), mesh->triangle_count()) << "every triangle comes back from its strip";
    const float normal_step = 0.5f / 127.0f;
    // Comparing index by index also requires that the vertices keep their order through the file;
    // the strips may reorder triangles, not vertices.
    for (size_t i = 0; i < m.positions.size(); ++i) {
      for (int k = 0; k < 3; ++k) {
        ASSERT_NEAR(m.positions[i][k], mesh->positions[i][k], c.tolerance) << i;
        ASSERT_NEAR(m.morph_positions[i][k], mesh->morph_positions[i][k], c.tolerance) << i;
        // What is stored is the unit vector, so the source normal is brought to length 1 before
        // the comparison.
        ASSERT_NEAR(m.normals[i][k], glm::normalize(mesh->normals[i])[k], normal_step) << i;
        ASSERT_NEAR(m.morph_normals[i][k], mesh->morph_normals[i][k], normal_step) << i;
      }
    }
  }
}

TEST(ModelWriter, AFailedSaveLeavesTheOldFileWhole) {
  engine::World world;
  world.log().set_echo(false);
  engine::Object& root = world.create_object("bad");
  auto broken = std::make_shared<engine::Mesh>();
  broken->positions = {{0, 0, 0}};
  broken->normals = {{0, 0, 1}};
  // With one vertex, 0 is the sole valid index, so the save must fail on 7.
  broken->indices = {0, 0, 7};  // an index past the vertices
  root.add_component<engine::MeshRenderer>().mesh = broken;
  const fs::path file = fs::temp_directory_path() / ("poptoy-writer-old-" + std::to_string(::getpid()) + ".glb");
  { std::ofstream(file) << "old"; }
  std::string error;
  EXPECT_FALSE(engine::save_model(root, file, {}, error));
  EXPECT_FALSE(error.empty());
  // Reads the path that the failed save was given: a save that emptied or replaced the file before
  // finding the bad index would lose the old text.
  std::ifstream in(file);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "old");
  fs::remove(file);
}

}  // namespace
