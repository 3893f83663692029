// The UI kit's colors read: every pill button of the palette letters its label at 4.5:1 at
// least, and so do the ink on the panels and the washes the screens stand on.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/UiKit.h"

namespace {

TEST(UiKit, EveryButtonOfThePaletteAndTheInkOnEveryGroundReadAtFourAndAHalfToOne) {
  engine::World world;
  engine::Object& canvas = ui::Canvas(world, "Canvas");
  const glm::vec4 fills[] = {ui::kPink, ui::kLilac, ui::kMint, ui::kGold, ui::kCream, glm::vec4(1.0f)};
  for (const glm::vec4& fill : fills) {
    engine::Object& b = ui::TextButton(canvas, "Button", "Label", {0, 0}, {400, 120}, fill);
    const glm::vec4 ground = b.get_component<engine::Image>()->color;
    const glm::vec4 ink = b.find_child("Label")->get_component<engine::Text>()->color;
    EXPECT_GE(ui::Contrast(ink, ground), 4.5f) << "a button of (" << fill.r << ", " << fill.g << ", " << fill.b << ")";
  }
  const glm::vec4 grounds[] = {ui::kCream, ui::kWashTop, ui::kWashBottom, glm::vec4(1.0f)};
  for (const glm::vec4& ground : grounds) EXPECT_GE(ui::Contrast(ui::kInk, ground), 4.5f);
  // A modal panel's title on its header band.
  engine::Object& panel = ui::ModalPanel(canvas, "Panel", "Title", {800, 600});
  engine::Object* head = panel.find_path("Body/Header");
  ASSERT_NE(head, nullptr);
  EXPECT_GE(ui::Contrast(head->find_child("Title")->get_component<engine::Text>()->color,
                         head->get_component<engine::Image>()->color),
            4.5f);
  // The measure itself: black on white is 21:1, a color on itself 1:1.
  EXPECT_NEAR(ui::Contrast(glm::vec4(0, 0, 0, 1), glm::vec4(1.0f)), 21.0f, 0.01f);
  EXPECT_NEAR(ui::Contrast(ui::kPink, ui::kPink), 1.0f, 1e-6f);
}

}  // namespace
