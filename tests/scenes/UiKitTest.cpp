// The UI kit's colors read: every pill button of the palette letters its label at 4.5:1 at
// least, and so do the ink on the panels and the washes the screens stand on. A dialog keeps its
// message, its free band and its buttons apart and inside its body, and pops in as every panel.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/UiKit.h"

namespace {

TEST(UiKit, EveryButtonOfThePaletteAndTheInkOnEveryGroundReadAtFourAndAHalfToOne) {
  engine::World world;
  engine::Object& canvas = ui::Canvas(world, "Canvas");
  const glm::vec4 fills[] = {ui::kPink, ui::kLilac, ui::kMint, ui::kGold, ui::kCream, glm::vec4(1.0f)};
  for (const glm::vec4& fill : fills) {
    const ui::TextButtonParts b = ui::TextButton(canvas, "Button", "Label", {0, 0}, {400, 120}, fill);
    const glm::vec4 ground = b.pill.color;
    const glm::vec4 ink = b.label.color;
    EXPECT_GE(ui::Contrast(ink, ground), 4.5f) << "a button of (" << fill.r << ", " << fill.g << ", " << fill.b << ")";
  }
  const glm::vec4 grounds[] = {ui::kCream, ui::kWashTop, ui::kWashBottom, glm::vec4(1.0f)};
  for (const glm::vec4& ground : grounds) EXPECT_GE(ui::Contrast(ui::kInk, ground), 4.5f);
  // A modal panel's title on its header band.
  const ui::ModalParts modal = ui::Modal(canvas, "Panel", {.size = {800, 600}, .header = "Title"});
  engine::Object* head = modal.body.find_child("Header");
  ASSERT_NE(head, nullptr);
  EXPECT_GE(ui::Contrast(head->find_child("Title")->get_component<engine::Text>()->color,
                         head->get_component<engine::Image>()->color),
            4.5f);
  // The measure itself: black on white is 21:1, a color on itself 1:1.
  EXPECT_NEAR(ui::Contrast(glm::vec4(0, 0, 0, 1), glm::vec4(1.0f)), 21.0f, 0.01f);
  EXPECT_NEAR(ui::Contrast(ui::kPink, ui::kPink), 1.0f, 1e-6f);
}

// An element's box in its parent's space, as [min, max] on one axis.
struct Span {
  float lo, hi;
  bool inside(Span o) const { return lo >= o.lo && hi <= o.hi; }
  bool clear_of(Span o) const { return hi <= o.lo || lo >= o.hi; }
};
Span Along(const engine::Object& o, int axis) {
  const auto* rect = o.get_component<engine::UiRect>();
  const float at = o.local_position()[axis];
  return {at - rect->size[axis] * 0.5f, at + rect->size[axis] * 0.5f};
}

TEST(UiKit, ADialogsMessageFreeBandAndButtonsStandApartInsideItsBody) {
  struct Case {
    glm::vec2 size;
    size_t buttons;
    float band;  // the height a screen puts in the free band (a heart, a row of stars)
  };
  const Case cases[] = {{{860, 480}, 1, 0}, {{860, 480}, 2, 0}, {{840, 620}, 2, 130}, {{880, 700}, 2, 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y << ", " << c.buttons << " buttons");
    engine::World world;
    engine::Object& canvas = ui::Canvas(world, "Canvas");
    std::vector<ui::DialogButton> buttons{{"One", "Stay", ui::kMint}, {"Two", "Start over", ui::kPink}};
    buttons.resize(c.buttons);
    const ui::DialogParts d =
        ui::Dialog(canvas, "Panel", {.size = c.size, .title = "Title", .message = "Message", .buttons = buttons});
    EXPECT_FALSE(d.panel.active_self()) << "a dialog starts hidden";
    EXPECT_EQ(d.panel.child(0), &d.body) << "the pop-in grows the panel's first child";
    ASSERT_EQ(d.buttons.size(), c.buttons);
    const Span body_x{-c.size.x * 0.5f, c.size.x * 0.5f}, body_y{-c.size.y * 0.5f, c.size.y * 0.5f};
    const Span message = Along(*d.body.find_child("Message"), 1);
    const Span band{d.content_y - c.band * 0.5f, d.content_y + c.band * 0.5f};
    EXPECT_TRUE(message.inside(body_y));
    EXPECT_TRUE(band.clear_of(message));
    for (size_t i = 0; i < c.buttons; ++i) {
      const engine::Object& b = d.buttons[i].object;
      EXPECT_EQ(b.name(), buttons[i].name);
      EXPECT_EQ(b.parent(), &d.body);
      EXPECT_TRUE(Along(b, 0).inside(body_x) && Along(b, 1).inside(body_y)) << b.name();
      EXPECT_TRUE(Along(b, 1).clear_of(message) && Along(b, 1).clear_of(band)) << b.name();
      if (i > 0) {
        EXPECT_TRUE(Along(b, 0).clear_of(Along(d.buttons[i - 1].object, 0)));
      }
    }
  }
}

}  // namespace
