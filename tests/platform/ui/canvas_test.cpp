// The canvas mapping between window and canvas pixels (the visible canvas, letterboxed beyond
// its reach), anchored elements, and the boxes of nested, scaled, rotated and pivoted elements.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace ui_test {
namespace {

TEST(CanvasMapping, ScalesUniformlyShowsMoreCanvasUpToItsReachAndLetterboxesBeyond) {
  struct Case {
    glm::vec2 window;
    float scale;
    glm::vec2 top_left;  // the window pixel of the reference canvas's top-left corner
    glm::vec2 canvas;    // the canvas the window shows, in reference pixels
  };
  const Case cases[] = {
      {{1080, 1920}, 1.0f, {0, 0}, {1080, 1920}},          {{540, 960}, 0.5f, {0, 0}, {1080, 1920}},
      {{1080, 2340}, 1.0f, {0, 210}, {1080, 2340}},         // a 19.5:9 phone: more above and below
      {{1536, 2048}, 1.0666667f, {192, 0}, {1440, 1920}},   // a 4:3 tablet: more at the sides
      {{1080, 1080}, 0.5625f, {236.25f, 0}, {1440, 1920}},  // square: 4:3 and bands at the sides
      {{1080, 2700}, 1.0f, {0, 390}, {1080, 2520}},         // taller than 21:9: bands above and below
      {{2400, 1080}, 0.5625f, {896.25f, 0}, {1440, 1920}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
    const engine::CanvasMapping m = engine::canvas_mapping(c.window);
    EXPECT_FLOAT_EQ(m.scale(), c.scale);
    const glm::vec2 tl = m.canvas_to_window({-540, 960});
    EXPECT_NEAR(tl.x, c.top_left.x, 1e-3f);
    EXPECT_NEAR(tl.y, c.top_left.y, 1e-3f);
    EXPECT_NEAR(m.canvas_size().x, c.canvas.x, 1e-2f);
    EXPECT_NEAR(m.canvas_size().y, c.canvas.y, 1e-2f);
    // The canvas centre is the window centre, +y is up, and the mapping goes both ways.
    EXPECT_EQ(m.window_to_canvas(c.window * 0.5f), glm::vec2(0));
    const glm::vec2 p = m.window_to_canvas(c.window * 0.5f + glm::vec2(10, -20));
    EXPECT_GT(p.x, 0);
    EXPECT_GT(p.y, 0);
    const glm::vec2 back = m.canvas_to_window(m.window_to_canvas({7, 300}));
    EXPECT_NEAR(back.x, 7, 1e-3f);
    EXPECT_NEAR(back.y, 300, 1e-3f);
    // The view is the visible canvas: its corner is in it, a pixel past it on a band.
    const glm::vec2 corner = m.canvas_to_window(c.canvas * glm::vec2(-0.5f, 0.5f));
    EXPECT_TRUE(m.in_viewport(corner + glm::vec2(0.5f)));
    EXPECT_FALSE(m.in_viewport(corner - glm::vec2(1)));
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

// Elements count from their anchor: for a child of the canvas root a point of the canvas the
// window shows, for deeper elements a point of their parent's box. Input and drawing go through
// the same matrices, and a move tween can aim at an element anchored elsewhere.
TEST(UiBoxes, AnchoredElementsKeepToTheirEdgeOfTheVisibleCanvas) {
  engine::World world;
  engine::Object& root = world.create_object("Canvas");
  root.add_component<engine::Canvas>();
  root.add_component<engine::UiRect>(engine::kCanvasReference);
  auto element = [&](engine::Object& parent, glm::vec2 pos, glm::vec2 size, glm::vec2 anchor) -> engine::Object& {
    engine::Object& o = parent.create_child("E");
    o.set_local_position({pos.x, pos.y, 0});
    o.add_component<engine::UiRect>(size).anchor = anchor;
    return o;
  };
  engine::Object& back = element(root, {120, -130}, {132, 132}, engine::kAnchorTopLeft);
  engine::Object& bar = element(root, {-240, -110}, {400, 120}, engine::kAnchorTopRight);
  engine::Object& coin = element(bar, {-140, 0}, {96, 96}, engine::kAnchorCenter);
  engine::Object& foot = element(root, {0, 140}, {900, 150}, engine::kAnchorBottom);
  engine::Object& middle = element(root, {0, 520}, {800, 300}, engine::kAnchorCenter);
  // Inside a box: the bar's right end, 20 pixels in.
  engine::Object& plus = element(bar, {-20, 0}, {40, 40}, engine::kAnchorRight);

  struct Case {
    glm::vec2 canvas;  // visible
    glm::vec2 back, bar, coin, foot, middle, plus;
  };
  const Case cases[] = {
      {{1080, 1920}, {-420, 830}, {300, 850}, {160, 850}, {0, -820}, {0, 520}, {480, 850}},
      {{1080, 2340}, {-420, 1040}, {300, 1060}, {160, 1060}, {0, -1030}, {0, 520}, {480, 1060}},
      {{1440, 1920}, {-600, 830}, {480, 850}, {340, 850}, {0, -820}, {0, 520}, {660, 850}},
  };
  engine::CanvasView view;
  world.provide<engine::CanvasView>(&view);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.canvas.x << "x" << c.canvas.y);
    view.size = c.canvas;
    EXPECT_EQ(engine::ui_center(back), c.back);
    EXPECT_EQ(engine::ui_center(bar), c.bar);
    EXPECT_EQ(engine::ui_center(coin), c.coin);
    EXPECT_EQ(engine::ui_center(foot), c.foot);
    EXPECT_EQ(engine::ui_center(middle), c.middle);
    EXPECT_EQ(engine::ui_center(plus), c.plus);
    EXPECT_TRUE(engine::ui_contains(back, c.back + glm::vec2(60, -60)));
    EXPECT_FALSE(engine::ui_contains(back, c.back + glm::vec2(70, 0)));
    // The same matrices for a given size, as the painter uses them.
    EXPECT_EQ(glm::vec2(engine::canvas_matrix(coin, c.canvas)[3]), c.coin);
    // A coin flying from the middle lands on the bar's coin wherever the bar is.
    const glm::vec3 aim = engine::ui_world_position_at(middle, engine::ui_position(coin));
    middle.set_position(aim);
    EXPECT_NEAR(engine::ui_position(middle).x, c.coin.x, 1e-3f);
    EXPECT_NEAR(engine::ui_position(middle).y, c.coin.y, 1e-3f);
    middle.set_local_position({0, 520, 0});
  }
  // Without the service the reference canvas is the layout.
  world.provide<engine::CanvasView>(nullptr);
  EXPECT_EQ(engine::ui_center(back), glm::vec2(-420, 830));
}

}  // namespace
}  // namespace ui_test
