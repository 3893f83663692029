// The color panel of the play scene on the test toy (three parts, red, green and blue): opening
// on a swatch, picking, confirming, cancelling, the plain close and the reset of every part.
#include <gtest/gtest.h>

#include "coloring/ChangeColor.h"
#include "coloring/ColorList.h"
#include "gameplay/PlayWorld.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/image.h"

namespace play_test {
namespace {

// Opens the color panel on a swatch of the test toy, picks palette colors and leaves the panel by
// its different exits, checking what each one keeps. A pick goes from the picker to the panel,
// which recolors the toy's part and the swatch together, so the tests compare both.
// GlobalValues::IsColorPanel is shared with the coin bar, whose add button is off while it is set.
// Sounds and log lines pile up until they are read, so tests empty them just before the action
// they measure. These are the toy's own colors, indexed by slot.
const glm::vec4 kDefaults[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

// Finds the panel, its picker and the swatches by name in the running play scene. The lookups are
// dereferenced unchecked, so they need that scene to be loaded.
class ColorPanel : public PlayWorld {
 protected:
  void SetUp() override {
    Play(2);
    // The results are dropped on purpose: reading empties both records, so a test does not see the
    // sounds and lines of the scene's start.
    played_clips();
    world.log().take();
  }

  // A finger on a control of the canvas, down for a frame, then up.
  void tap(const engine::Object& control) {
    // The pointer takes window coordinates while the control's center is in canvas coordinates, so
    // the point is mapped first.
    const auto map = engine::ScreenMapping::for_window(static_cast<int>(kWindow.x), static_cast<int>(kWindow.y));
    const glm::vec2 at = map.canvas_to_window(engine::ui_center(control));
    input.pointer_down(0, at);
    // Press and release get a frame each, so the game sees the finger down before it sees it
    // lifted.
    step();
    input.pointer_up(0, at);
    step();
  }
  ChangeColor& cc() { return *gc().object().get_component<ChangeColor>(); }
  // Looked up by name, not by position: the bar's first child is the badge, so slot 0 is child 1.
  engine::Object& swatch(int slot) { return *world.find_path("Canvas/colorsBtns/" + std::to_string(slot)); }
  glm::vec4 swatch_color(int slot) { return swatch(slot).get_component<engine::Image>()->color; }
  // The slot is a material index on the toy's base, whose own renderer holds one material per
  // part.
  glm::vec4 part_color(int slot) { return model()->get_component<engine::Renderer>()->material(slot)->color; }
  engine::Object& panel() { return *world.find("ColorPanel"); }
  engine::ColorPicker& picker() { return *world.find("colorPicker")->get_component<engine::ColorPicker>(); }
  // A palette color as the player taps it; the picker tells the panel.
  glm::vec4 pick(size_t index) {
    // Goes straight to the picker, so no finger has to hit a small palette cell.
    picker().pick_swatch(index);
    return picker().color();
  }
  std::vector<std::string> debug_lines() {
    std::vector<std::string> out;
    // Taking the lines empties the log, so a call whose result is ignored serves to clear it.
    for (const auto& l : world.log().take()) out.push_back(l.text);
    return out;
  }
  // The panel is closed over the toy shown again, whose part and swatch have `color`.
  void ExpectClosedWith(int slot, glm::vec4 color) {
    EXPECT_FALSE(GlobalValues::IsColorPanel);
    EXPECT_FALSE(panel().active_self());
    EXPECT_TRUE(model()->active_self());
    EXPECT_EQ(part_color(slot), color);
    EXPECT_EQ(swatch_color(slot), color);
  }
};

TEST_F(ColorPanel, ThreeColorsFillTheFirstThreeSwatchesOnly) {
  engine::Object& bar = *world.find_path("Canvas/colorsBtns");
  EXPECT_TRUE(bar.child(0)->active_self()) << "the badge is no swatch and stays as it is";
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(swatch(i).active_self());
    EXPECT_EQ(swatch_color(i), kDefaults[i]);
  }
  // Starts at 4 because child 0 is the badge and children 1 to 3 are the three swatches in use.
  for (size_t i = 4; i < bar.child_count(); ++i) EXPECT_FALSE(bar.child(i)->active_self()) << i;
}

TEST_F(ColorPanel, ASwatchOpensThePanelOverTheHiddenToyAndEachPickRecolorsThePart) {
  tap(swatch(1));
  EXPECT_TRUE(GlobalValues::IsColorPanel);
  EXPECT_TRUE(panel().active_self());
  EXPECT_FALSE(model()->active_self());
  EXPECT_EQ(played_clips(), std::vector<std::string>{"click"});
  // The reset color and the current color agree only because this part still has its default; they
  // differ once another color has been confirmed.
  EXPECT_EQ(picker().reset_color(), kDefaults[1]);
  EXPECT_EQ(picker().color(), kDefaults[1]);

  const glm::vec4 picked = pick(7);
  EXPECT_EQ(swatch_color(1), picked);
  EXPECT_EQ(part_color(1), picked);
  // The part is the base's slot, the bubbles of its group and their rings: one material.
  engine::Object& bubble = *model()->child(1)->child(0);
  EXPECT_EQ(bubble.get_component<engine::Renderer>()->material(0)->color, picked);
  EXPECT_EQ(bubble.child(0)->get_component<engine::Renderer>()->material(0)->color, picked);
  EXPECT_EQ(part_color(0), kDefaults[0]) << "the other parts keep their colors";
}

TEST_F(ColorPanel, ConfirmAfterSeveralChangesKeepsTheLastAndSaysSo) {
  // The panel is opened by a direct call here, since the tap on a swatch has its own test.
  cc().ColorSelection(&swatch(0));
  pick(3);
  pick(12);
  const glm::vec4 last = pick(20);
  // Clears the sounds and lines so far, so that what is checked below comes from the confirm
  // alone.
  played_clips();
  debug_lines();
  tap(*world.find_path("Canvas/ColorPanel/DoneColorPanel"));
  ExpectClosedWith(0, last);
  EXPECT_EQ(played_clips(), std::vector<std::string>{"click"});
  EXPECT_EQ(debug_lines(), std::vector<std::string>{"You chose the color " + RgbaHex(last)});
  // Half of 255 is 127.5, which rounds up to 128, or 80 in hex; the alpha comes last.
  EXPECT_EQ(RgbaHex({1.0f, 0.5f, 0.0f, 1.0f}), "FF8000FF");
}

TEST_F(ColorPanel, CancelRestoresTheDefaultEvenOverAnEarlierChoice) {
  cc().ColorSelection(&swatch(2));
  const glm::vec4 first = pick(5);
  // The first choice is confirmed, so the later cancel has two colors it could go back to: this
  // one and the default.
  cc().DoneColorPanel();
  ASSERT_EQ(part_color(2), first);

  cc().ColorSelection(&swatch(2));
  EXPECT_EQ(picker().color(), first) << "the picker starts from the swatch's color";
  pick(30);
  played_clips();
  cc().CloseColorPanel();
  {
    SCOPED_TRACE("the default, not the color before the panel opened");
    ExpectClosedWith(2, kDefaults[2]);
  }
  // The picker goes back to the default as well, not just the toy and the swatch.
  EXPECT_EQ(picker().color(), kDefaults[2]);
  EXPECT_EQ(played_clips(), std::vector<std::string>{"click"});
}

TEST_F(ColorPanel, ResetAllRestoresEveryPartWithoutClosing) {
  for (int slot = 0; slot < 3; ++slot) {
    cc().ColorSelection(&swatch(slot));
    pick(static_cast<size_t>(9 + slot));
    // The panel stays open on the last slot, so the reset has to restore two parts that were
    // confirmed and one still being edited.
    if (slot < 2) cc().DoneColorPanel();
  }
  played_clips();
  tap(*world.find_path("Canvas/ColorPanel/setDefaultColor"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(part_color(i), kDefaults[i]);
    EXPECT_EQ(swatch_color(i), kDefaults[i]);
  }
  // Unlike cancel, the reset leaves the player in the panel with the toy still hidden.
  EXPECT_TRUE(panel().active_self());
  EXPECT_TRUE(GlobalValues::IsColorPanel);
  EXPECT_FALSE(model()->active_self());
  EXPECT_EQ(played_clips(), std::vector<std::string>{"click"});
}

// Leaves the color as it was last picked, like confirm, but without the click and the log line.
TEST_F(ColorPanel, ThePlainCloseKeepsThePickedColorAndIsSilent) {
  cc().ColorSelection(&swatch(1));
  const glm::vec4 picked = pick(15);
  played_clips();
  debug_lines();
  tap(*world.find_path("Canvas/ColorPanel/offColorPanel"));
  ExpectClosedWith(1, picked);
  EXPECT_TRUE(played_clips().empty());
  EXPECT_TRUE(debug_lines().empty()) << "the picker is not confirmed";
}

TEST_F(ColorPanel, LeavingWithThePanelOpenGivesTheCoinBarItsAddButtonBack) {
  // The on-screen back button leaves at once, with the panel still open.
  cc().ColorSelection(&swatch(1));
  // The coin bar follows the flag frame by frame, so one frame has to pass after the panel opens.
  step();
  EXPECT_FALSE(coin().CoinAddBtn->interactable) << "no shop over the open panel";
  tap(*world.find_path("Canvas/Back"));
  step();
  ASSERT_EQ(world.active_scene(), "Gallery");
  // The flag is global and outlives the scene. Left set, it would keep the add button off in the
  // gallery too.
  EXPECT_FALSE(GlobalValues::IsColorPanel);
  EXPECT_TRUE(coin().CoinAddBtn->interactable);
}

TEST_F(ColorPanel, ThemedToysShowNoSwatchesAndKeepTheirOwnMaterials) {
  for (int category : {5, 6}) {
    Play(category);
    EXPECT_FALSE(world.find_path("Canvas/colorsBtns")->active_self()) << category;
  }
  // Runs after the loop, so it looks at the toy of category 6. Shared pointers compare by address:
  // the toy must have the very same materials, not copies of equal color.
  EXPECT_EQ(model()->get_component<engine::Renderer>()->materials, authored);
}

}  // namespace
}  // namespace play_test
