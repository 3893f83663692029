// A body that closes up around an element that goes away keeps what stood above it where it was
// on screen, brings what stood below it up by the pitch, ends that much sooner with its top edge
// unmoved, and opens again when the element comes back.
#include "ui_test_world.h"

#include "platform/ui/layout_bindings.h"

namespace ui_test {
namespace {

TEST_F(UiWorld, ABodyClosesUpAroundAnElementThatIsAwayAndOpensWhenItComesBack) {
  engine::Object& body = element(*canvas, "Body", {0, 100}, {600, 900});
  engine::Object& above = element(body, "Above", {0, 300}, {500, 100});
  engine::Object& offer = element(body, "Offer", {0, 0}, {500, 200});
  engine::Object& below = element(body, "Below", {0, -300}, {500, 100});
  auto& close_up = body.add_component<engine::CloseUpAround>();
  close_up.offer = &offer;
  close_up.pitch = 200.0f;
  step();
  const auto top = [&] { return body.position().y + body.get_component<engine::UiRect>()->size.y * 0.5f; };
  const float top_before = top(), above_before = above.position().y, below_before = below.position().y;

  offer.set_active(false);
  step();
  EXPECT_FLOAT_EQ(top(), top_before);
  EXPECT_FLOAT_EQ(body.get_component<engine::UiRect>()->size.y, 700.0f);
  EXPECT_FLOAT_EQ(above.position().y, above_before);
  EXPECT_FLOAT_EQ(below.position().y, below_before + 200.0f);

  offer.set_active(true);
  step();
  EXPECT_FLOAT_EQ(body.get_component<engine::UiRect>()->size.y, 900.0f);
  EXPECT_FLOAT_EQ(above.position().y, above_before);
  EXPECT_FLOAT_EQ(below.position().y, below_before);
}

}  // namespace
}  // namespace ui_test
