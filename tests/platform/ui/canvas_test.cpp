// The canvas mapping between window and canvas pixels, letterboxed, and the boxes of nested,
// scaled, rotated and pivoted elements.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace ui_test {
namespace {

TEST(CanvasMapping, ScalesUniformlyAndCentresWithLetterboxing) {
  struct Case {
    glm::vec2 window;
    float scale;
    glm::vec2 top_left;  // the window pixel of the canvas's top-left corner
  };
  const Case cases[] = {
      {{1080, 1920}, 1.0f, {0, 0}},
      {{540, 960}, 0.5f, {0, 0}},
      {{1080, 1080}, 0.5625f, {236.25f, 0}},      // bands left and right
      {{1080, 2400}, 1.0f, {0, 240}},             // bands above and below
      {{2400, 1080}, 0.5625f, {896.25f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
    const engine::CanvasMapping m = engine::canvas_mapping(c.window);
    EXPECT_FLOAT_EQ(m.scale(), c.scale);
    const glm::vec2 tl = m.canvas_to_window({-540, 960});
    EXPECT_NEAR(tl.x, c.top_left.x, 1e-3f);
    EXPECT_NEAR(tl.y, c.top_left.y, 1e-3f);
    // The canvas centre is the window centre, +y is up, and the mapping goes both ways.
    EXPECT_EQ(m.window_to_canvas(c.window * 0.5f), glm::vec2(0));
    const glm::vec2 p = m.window_to_canvas(c.window * 0.5f + glm::vec2(10, -20));
    EXPECT_GT(p.x, 0);
    EXPECT_GT(p.y, 0);
    const glm::vec2 back = m.canvas_to_window(m.window_to_canvas({7, 300}));
    EXPECT_NEAR(back.x, 7, 1e-3f);
    EXPECT_NEAR(back.y, 300, 1e-3f);
    EXPECT_FALSE(m.in_viewport(tl - glm::vec2(1)));
  }
}

TEST(CanvasMapping, AWindowWithoutAreaStaysFinite) {
  const engine::CanvasMapping m = engine::canvas_mapping({0, 0});
  const glm::vec2 p = m.window_to_canvas({0, 0});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(UiBoxes, NestedTransformsPlaceTheBox) {
  engine::World world;
  engine::Object& root = world.create_object("Canvas");
  root.add_component<engine::Canvas>();
  // The canvas root's own transform is not part of the layout.
  root.set_local_position({999, 999, 0});
  engine::Object& panel = root.create_child("Panel");
  panel.set_local_position({100, 200, 0});
  panel.set_local_scale({2, 2, 1});
  engine::Object& item = panel.create_child("Item");
  item.set_local_position({50, 0, 0});
  auto& rect = item.add_component<engine::UiRect>(glm::vec2(40, 20), glm::vec2(0, 0));

  EXPECT_EQ(engine::canvas_root(item), &root);
  // Pivot at the bottom-left: the box runs from the position up and right, doubled.
  EXPECT_EQ(engine::ui_center(item), glm::vec2(240, 220));
  const auto corners = engine::ui_corners(item);
  EXPECT_EQ(corners[0], glm::vec2(200, 200));
  EXPECT_EQ(corners[2], glm::vec2(280, 240));
  EXPECT_TRUE(engine::ui_contains(item, {279, 239}));
  EXPECT_FALSE(engine::ui_contains(item, {199, 220}));

  rect.pivot = {0.5f, 0.5f};
  panel.set_local_euler({0, 0, 90});  // +x turns to +y
  EXPECT_NEAR(engine::ui_center(item).x, 100, 1e-3f);
  EXPECT_NEAR(engine::ui_center(item).y, 300, 1e-3f);
  EXPECT_TRUE(engine::ui_contains(item, {115, 335}));
  EXPECT_FALSE(engine::ui_contains(item, {135, 300}));

  panel.set_local_scale({0, 2, 1});
  EXPECT_FALSE(engine::ui_contains(item, {100, 200}));
}

}  // namespace
}  // namespace ui_test
