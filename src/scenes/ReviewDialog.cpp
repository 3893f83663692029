/*
 * Keeps the dialog on screen in step with the review service: update() copies dialog_open() onto
 * the backdrop, and both buttons run Close(), which tells the service and hides the backdrop. The
 * component sits on the holder, the backdrop's parent, so hiding the dialog does not switch off
 * the object whose update() must show it again.
 */
#include "scenes/ReviewDialog.h"

#include "platform/core/world.h"
#include "platform/render/resources.h"
#include "platform/services/review.h"
#include "platform/ui/button.h"
#include "scenes/UiKit.h"

void ReviewDialog::update() {
  const engine::ReviewFlow* review = world().service<engine::ReviewFlow>();
  engine::Object* d = dialog.get();
  if (!d) return;
  // Sets the flag only when the two states differ, so an update without a change leaves the dialog
  // alone.
  if (d->active_self() != review->dialog_open()) d->set_active(review->dialog_open());
}

void ReviewDialog::Close() {
  world().service<engine::ReviewFlow>()->close_dialog();
  if (engine::Object* d = dialog.get()) d->set_active(false);
}

namespace ui {

void BuildReviewDialog(engine::World& world, engine::Object& canvas) {
  engine::Object& holder = Element(canvas, "ReviewFlow", {0, 0}, {10, 10});
  auto& component = holder.add_component<ReviewDialog>();
  const auto [backdrop, body] =
      Modal(holder, "reviewDialog", {.size = {860, 620}, .color = {1, 1, 1, 1}, .radius = 40});
  Label(body, "Title", "Rate Poptoy", {0, 200}, {760, 100}, {.size = 64});
  Label(body, "Message", "Your stars help other players find us.", {0, 100}, {760, 90}, {.size = 40, .bold = false});
  engine::Resources* res = world.service<engine::Resources>();
  for (int i = 0; i < 5; ++i) {
    // Centers run from -240 (i = 0) to 240 (i = 4), which keeps the row centered.
    Picture(body, "Star", res->sprite("UI/star"), {-240.0f + 120.0f * i, -20}, {100, 100});
  }
  engine::Object& submit = TextButton(body, "Submit", "Submit", {170, -200}, {300, 120}, kPink);
  engine::Object& later = TextButton(body, "NotNow", "Not now", {-170, -200}, {300, 120}, kLilac);
  OnClick<&ReviewDialog::Close>(submit, component);
  OnClick<&ReviewDialog::Close>(later, component);
  component.dialog = &backdrop;
}

}  // namespace ui
