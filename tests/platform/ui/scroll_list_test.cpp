// The recycling list: which rows have views, that views are reused rather than made anew, that
// each view shows its own row, reloads from the top and tweened jumps.
#include <set>

#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_list.h"

namespace ui_test {
namespace {

// Rows of 190 (or `heights`), each view named after the row it was last filled for.
class Rows : public engine::Component, public engine::ScrollListDelegate {
 public:
  int count = 40;
  std::vector<float> heights;
  int made = 0;
  int reused = 0;

  int row_count(engine::ScrollList&) override { return count; }
  float row_height(engine::ScrollList&, int row) override {
    return heights.empty() ? 190.0f : heights[static_cast<size_t>(row)];
  }
  engine::Object* row_view(engine::ScrollList& list, int row, engine::Object* reuse) override {
    engine::Object* view = reuse;
    if (view) {
      ++reused;
    } else {
      ++made;
      view = &list.content().create_child("");
      view->add_component<engine::UiRect>(glm::vec2(1000, 190));
    }
    view->set_name(std::to_string(row));
    return view;
  }
};

class ScrollLists : public ::testing::Test {
 protected:
  ScrollLists() {
    world.log().set_echo(false);
    engine::Object& canvas = world.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    holder = &canvas.create_child("scroller");
    holder->add_component<engine::UiRect>(glm::vec2(1000, 600));
    list = &holder->add_component<engine::ScrollList>();
    rows = &holder->add_component<Rows>();
    list->set_delegate(rows, rows);
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.frame(engine::Time::to_nanos(1.0 / 60.0));
  }

  // Every row in sight has a view named after it, placed at its row, and no other view shows.
  void expect_rows(int first, int last) {
    EXPECT_EQ(list->first_visible_row(), first);
    EXPECT_EQ(list->last_visible_row(), last);
    std::set<std::string> shown;
    for (const auto& child : list->content().children()) {
      if (child->active_self()) shown.insert(child->name());
    }
    std::set<std::string> expected;
    for (int r = first; r <= last; ++r) {
      expected.insert(std::to_string(r));
      engine::Object* view = list->view_of_row(r);
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->name(), std::to_string(r));
      // The view's centre sits at its row's centre, measured down from the viewport's top.
      const float centre_from_top = 300.0f - engine::ui_center(*view).y;
      EXPECT_NEAR(centre_from_top, list->row_top(r) + 95.0f - list->scroll_position(), 1e-3f);
    }
    EXPECT_EQ(shown, expected);
  }

  engine::World world;
  engine::Object* holder = nullptr;
  engine::ScrollList* list = nullptr;
  Rows* rows = nullptr;
};

TEST_F(ScrollLists, OnlyRowsInSightHaveViewsAndScrollingReusesThem) {
  list->reload();
  expect_rows(0, 3);  // 600 of viewport shows rows 0-2 and the top of row 3
  EXPECT_EQ(rows->made, 4);

  list->set_scroll_position(1000);
  expect_rows(5, 8);
  list->set_scroll_position(1005);
  expect_rows(5, 8);
  for (float at = 1000; at < 7000; at += 37) list->set_scroll_position(at);
  list->set_scroll_position(1e9f);  // clamped to the end
  EXPECT_FLOAT_EQ(list->scroll_position(), 40 * 190 - 600);
  expect_rows(36, 39);
  EXPECT_LE(rows->made, 5);
  EXPECT_GT(rows->reused, 30);

  // A reload goes back to the top and refills from the pool.
  const int made = rows->made;
  rows->count = 3;
  list->reload();
  EXPECT_EQ(list->scroll_position(), 0.0f);
  EXPECT_EQ(list->max_scroll(), 0.0f);
  expect_rows(0, 2);
  EXPECT_EQ(rows->made, made);
  EXPECT_EQ(list->pooled_view_count(), static_cast<size_t>(made - 3));

  // Overscan keeps views for rows just beyond the edges (their views may hang out of the row).
  rows->count = 40;
  list->overscan = 200;
  list->reload();
  list->set_scroll_position(1000);
  expect_rows(4, 9);  // 800 to 1800: row 4 ends at 950, row 9 starts at 1710
}

TEST_F(ScrollLists, RowsOfTheirOwnHeightsAndSpacingLayOutInOrder) {
  rows->count = 5;
  rows->heights = {100, 300, 50, 400, 200};
  list->spacing = 10;
  list->padding_top = 20;
  list->reload();
  EXPECT_EQ(list->row_top(0), 20);
  EXPECT_EQ(list->row_top(3), 20 + 100 + 10 + 300 + 10 + 50 + 10);
  EXPECT_EQ(list->content_height(), 20 + 1050 + 40);
  // Row 3 starts at 500, inside the 600 of viewport.
  EXPECT_EQ(list->last_visible_row(), 3);
  list->set_scroll_position(490);
  EXPECT_EQ(list->first_visible_row(), 3);
}

TEST_F(ScrollLists, AJumpTweensToTheRowAndStopsAtTheEnds) {
  list->reload();
  list->jump_to_row(10, {.duration = 0.3f, .ease = engine::Ease::Linear});
  step(9);  // half way: linear
  EXPECT_NEAR(list->scroll_position(), 950, 1.0f);
  step(12);
  EXPECT_NEAR(list->scroll_position(), 1900, 1e-3f);
  expect_rows(10, 13);

  list->jump_to_row(39, {.duration = 0});
  EXPECT_FLOAT_EQ(list->scroll_position(), list->max_scroll());
  list->jump_to_row(-5, {.duration = 0});
  EXPECT_EQ(list->scroll_position(), 0.0f);

  // A reload while a jump runs ends the jump.
  list->jump_to_row(20);
  step(3);
  list->reload();
  step(30);
  EXPECT_EQ(list->scroll_position(), 0.0f);
}

TEST_F(ScrollLists, ViewsDestroyedByOthersAndAGoneDelegateAreSurvived) {
  list->reload();
  world.destroy(list->view_of_row(1));
  step();
  list->refresh();
  expect_rows(0, 3);

  world.destroy(rows);
  step();
  list->reload();
  EXPECT_EQ(list->row_count(), 0);
  EXPECT_EQ(list->first_visible_row(), -1);
  list->jump_to_row(3);
}

TEST_F(ScrollLists, ACopiedListStartsEmpty) {
  list->reload();
  engine::Object& copy = world.instantiate(*holder, holder->parent());
  step();
  auto* copied = copy.get_component<engine::ScrollList>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->row_count(), 0);
  EXPECT_EQ(copied->content().child_count(), 0u);
  copied->reload();
  EXPECT_EQ(copied->first_visible_row(), -1);
}

}  // namespace
}  // namespace ui_test
