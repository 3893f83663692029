// The color picker dialog: what its callbacks hear when the player picks, when code resets
// it and when it is confirmed; its controls work through the pointer like any other UI.
#include "platform/ui/color_picker.h"
#include <gmock/gmock.h>
#include "platform/ui/slider.h"

#include "ui_test_world.h"

namespace ui_test {
namespace {

class ColorPickers : public UiWorld {
 protected:
  ColorPickers() {
    engine::Object& o = canvas->create_child("ColorPicker");
    o.add_component<engine::UiRect>(glm::vec2(960, 1040));
    picker = &o.add_component<engine::ColorPicker>();
  }

  void open(glm::vec4 reset, glm::vec4 start) {
    picker->open({.reset_color = reset,
                  .start_color = start,
                  .on_change = [this](glm::vec4 c) { changes.push_back(c); },
                  .on_final = [this](glm::vec4 c) { finals.push_back(c); }});
  }

  engine::Object& part(const std::string& path) {
    engine::Object* o = picker->object().find_path(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  engine::ColorPicker* picker = nullptr;
  std::vector<glm::vec4> changes;
  std::vector<glm::vec4> finals;
};

MATCHER_P(ColorNear, expected, "") { return glm::all(glm::lessThan(glm::abs(arg - expected), glm::vec4(0.003f))); }

TEST_F(ColorPickers, PicksReachTheChangeCallbackAndConfirmSettlesTheLast) {
  const glm::vec4 red{0.9f, 0.2f, 0.2f, 1.0f};
  const glm::vec4 start{0.2f, 0.4f, 0.8f, 0.5f};
  open(red, start);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(picker->color(), start);

  // A tap on the palette's second swatch (orange, full) picks it; alpha editing is off, so the
  // starting alpha stays.
  tap(screen_of(part("Dialog/Palette/1")));
  ASSERT_EQ(changes.size(), 1u);
  const glm::vec3 orange = engine::ColorPicker::palette()[1];
  EXPECT_THAT(changes[0], ColorNear(glm::vec4(orange, 0.5f)));
  EXPECT_EQ(picker->chosen_swatch(), 1);

  // Pressing the left end of the brightness slider darkens it to black, then dragging right
  // brings the same hue back up.
  engine::Object& brightness = part("Dialog/Brightness");
  const glm::vec2 centre = screen_of(brightness);
  const float half =
      engine::canvas_mapping(kWindow).scale() * brightness.get_component<engine::UiRect>()->size.x * 0.5f;
  input.pointer_down(0, centre - glm::vec2(half - 2, 0));
  step();
  EXPECT_THAT(picker->color(), ColorNear(glm::vec4(0, 0, 0, 0.5f)));
  // Black is the palette's last grey, so its swatch is marked.
  EXPECT_EQ(picker->chosen_swatch(), static_cast<int>(engine::ColorPicker::palette().size()) - 1);
  input.pointer_move(0, centre);
  step();
  input.pointer_up(0, centre);
  step();
  EXPECT_THAT(picker->color(), ColorNear(glm::vec4(engine::hsv_to_rgb({28, 1, 0.5f}), 0.5f)));
  EXPECT_EQ(picker->chosen_swatch(), -1);
  EXPECT_GE(changes.size(), 3u);

  picker->confirm();
  ASSERT_EQ(finals.size(), 1u);
  EXPECT_EQ(finals[0], changes.back());
}

TEST_F(ColorPickers, CodeResetsSilentlyAndTheResetControlsTellTheChange) {
  const glm::vec4 red{0.9f, 0.2f, 0.2f, 1.0f};
  open(red, {1, 1, 1, 1});
  picker->reset({0.1f, 0.6f, 0.3f, 1});
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(picker->color(), glm::vec4(0.1f, 0.6f, 0.3f, 1));
  EXPECT_NEAR(part("Dialog/Brightness").get_component<engine::Slider>()->value(), 0.6f, 1e-5f);

  for (const char* control : {"Dialog/Reset", "Dialog/ResetColor"}) {
    SCOPED_TRACE(control);
    picker->reset({0, 0, 0, 1});
    changes.clear();
    tap(screen_of(part(control)));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], red);
  }
  EXPECT_TRUE(finals.empty());
}

TEST_F(ColorPickers, BadColorsAreClampedAndACopyBuildsItsOwnControls) {
  open({2, -1, std::nanf(""), 1}, {0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(picker->reset_color(), glm::vec4(1, 0, 0, 1));
  picker->pick_swatch(100000);
  EXPECT_TRUE(changes.empty());

  engine::Object& copy = world.instantiate(picker->object(), canvas);
  copy.set_local_position({2000, 0, 0});  // out of the way of the original
  step();
  // The copy's swatches pick for the copy, not for the original.
  auto* copied = copy.get_component<engine::ColorPicker>();
  copied->open({.reset_color = {1, 1, 1, 1}, .start_color = {1, 1, 1, 1}});
  copy.find_path("Dialog/Palette/0")->get_component<engine::Button>()->click();
  EXPECT_THAT(copied->color(), ColorNear(glm::vec4(engine::ColorPicker::palette()[0], 1)));
  EXPECT_EQ(picker->color(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(changes.empty());
}

TEST(ColorSpaces, HsvRoundTrips) {
  const glm::vec3 colors[] = {{1, 0, 0},          {0, 1, 0}, {0, 0, 1}, {1, 1, 0},         {0.2f, 0.7f, 0.9f},
                              {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.6f}};
  for (glm::vec3 c : colors) {
    const glm::vec3 back = engine::hsv_to_rgb(engine::rgb_to_hsv(c));
    EXPECT_NEAR(back.r, c.r, 1e-5f);
    EXPECT_NEAR(back.g, c.g, 1e-5f);
    EXPECT_NEAR(back.b, c.b, 1e-5f);
  }
  EXPECT_NEAR(engine::rgb_to_hsv({0, 0, 1}).x, 240, 1e-4f);
  EXPECT_EQ(engine::hsv_to_rgb({360 + 120, 1, 1}), glm::vec3(0, 1, 0));
}

}  // namespace
}  // namespace ui_test
