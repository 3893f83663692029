// The UI side of the pointer: which element is on top, clicks, the selection rule, drags that
// cancel clicks, and the back key.
#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_test_world.h"

namespace ui_test {
namespace {

using Log = std::vector<std::string>;

class UiRouting : public UiWorld {
 protected:
  // Turns canvas pixels into window pixels for a 540 × 960 window. The size is fixed here, so the
  // result no longer fits once a test calls set_window_size.
  glm::vec2 window_of(glm::vec2 canvas_px) const {
    return engine::ScreenMapping::for_window(540, 960).canvas_to_window(canvas_px);
  }
};

TEST_F(UiRouting, TheTopMostTargetIsTheLastDrawn) {
  // Draw order: a parent, then its children in order; canvases by sort order, then root order.
  engine::Object& back = element(*canvas, "Back", {0, 0}, {600, 600});
  engine::Object& child = element(back, "Child", {0, 0}, {200, 200});
  engine::Object& front = element(*canvas, "Front", {250, 0}, {200, 200});
  // Front covers x from 150 to 350, so the middle has just Back and its Child, and the child is
  // drawn later. At x = 250 Back and Front overlap and the later sibling wins; at x = -250 Back is
  // alone; y = 500 is past its edge at 300.
  EXPECT_EQ(input.raycast_ui(window_of({0, 0})), &child);
  EXPECT_EQ(input.raycast_ui(window_of({250, 0})), &front);
  EXPECT_EQ(input.raycast_ui(window_of({-250, 0})), &back);
  EXPECT_EQ(input.raycast_ui(window_of({0, 500})), nullptr);

  // A second root canvas, made after the first. While the sort orders are left alone its Veil wins
  // by root order; at -1 the whole canvas drops behind, and Child is on top again.
  engine::Object& overlay_root = world.create_object("Overlay");
  auto& overlay = overlay_root.add_component<engine::Canvas>();
  engine::Object& veil = element(overlay_root, "Veil", {0, 0}, {100, 100});
  EXPECT_EQ(input.raycast_ui(window_of({0, 0})), &veil);
  overlay.sort_order = -1;
  EXPECT_EQ(input.raycast_ui(window_of({0, 0})), &child);
}

TEST_F(UiRouting, ClipsRotationAndScaleShapeTheBoxes) {
  engine::Object& list_obj = element(*canvas, "List", {0, 0}, {400, 400});
  list_obj.add_component<engine::ScrollList>();
  // The list shows y from -200 to 200. At 300 the row spans 250 to 350, wholly clipped away; moved
  // to 150 it spans 100 to 200 and can be hit.
  engine::Object& row = element(list_obj, "Row", {0, 300}, {400, 100});  // above the viewport
  EXPECT_EQ(input.raycast_ui(window_of({0, 300})), nullptr);
  row.set_local_position({0, 150, 0});
  EXPECT_EQ(input.raycast_ui(window_of({0, 150})), &row);

  engine::Object& bar = element(*canvas, "Bar", {0, -700}, {400, 40});
  // Turned a quarter, the 400 × 40 bar stands upright: y from -900 to -500, x from -20 to 20. So y
  // = -550 hits, and x = 150, which the unturned bar would cover, misses.
  bar.set_local_euler({0, 0, 90});
  EXPECT_EQ(input.raycast_ui(window_of({0, -550})), &bar);
  EXPECT_EQ(input.raycast_ui(window_of({150, -700})), nullptr);
  // The scale works along the bar's own axes, so halving x shortens what is now its height: y from
  // -800 to -600. That keeps -650 and loses -550.
  bar.set_local_scale({0.5f, 1, 1});
  EXPECT_EQ(input.raycast_ui(window_of({0, -650})), &bar);
  EXPECT_EQ(input.raycast_ui(window_of({0, -550})), nullptr);
}

TEST_F(UiRouting, AButtonClicksWhenPressedAndReleasedOnIt) {
  struct Case {
    const char* name;
    void (*setup)(engine::Button&);
    glm::vec2 down, up;  // canvas pixels; the button is at (0, 0), 200 × 120
    int clicks;
  };
  const Case cases[] = {
      {"down and up on it", [](engine::Button&) {}, {0, 0}, {10, 5}, 1},
      {"up beside it", [](engine::Button&) {}, {0, 0}, {0, 200}, 0},
      {"down beside it, up on it", [](engine::Button&) {}, {0, 200}, {0, 0}, 0},
      {"not interactable", [](engine::Button& b) { b.interactable = false; }, {0, 0}, {0, 0}, 0},
      {"disabled", [](engine::Button& b) { b.set_enabled(false); }, {0, 0}, {0, 0}, 0},
      {"in a group that is not interactable",
       [](engine::Button& b) { b.object().parent()->add_component<engine::CanvasGroup>().interactable = false; },
       {0, 0},
       {0, 0},
       0},
      {"covered by an image on top",
       [](engine::Button& b) {
         // Added after the button under the same parent, so it is drawn later, and at 300 × 300 it
         // hides the whole button.
         auto& cover = b.object().parent()->create_child("Cover");
         cover.add_component<engine::UiRect>(glm::vec2(300));
         cover.add_component<engine::Image>();
       },
       {0, 0},
       {0, 0},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    // Each case has its own holder. Destroying it takes the button with it, along with any group
    // or cover the setup put there, so nothing carries over to the next case.
    engine::Object& holder = canvas->create_child("Holder");
    engine::Button& b = button(holder, "B", {0, 0}, &clicks);
    c.setup(b);
    input.pointer_down(0, window_of(c.down));
    step();
    input.pointer_up(0, window_of(c.up));
    step();
    EXPECT_EQ(clicks, c.clicks);
    // Holds however the press ended: released on the button, released beside it, or never begun.
    EXPECT_FALSE(b.pressed());
    world.destroy(&holder);
    step();
  }
}

TEST_F(UiRouting, APressedButtonShowsItOnlyWhileThePointerIsOnIt) {
  int clicks = 0;
  engine::Button& b = button(*canvas, "B", {0, 0}, &clicks);
  input.pointer_down(0, window_of({0, 0}));
  step();
  EXPECT_TRUE(b.pressed());
  EXPECT_LT(b.feedback_scale(), 1.0f);
  input.pointer_move(0, window_of({0, 20}));  // within the drag threshold, still on it
  step();
  EXPECT_TRUE(b.pressed());
  // Far off the button and past the drag threshold. With no list around the button to take over
  // the drag, the press is suspended and not cancelled, so coming back before the release still
  // clicks.
  input.pointer_move(0, window_of({0, 400}));
  step();
  EXPECT_FALSE(b.pressed());
  // Back on it, the press still counts.
  input.pointer_move(0, window_of({0, 0}));
  step();
  input.pointer_up(0, window_of({0, 0}));
  step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiRouting, AClickedControlHoldsTheSelectionUntilAPressLandsOnNoControl) {
  int clicks = 0;
  engine::Button& b = button(*canvas, "B", {0, 600}, &clicks);
  auto& t = element(*canvas, "T", {0, 300}, {200, 120}).add_component<engine::Toggle>();
  // Can be hit but is no control, so pressing it clears the selection just as pressing empty space
  // does.
  engine::Object& label = element(*canvas, "Label", {0, -700}, {400, 100});
  engine::Object& s = sphere("S", {0, 0, 0});

  tap(window_of({0, 600}));
  EXPECT_EQ(input.selected(), &b.object());
  tap(window_of({0, 300}));
  EXPECT_EQ(input.selected(), &t.object());
  tap(window_of({0, -700}));
  EXPECT_EQ(input.selected(), nullptr);
  // A press on nothing at all clears it too.
  tap(window_of({0, 600}));
  // An empty spot: Label ends at x = 200 and y = -650, and the two controls are far above.
  tap(window_of({400, -300}));
  EXPECT_EQ(input.selected(), nullptr);

  // A touch-down on a bubble right after a button tap still sees the button selected; that
  // touch clears it, so the next one sees nothing selected.
  tap(window_of({0, 600}));
  tap(screen_of(s));
  EXPECT_EQ(input.selected(), nullptr);
  tap(screen_of(s));
  // One entry for each touch-down on the sphere. The first true shows that the object hears of the
  // touch before the selection is cleared.
  EXPECT_EQ(selected_at_down, (std::vector<bool>{true, false}));
  (void)label;
}

TEST_F(UiRouting, APressOnAControlThatCannotBeUsedClearsTheSelection) {
  int clicks = 0;
  engine::Button& on = button(*canvas, "On", {0, 600}, &clicks);
  engine::Button& off = button(*canvas, "Off", {0, 300}, &clicks);
  off.interactable = false;
  tap(window_of({0, 600}));
  ASSERT_EQ(input.selected(), &on.object());
  tap(window_of({0, 300}));
  EXPECT_EQ(input.selected(), nullptr);
  // Both buttons add to the same counter, so 1 means that the tap on the second one did not click.
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiRouting, ATapTogglesAToggle) {
  auto& t = element(*canvas, "T", {0, 0}, {200, 120}).add_component<engine::Toggle>();
  std::vector<bool> heard;
  t.on_value_changed.add([&](bool on) { heard.push_back(on); });
  tap(window_of({0, 0}));
  tap(window_of({0, 0}));
  // The first value heard is true, so the toggle starts switched off.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// A list of 30 rows of 190, each row a button that counts its clicks.
class ListRows : public engine::Component, public engine::ScrollListDelegate {
 public:
  int clicks = 0;
  int row_count(engine::ScrollList&) override { return 30; }
  // 30 rows of 190 make 5700 pixels, far more than the 1000 pixel list below shows, which leaves
  // room for a long fling.
  float row_height(engine::ScrollList&, int) override { return 190; }
  // Builds a view when there is none to reuse, and otherwise hands the old one back under a new
  // name. The click handler is added just once, on creation; adding it on reuse too would make one
  // tap count several times.
  engine::Object* row_view(engine::ScrollList& list, int row, engine::Object* reuse) override {
    engine::Object* view = reuse;
    if (!view) {
      view = &list.content().create_child("row");
      view->add_component<engine::UiRect>(glm::vec2(800, 180));
      view->add_component<engine::Image>();
      view->add_component<engine::Button>().on_click.add([this] { ++clicks; });
    }
    // Done for reused views as well, since they still carry the number of the row they showed
    // before.
    view->set_name(std::to_string(row));
    return view;
  }
};

TEST_F(UiRouting, DraggingAListMovesItCoastsOnAndCancelsTheClickUnderneath) {
  engine::Object& holder = element(*canvas, "List", {0, 0}, {800, 1000});
  auto& list = holder.add_component<engine::ScrollList>();
  auto& rows = holder.add_component<ListRows>();
  list.set_delegate(&rows, &rows);
  list.reload();
  // The centre of the first row: the list's top edge is at 500 and half a row is 95, giving 405.
  const glm::vec2 row0 = {0, 500 - 95};

  // A wobble under the drag threshold still clicks.
  input.pointer_down(0, window_of(row0));
  step();
  input.pointer_move(0, window_of(row0 + glm::vec2(8, 8)));
  step();
  input.pointer_up(0, window_of(row0 + glm::vec2(8, 8)));
  step();
  EXPECT_EQ(rows.clicks, 1);
  EXPECT_EQ(list.scroll_position(), 0.0f);

  // A fling upward scrolls with the finger, then coasts after it lifts, then stops.
  input.pointer_down(0, window_of(row0));
  step();
  // Ten moves of 40 pixels, one a frame. The scroll position must match all 400, so the distance
  // used up in passing the drag threshold is not lost.
  for (int i = 1; i <= 10; ++i) {
    input.pointer_move(0, window_of(row0 + glm::vec2(0, 40.0f * i)));
    step();
  }
  const float at_lift = list.scroll_position();
  EXPECT_NEAR(at_lift, 400.0f, 0.5f);
  input.pointer_up(0, window_of(row0 + glm::vec2(0, 400)));
  step();
  // Still the one click from the wobble: the drag has cancelled the press on the row's button.
  EXPECT_EQ(rows.clicks, 1);
  step(10);
  EXPECT_GT(list.scroll_position(), at_lift + 100.0f);
  step(600);
  EXPECT_EQ(list.velocity(), 0.0f);
  const float rest = list.scroll_position();
  // A list that has come to rest must stay exactly where it is, hence the comparison without a
  // tolerance.
  step(5);
  EXPECT_EQ(list.scroll_position(), rest);
  EXPECT_LE(rest, list.max_scroll());
}

TEST_F(UiRouting, TheBackKeyCountsForTheFrameThatHandlesIt) {
  // The key press waits for the next step, is seen during that one frame, and is gone in the frame
  // after.
  input.back_key();
  EXPECT_FALSE(input.back_pressed_this_frame());
  step();
  EXPECT_TRUE(input.back_pressed_this_frame());
  step();
  EXPECT_FALSE(input.back_pressed_this_frame());
}

TEST_F(UiRouting, BadPointerInputIsIgnored) {
  int clicks = 0;
  button(*canvas, "B", {0, 0}, &clicks);
  // Pointer 7 never went down, so its move and release have nothing to act on.
  input.pointer_move(7, {10, 10});
  input.pointer_up(7, {10, 10});
  // The rejected NaN press must not leave pointer 0 marked as down, or the good press after it
  // would count as a repeat. The second good press is such a repeat and adds no click. All of this
  // falls within one step, so a press and release in the same frame still give a click.
  input.pointer_down(0, {std::nanf(""), 0});
  input.pointer_down(0, window_of({0, 0}));
  input.pointer_down(0, window_of({0, 0}));
  input.pointer_up(0, window_of({0, 0}));
  step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(input.pointer_held());

  // A window with no area maps every point off the canvas.
  input.set_window_size({0, 0});
  input.pointer_down(0, {0, 0});
  input.pointer_up(0, {0, 0});
  step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(input.raycast_3d({0, 0}), nullptr);
}

}  // namespace
}  // namespace ui_test
