// What 3D objects hear of the pointer: touch-down and pointer-enter, their order, the UI in
// front of them, the mouse, extra fingers, and which collider a ray picks.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_test_world.h"

namespace ui_test {
namespace {

using Log = std::vector<std::string>;

class Picking : public UiWorld {};

TEST_F(Picking, ANewTouchGivesTouchDownThenEnterUnlessItLandsWhereTheLastOneEnded) {
  engine::Object& a = sphere("A", {-1.2f, 0, 0});
  engine::Object& b = sphere("B", {1.2f, 0, 0});
  const glm::vec2 empty = screen_of(a) + glm::vec2(0, 200);
  ASSERT_EQ(input.raycast_3d(empty), nullptr);
  input.pointer_down(0, screen_of(a));
  step();
  EXPECT_EQ(log, (Log{"A:down", "A:enter"}));

  // Holding still over it says nothing more. A lifted pointer stays over what it was over, so
  // the next touch on the same sphere is only a touch-down.
  step(3);
  input.pointer_up(0, screen_of(a));
  step();
  log.clear();
  tap(screen_of(a));
  EXPECT_EQ(log, (Log{"A:down"}));

  // A touch on another sphere enters it, and so does one back on the first after that, or
  // after a touch that ended over nothing.
  log.clear();
  tap(screen_of(b));
  tap(screen_of(a));
  tap(empty);
  tap(screen_of(a));
  EXPECT_EQ(log, (Log{"B:down", "B:enter", "A:down", "A:enter", "A:down", "A:enter"}));

  // A slide that ends on a sphere counts as ending there.
  log.clear();
  input.pointer_down(0, empty);
  step();
  input.pointer_move(0, screen_of(b));
  step();
  input.pointer_up(0, screen_of(b));
  step();
  tap(screen_of(b));
  EXPECT_EQ(log, (Log{"B:enter", "B:down"}));
}

TEST_F(Picking, ASlideAcrossThreeSpheresEntersEachOnceInOrder) {
  engine::Object& a = sphere("A", {-1.2f, 0, 0});
  sphere("B", {0, 0, 0});
  engine::Object& c = sphere("C", {1.2f, 0, 0});
  // The slide starts and ends beside the row, so no touch begins on a sphere.
  const glm::vec2 from = screen_of(a) - glm::vec2(80, 0);
  const glm::vec2 to = screen_of(c) + glm::vec2(80, 0);
  ASSERT_EQ(input.raycast_3d(from), nullptr);
  ASSERT_EQ(input.raycast_3d(to), nullptr);
  input.pointer_down(0, from);
  step();
  for (int i = 1; i <= 30; ++i) {
    input.pointer_move(0, glm::mix(from, to, i / 30.0f));
    step();
  }
  input.pointer_up(0, to);
  step();
  EXPECT_EQ(log, (Log{"A:enter", "B:enter", "C:enter"}));
}

TEST_F(Picking, AnObjectThatMovesUnderAStillFingerIsEntered) {
  engine::Object& a = sphere("A", {3, 0, 0});
  input.pointer_down(0, kWindow * 0.5f);
  step();
  a.set_local_position({0, 0, 0});
  step();
  EXPECT_EQ(log, (Log{"A:enter"}));
}

TEST_F(Picking, AHoveringMouseGivesNothingUntilItsButtonIsHeld) {
  engine::Object& a = sphere("A", {0, 0, 0});
  input.pointer_move(engine::InputSystem::kMouse, screen_of(a) - glm::vec2(100, 0));
  step();
  input.pointer_move(engine::InputSystem::kMouse, screen_of(a));
  step();
  input.pointer_up(engine::InputSystem::kMouse, screen_of(a));
  step();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(input.pointer_held());

  input.pointer_down(engine::InputSystem::kMouse, screen_of(a));
  step();
  EXPECT_EQ(log, (Log{"A:down", "A:enter"}));
}

TEST_F(Picking, WithMultiTouchOffOnlyTheFirstFingerDrives) {
  engine::Object& a = sphere("A", {-1.5f, 0, 0});
  engine::Object& b = sphere("B", {1.5f, 0, 0});
  const glm::vec2 empty = screen_of(a) + glm::vec2(0, 200);
  input.pointer_down(0, empty);
  step();
  input.pointer_down(1, screen_of(a));
  step();
  input.pointer_move(1, screen_of(b));
  step();
  EXPECT_TRUE(log.empty());

  // Once the first finger lifts, the ignored one still drives nothing: it never went down.
  input.pointer_up(0, empty);
  input.pointer_move(1, screen_of(a));
  step();
  EXPECT_TRUE(log.empty());
  // A finger that lands while none drives is the first again.
  input.pointer_up(1, screen_of(a));
  tap(screen_of(a));
  EXPECT_EQ(log, (Log{"A:down", "A:enter"}));

  log.clear();
  input.set_multi_touch(true);
  input.pointer_down(0, empty);
  input.pointer_down(2, screen_of(b));
  step();
  EXPECT_EQ(log, (Log{"B:down", "B:enter"}));
}

TEST_F(Picking, UiInFrontOfASphereTakesThePointerUnlessItLetsItThrough) {
  struct Case {
    const char* name;
    void (*setup)(engine::Object& cover);
    bool sphere_hit;
  };
  const Case cases[] = {
      {"a raycast image", [](engine::Object&) {}, false},
      {"a transparent raycast image", [](engine::Object& o) { o.get_component<engine::Image>()->color.a = 0; }, false},
      {"an image that is no raycast target",
       [](engine::Object& o) { o.get_component<engine::Image>()->raycast_target = false; }, true},
      {"an inactive image", [](engine::Object& o) { o.set_active(false); }, true},
      {"a disabled image", [](engine::Object& o) { o.get_component<engine::Image>()->set_enabled(false); }, true},
      {"under a group at alpha 0",
       [](engine::Object& o) { o.parent()->add_component<engine::CanvasGroup>().alpha = 0; }, true},
      {"under a group that lets rays through",
       [](engine::Object& o) { o.parent()->add_component<engine::CanvasGroup>().blocks_raycasts = false; }, true},
      {"under a group at half alpha",
       [](engine::Object& o) { o.parent()->add_component<engine::CanvasGroup>().alpha = 0.5f; }, false},
      {"under an inactive canvas", [](engine::Object& o) { o.parent()->parent()->set_active(false); }, true},
      {"scaled to nothing", [](engine::Object& o) { o.set_local_scale(glm::vec3(0)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    canvas->set_active(true);
    engine::Object& panel = canvas->create_child("Panel");
    engine::Object& cover = element(panel, "Cover", {0, 0}, {300, 300});
    engine::Object& s = sphere("S", {0, 0, 0});
    c.setup(cover);
    input.pointer_down(0, screen_of(s));
    step();
    input.pointer_up(0, screen_of(s));
    step();
    EXPECT_EQ(log, (c.sphere_hit ? Log{"S:down", "S:enter"} : Log{}));
    world.destroy(&panel);
    world.destroy(&s);
    step();
  }
}

TEST_F(Picking, SlidingFromASphereOntoUiAndBackEntersItAgain) {
  engine::Object& s = sphere("S", {0, 0, 0});
  element(*canvas, "Bar", {0, -600}, {1080, 200});
  const glm::vec2 bar = engine::ScreenMapping::for_window(540, 960).canvas_to_window({0, -600});
  input.pointer_down(0, screen_of(s));
  step();
  input.pointer_move(0, bar);
  step();
  input.pointer_move(0, screen_of(s));
  step();
  EXPECT_EQ(log, (Log{"S:down", "S:enter", "S:enter"}));
}

TEST_F(Picking, TheRayPicksTheNearestColliderInItsOwnScaledRotatedSpace) {
  // Each case puts one target in front of a far sphere on the ray through the window's centre.
  struct Case {
    const char* name;
    void (*setup)(engine::Object& target);
    bool near_hit;
  };
  const Case cases[] = {
      {"a sphere on the ray", [](engine::Object&) {}, true},
      {"a sphere off the ray",
       [](engine::Object& t) {
         t.set_local_position({0.8f, 0, 4});
       },
       false},
      {"the same sphere scaled up reaches the ray",
       [](engine::Object& t) {
         t.set_local_position({0.8f, 0, 4});
         t.set_local_scale(glm::vec3(2));
       },
       true},
      {"a sphere whose centre is offset onto the ray",
       [](engine::Object& t) {
         t.set_local_position({0.8f, 0, 4});
         t.get_component<engine::SphereCollider>()->center = {-0.8f, 0, 0};
       },
       true},
      {"a thin box that would reach the ray misses once turned edge-on",
       [](engine::Object& t) {
         t.get_component<engine::SphereCollider>()->set_enabled(false);
         t.set_local_position({0.45f, 0, 4});
         auto& box = t.add_component<engine::BoxCollider>();
         box.size = {1.0f, 1.0f, 0.1f};
         t.set_local_euler({0, 90, 0});
       },
       false},
      {"a thin box reaching the ray",
       [](engine::Object& t) {
         t.get_component<engine::SphereCollider>()->set_enabled(false);
         t.set_local_position({0.45f, 0, 4});
         t.add_component<engine::BoxCollider>().size = {1.0f, 1.0f, 0.1f};
       },
       true},
      {"a sphere behind the camera",
       [](engine::Object& t) {
         t.set_local_position({0, 0, 12});
       },
       false},
      {"an inactive sphere", [](engine::Object& t) { t.set_active(false); }, false},
  };
  engine::Object& far = sphere("Far", {0, 0, -4});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Object& t = sphere("Near", {0, 0, 4});
    c.setup(t);
    float distance = 0;
    engine::Object* hit = input.raycast_3d(kWindow * 0.5f, &distance);
    EXPECT_EQ(hit, c.near_hit ? &t : &far);
    if (!c.near_hit) {
      EXPECT_NEAR(distance, 13.4f, 0.01f);
    }
    world.destroy(&t);
    step();
  }
}

TEST_F(Picking, TheLetterboxPicksNoObject) {
  // A square window shows the canvas widened to 3:4 in the middle (the 9:16 frame and some room
  // on either side); the bands beyond are empty. The sphere is wide enough that the ray through
  // the band would reach it, yet leaves the camera outside (a ray that starts inside a collider
  // does not hit it).
  input.set_window_size({960, 960});
  sphere("Wide", {0, 0, 0}).set_local_scale(glm::vec3(10));
  EXPECT_NE(input.raycast_3d({480, 480}), nullptr);
  EXPECT_NE(input.raycast_3d({205, 480}), nullptr);  // in the room beside the 9:16 frame
  EXPECT_NE(input.raycast_3d({125, 480}), nullptr);  // just inside the picture
  EXPECT_EQ(input.raycast_3d({115, 480}), nullptr);  // just outside it
  EXPECT_EQ(input.raycast_3d({60, 480}), nullptr);
  input.pointer_down(0, {60, 480});
  step();
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace ui_test
