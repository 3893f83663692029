// The toy's look as the play scene and the gallery's pictures give it: every color part painted
// from the toy's list, one material per part, and a faulty list told and painted white where it
// has no color.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coloring/ToyLook.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_loader.h"

namespace {

// A toy in the model shape: a base with one slot per part, a group of bubbles per part, each
// bubble with a ring as its first child.
engine::Object& SmallToy(engine::World& world, const std::string& extras, int parts) {
  engine::Object& root = world.create_object("toy");
  auto& base = root.add_component<engine::MeshRenderer>();
  for (int i = 0; i < parts; ++i) base.materials.push_back(std::make_shared<engine::Material>());
  root.add_component<engine::NodeExtras>().json = extras;
  for (int g = 0; g < parts; ++g) {
    engine::Object& group = root.create_child("group");
    for (int b = 0; b < 2; ++b) {
      engine::Object& bubble = group.create_child("bubble");
      bubble.add_component<engine::SkinnedMeshRenderer>();
      bubble.create_child("ring").add_component<engine::MeshRenderer>();
    }
  }
  return root;
}

std::vector<glm::vec4> Paint(engine::World& world, engine::Object& toy, const engine::Material* look = nullptr) {
  std::vector<glm::vec4> colors;
  ReadColorList(toy, "toy 0/1", world.log(), colors);
  PaintParts(toy, colors, look);
  std::vector<glm::vec4> painted;
  for (const auto& m : toy.get_component<engine::Renderer>()->materials) painted.push_back(m->color);
  return painted;
}

TEST(ToyLook, EveryPartWearsItsColorOnOneSharedMaterial) {
  engine::World world;
  world.log().set_echo(false);
  engine::Object& toy = SmallToy(world, R"({"colors": [[1, 0, 0], [0, 0.5, 1, 0.8]]})", 2);
  engine::Material look;
  look.roughness = 0.25f;
  EXPECT_EQ(Paint(world, toy, &look), (std::vector<glm::vec4>{{1, 0, 0, 1}, {0, 0.5f, 1, 0.8f}}));
  auto* base = toy.get_component<engine::Renderer>();
  EXPECT_EQ(base->material(0)->roughness, 0.25f) << "a copy of the look";
  for (size_t g = 0; g < 2; ++g) {
    for (const auto& bubble : toy.child(g)->children()) {
      EXPECT_EQ(bubble->get_component<engine::Renderer>()->material(0), base->material(g));
      EXPECT_EQ(bubble->child(0)->get_component<engine::Renderer>()->material(0), base->material(g));
    }
  }
  EXPECT_TRUE(world.log().all().empty());
}

// A faulty list: one line that names the toy and the fault, the good entries on their own parts,
// white for the rest.
TEST(ToyLook, AFaultyListIsToldAndItsPartsWithoutAColorAreWhite) {
  const glm::vec4 white(1), red(1, 0, 0, 1), blue(0, 0, 1, 1);
  struct Case {
    const char* extras;
    std::vector<glm::vec4> painted;
    std::string says;
  };
  const Case cases[] = {
      {"null", {white, white, white}, "no extras \"colors\""},
      {"not json", {white, white, white}, "no extras \"colors\""},
      {R"({"colors": 3})", {white, white, white}, "\"colors\" is not a list"},
      {R"({"colors": [[1, 0, 0], [1, "x", 0], [0, 0, 1]]})", {red, white, blue}, "color 1 "},
      {R"({"colors": [[1, 0, 0], [2, 0, 0], [0, 0, 1]]})", {red, white, blue}, "color 1 "},
      {R"({"colors": [[1, 0, 0, 1, 1], [0, 0, 1]]})", {white, blue, white}, "color 0 "},
      {R"({"colors": [[1, 0, 0]]})", {red, white, white}, "1 colors for 3 parts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extras);
    engine::World world;
    world.log().set_echo(false);
    engine::Object& toy = SmallToy(world, c.extras, 3);
    EXPECT_EQ(Paint(world, toy), c.painted);
    ASSERT_EQ(world.log().all().size(), 1u);
    const std::string& line = world.log().all()[0].text;
    EXPECT_TRUE(line.starts_with("model: toy 0/1: ")) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_NE(line.find("white"), std::string::npos) << line;
  }
}

}  // namespace
