#include "platform/ui/review_dialog_view.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/services/app_info.h"
#include "platform/services/review.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/view_build.h"

namespace engine {
namespace {

// The dialog's look: the system's own, plain and light.
constexpr glm::vec4 kCard{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kStar{1.0f, 0.76f, 0.2f, 1.0f};
using view::system_look::kAccent;
using view::system_look::kDim;
using view::system_look::kInk;
using view::system_look::kPlain;
using view::system_look::kQuiet;

using view::element;
using view::label;
using view::paint;

// A five-pointed star, point up: inside the pentagon of its inner corners, or in one of its
// five points.
bool star_glyph(float x, float y) {
  constexpr float kOuter = 0.95f, kInner = 0.38f, kStep = 0.62831853f;  // a tenth of a turn
  auto corner = [](int i, float r) {
    const float a = 1.5707963f + kStep * static_cast<float>(i);
    return glm::vec2(r * std::cos(a), r * std::sin(a));
  };
  // The glyph asks for every sample of its picture: the corners are worked out once.
  struct Corners {
    glm::vec2 tip[5], left[5], right[5];
  };
  static const Corners c = [&] {
    Corners made;
    for (int i = 0; i < 10; i += 2) {
      made.tip[i / 2] = corner(i, kOuter);
      made.left[i / 2] = corner(i + 1, kInner);
      made.right[i / 2] = corner(i + 9, kInner);
    }
    return made;
  }();
  const glm::vec2 p{x, y};
  if (glm::dot(p, p) > 1.01f * kOuter * kOuter) return false;  // outside the circle of its tips
  for (int k = 0; k < 5; ++k) {
    if (view::in_triangle(p, c.tip[k], c.left[k], c.right[k]) || view::in_triangle(p, {0, 0}, c.left[k], c.right[k])) {
      return true;
    }
  }
  return false;
}

}  // namespace

void ReviewDialogView::awake() {
  // A tap beside the card does nothing: the store's dialog is answered by its buttons.
  Object& dialog = element(object(), "reviewDialog", {0, 0}, kCanvasReference * 1.5f);
  paint(dialog, kDim);
  dialog_ = &dialog;
  Object& body = element(dialog, "Body", {0, 0}, {860, 620});
  view::shadow(paint(body, kCard, ImageShape::RoundedRect, 40.0f), 0.25f, 12.0f, 28.0f);
  const AppInfo* app = world().service<AppInfo>();
  const std::string name = app && !app->product_name.empty() ? app->product_name : "this app";
  title_ = &label(body, "Title", "Rate " + name, 64, {0, 200}, {760, 100}, kInk, true);
  label(body, "Message", "Your stars help other players find us.", 36, {0, 100}, {780, 90}, kQuiet, false);
  static const std::shared_ptr<Sprite> star = view::glyph("review/star", star_glyph);
  for (int i = 0; i < 5; ++i) {
    Image& img = paint(element(body, "Star", {-240.0f + 120.0f * static_cast<float>(i), -20}, {100, 100}), kStar);
    img.sprite = star;
    img.raycast_target = false;
  }
  struct Choice {
    const char* name;
    const char* text;
    float x;
    glm::vec4 fill, ink;
  };
  for (const Choice& c :
       {Choice{"NotNow", "Not now", -170, kPlain, kInk}, Choice{"Submit", "Submit", 170, kAccent, glm::vec4(1.0f)}}) {
    Object& b = element(body, c.name, {c.x, -200}, {300, 120});
    paint(b, c.fill, ImageShape::Pill);
    b.add_component<Button>().on_click.add<&ReviewDialogView::close>(this);
    label(b, "Label", c.text, 48, {0, 0}, {300, 120}, c.ink, true);
  }
  dialog.set_active(false);
}

void ReviewDialogView::update() {
  const ReviewFlow* review = world().service<ReviewFlow>();
  Object* d = dialog_.get();
  if (!review || !d) return;
  if (d->active_self() != review->dialog_open()) d->set_active(review->dialog_open());
}

void ReviewDialogView::close() {
  if (ReviewFlow* review = world().service<ReviewFlow>()) review->close_dialog();
  if (Object* d = dialog_.get()) d->set_active(false);
}

}  // namespace engine
