// The authoring passes on the engine's objects: the color list and the grouping by exact color,
// and the bubble, ring and mesh replacements with their order rules.
#include <gtest/gtest.h>

#include "coloring/ColorList.h"
#include "coloring/EditorScript.h"
#include "coloring/ReplaceBubble.h"
#include "platform/core/world.h"
#include "support/artist_toy.h"

namespace {

class Authoring : public ::testing::Test {
 protected:
  Authoring() { world.log().set_echo(false); }

  EditorScript& editor(engine::Object& shape) {
    auto& e = world.create_object("Editor").add_component<EditorScript>();
    e.shape = &shape;
    return e;
  }
  static void recolor(engine::Object& o, glm::vec4 c) {
    auto* r = o.get_component<engine::Renderer>();
    auto m = std::make_shared<engine::Material>(*r->materials[0]);
    m->color = c;
    r->materials = {m};
  }
  // The toy grouped by color, groups under "Parent 0", as ReplaceBubble's model.
  engine::Object& grouped() {
    engine::Object& toy = artist_toy::Build(world);
    EditorScript& e = editor(toy);
    e.AssignColorList();
    EXPECT_EQ(e.unmatched.get(), nullptr);
    return *toy.find_child("Parent 0");
  }

  engine::World world;
};

TEST_F(Authoring, ColorsComeFromTheSlotsAndBubblesGoToTheGroupOfTheirColor) {
  engine::Object& toy = artist_toy::Build(world);
  EditorScript& e = editor(toy);
  e.ExtractColors();
  ASSERT_EQ(e.unmatched.get(), nullptr);
  const auto* list = toy.get_component<ColorList>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->colors.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->colors[static_cast<size_t>(i)], artist_toy::kBands[i]);

  // "Parent 0" comes after the container, which is left empty.
  ASSERT_EQ(toy.child_count(), 2u);
  EXPECT_EQ(toy.child(0)->child_count(), 0u);
  engine::Object* parent = toy.child(1);
  EXPECT_EQ(parent->name(), "Parent 0");
  ASSERT_EQ(parent->child_count(), 3u);
  for (int g = 0; g < 3; ++g) {
    engine::Object& group = *parent->child(static_cast<size_t>(g));
    EXPECT_EQ(group.name(), std::to_string(g));
    ASSERT_EQ(group.child_count(), static_cast<size_t>(artist_toy::kPerBand));
    for (const auto& b : group.children()) {
      EXPECT_EQ(b->get_component<engine::Renderer>()->material(0)->color, artist_toy::kBands[g]);
      // A bubble keeps its place in the world.
      EXPECT_NEAR(b->position().y, 0.7f - 0.7f * static_cast<float>(g), 1e-5f);
    }
  }
}

// Where ArrangeShape ends for color lists it cannot or can only partly use.
struct ArrangeCase {
  const char* name;
  std::vector<glm::vec4> colors;  // the slot colors the toy's list takes
  int odd_bubble;                 // a bubble recolored to a color of no slot, or -1
  bool completes;
  std::vector<size_t> group_sizes;
  size_t left_in_container;
};

class ArrangeShapeCases : public Authoring, public ::testing::WithParamInterface<ArrangeCase> {};

TEST_P(ArrangeShapeCases, StopsOrFillsAsTheColorsAllow) {
  const ArrangeCase& c = GetParam();
  engine::Object& toy = artist_toy::Build(world);
  auto& list = toy.add_component<ColorList>();
  list.colors = c.colors;
  engine::Object& container = *toy.child(0);
  engine::Object* odd = c.odd_bubble >= 0 ? container.child(static_cast<size_t>(c.odd_bubble)) : nullptr;
  if (odd) recolor(*odd, {0.1f, 0.2f, 0.3f, 1.0f});
  EditorScript& e = editor(toy);
  EXPECT_EQ(e.ArrangeShape(), c.completes);
  engine::Object* parent = toy.find_child("Parent 0");
  ASSERT_NE(parent, nullptr);
  std::vector<size_t> sizes;
  for (const auto& g : parent->children()) sizes.push_back(g->child_count());
  EXPECT_EQ(sizes, c.group_sizes);
  EXPECT_EQ(container.child_count(), c.left_in_container);
  if (!c.completes) {
    ASSERT_NE(e.unmatched.get(), nullptr);
    EXPECT_EQ(e.unmatched.get(), odd ? odd : container.child(0));
    EXPECT_EQ(e.unmatched.get(), container.child(0)) << "the pass stops at the bubble it cannot place";
  }
}

const glm::vec4 kPink = artist_toy::kBands[0], kMint = artist_toy::kBands[1], kBlue = artist_toy::kBands[2];

INSTANTIATE_TEST_SUITE_P(Lists, ArrangeShapeCases,
                         ::testing::Values(
                             // Slots 1 and 2 share a color: its bubbles all go to group 1, group 2 stays empty.
                             ArrangeCase{"TwoSlotsOfOneColor", {kPink, kMint, kMint, kBlue}, -1, true, {4, 4, 0, 4}, 0},
                             ArrangeCase{"EmptyList", {}, -1, false, {}, artist_toy::kBubbles},
                             // Bubble 5 matches nothing: the five before it stay in their groups, it and the rest wait.
                             ArrangeCase{"UnmatchedBubble", {kPink, kMint, kBlue}, 5, false, {2, 2, 1}, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Authoring, ReplacedBubblesLieAtDepthZeroInTheirPlaces) {
  engine::Object& groups = grouped();
  std::vector<glm::vec3> before;
  for (const auto& g : groups.children()) {
    for (const auto& b : g->children()) before.push_back(b->position());
  }
  auto& rb = world.create_object("ReplaceBubble").add_component<ReplaceBubble>();
  rb.model = &groups;
  rb.newBubble = &artist_toy::BuildBubble(world);
  rb.OnButtonClick();
  // Until the pass ends, the old bubbles stay first and the copies follow them.
  EXPECT_EQ(groups.child(0)->child_count(), static_cast<size_t>(2 * artist_toy::kPerBand));
  world.frame(0);
  size_t k = 0;
  for (const auto& g : groups.children()) {
    ASSERT_EQ(g->child_count(), static_cast<size_t>(artist_toy::kPerBand));
    for (const auto& b : g->children()) {
      EXPECT_EQ(b->name(), "Bubble");
      EXPECT_FLOAT_EQ(b->position().z, 0.0f) << "bubble " << k << " was at depth " << before[k].z;
      EXPECT_NEAR(b->position().x, before[k].x, 1e-5f);
      EXPECT_NEAR(b->position().y, before[k].y, 1e-5f);
      EXPECT_EQ(b->local_scale(), glm::vec3(6.5f));
      ++k;
    }
  }
  EXPECT_EQ(k, static_cast<size_t>(artist_toy::kBubbles));
}

TEST_F(Authoring, RingsAndMeshReplacementKeepEachBubbleInPlace) {
  engine::Object& groups = grouped();
  auto& rb = world.create_object("ReplaceBubble").add_component<ReplaceBubble>();
  rb.model = &groups;
  rb.newRing = &artist_toy::BuildRing(world);
  rb.AddRing();
  world.frame(0);
  std::vector<std::pair<glm::vec3, glm::vec3>> placed;
  for (const auto& g : groups.children()) {
    for (const auto& b : g->children()) {
      ASSERT_EQ(b->child_count(), 1u);
      EXPECT_EQ(b->child(0)->name(), "Ring");
      EXPECT_EQ(b->child(0)->local_position(), glm::vec3(0.0f));
      EXPECT_EQ(b->child(0)->local_scale(), glm::vec3(0.04f, 0.04f, 0.02f));
      placed.emplace_back(b->position(), b->local_scale());
    }
  }

  rb.newBubble = &artist_toy::BuildBubble(world);
  rb.replaceMesh();
  world.frame(0);
  size_t k = 0;
  for (const auto& g : groups.children()) {
    for (const auto& b : g->children()) {
      EXPECT_EQ(b->name(), "Bubble");
      EXPECT_EQ(b->child_count(), 0u) << "the ring went with its bubble";
      EXPECT_NEAR(glm::length(b->position() - placed[k].first), 0.0f, 1e-5f);
      EXPECT_EQ(b->local_scale(), placed[k].second);
      ++k;
    }
  }
  EXPECT_EQ(k, static_cast<size_t>(artist_toy::kBubbles));
}

}  // namespace
