#include "platform/ui/share_sheet_view.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/services/share_sheet.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/view_build.h"

namespace engine {
namespace {

// The sheet's look: the system's own, plain and light, not the game's.
constexpr glm::vec4 kSheet{0.99f, 0.99f, 1.0f, 1.0f};
constexpr glm::vec4 kCard = view::system_look::kPlain;
using view::system_look::kAccent;
using view::system_look::kDim;
using view::system_look::kInk;
using view::system_look::kQuiet;
constexpr glm::vec4 kTargetColors[] = {
    {0.23f, 0.49f, 0.96f, 1.0f}, {0.18f, 0.72f, 0.45f, 1.0f}, {0.93f, 0.36f, 0.45f, 1.0f},
    {0.58f, 0.38f, 0.92f, 1.0f}, {0.98f, 0.62f, 0.2f, 1.0f},  {0.16f, 0.65f, 0.8f, 1.0f},
};

// Sheet geometry in reference pixels; it reaches a little below the screen so that only its
// top corners show rounded.
constexpr float kSheetHeight = 1300.0f;
constexpr float kSheetWidth = 1120.0f;
constexpr int kPerRow = 4;
// Two full rows. With two rows the sheet's lower edge rests 115 below the screen's bottom; a third
// would lift it 115 above and bare the lower corners.
constexpr size_t kMaxTargets = 8;
constexpr float kTop = 0.5f * kSheetHeight;
constexpr float kRowHeight = 230.0f;

using view::element;
using view::glyph;
using view::in_triangle;
using view::label;
using view::paint;

// Where the sheet's centre rests when `rows` rows of targets show: its top edge then sits just
// high enough for the preview, the rows and the buttons.
float rest_y(int rows) {
  const float visible = 955.0f + kRowHeight * static_cast<float>(rows - 1);
  // One row: 955 - 650 = 305. Two rows: 1185 - 650 = 535. The body is anchored to the bottom edge,
  // so these are heights of its centre above that edge.
  return visible - kTop;  // from the bottom edge of the screen
}

// An app's round icon carries its initial; the desktop's own targets carry a drawn glyph.
std::string mark_of(const ShareTarget& t) { return t.label.empty() ? "?" : t.label.substr(0, 1); }

// Two links of a chain, across the diagonal.
bool link_glyph(float x, float y) {
  const float u = (x + y) * 0.70710678f, v = (y - x) * 0.70710678f;
  for (const float c : {-0.3f, 0.3f}) {
    const float dx = std::max(std::abs(u - c) - 0.26f, 0.0f);
    const float d = std::sqrt(dx * dx + v * v);
    if (d > 0.15f && d < 0.3f) return true;
  }
  return false;
}

// A framed picture: a sun over two hills.
bool picture_glyph(float x, float y) {
  const glm::vec2 p{x, y};
  auto rounded = [&](glm::vec2 half, float r) {
    const glm::vec2 q = glm::max(glm::abs(p) - half + glm::vec2(r), glm::vec2(0.0f));
    return glm::length(q) + std::min(std::max(std::abs(p.x) - half.x, std::abs(p.y) - half.y), 0.0f) - r;
  };
  const float frame = rounded({0.82f, 0.68f}, 0.2f);
  if (frame <= 0.0f && frame > -0.13f) return true;
  if (frame > 0.0f) return false;
  if (glm::length(p - glm::vec2(0.32f, 0.24f)) < 0.14f) return true;
  return in_triangle(p, {-0.62f, -0.56f}, {-0.18f, 0.12f}, {0.26f, -0.56f}) ||
         in_triangle(p, {0.02f, -0.56f}, {0.34f, -0.14f}, {0.66f, -0.56f});
}

std::shared_ptr<Sprite> glyph_of(const ShareTarget& t) {
  static const std::shared_ptr<Sprite> link = glyph("share/link", link_glyph);
  static const std::shared_ptr<Sprite> picture = glyph("share/picture", picture_glyph);
  if (t.package == kCopyLinkTarget) return link;
  if (t.package == kSavePictureTarget) return picture;
  return nullptr;
}

glm::vec4 color_of(const ShareTarget& t) {
  if (t.package == kCopyLinkTarget) return {0.45f, 0.47f, 0.55f, 1.0f};
  if (t.package == kSavePictureTarget) return {0.98f, 0.62f, 0.2f, 1.0f};
  // Derives the colour from the label alone, so a target keeps it wherever it stands in the list.
  // The label "A" gives 65, and 65 % 6 = 5 picks the last colour.
  size_t h = 0;
  for (char c : t.label) h = h * 31 + static_cast<unsigned char>(c);
  return kTargetColors[h % std::size(kTargetColors)];
}

// The text as the preview card shows it: a word too long for a line (a link) is cut short.
std::string preview_text(const std::string& text) {
  constexpr size_t kLongest = 30;
  std::string out, word;
  auto flush = [&] {
    // A word of 30 stays whole, while one of 40 becomes its first 27 characters plus three dots,
    // again 30.
    out += word.size() > kLongest ? word.substr(0, kLongest - 3) + "..." : word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      flush();
      out += c;
    } else {
      word += c;
    }
  }
  // The last word has no separator after it, so it is still waiting here.
  flush();
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

// Looked up on each use instead of being stored; the result may be null, and update(), share() and
// cancel() then do nothing.
LocalShareSheet* ShareSheetView::sheet() const { return world().service<LocalShareSheet>(); }

void ShareSheetView::awake() { build(); }

void ShareSheetView::build() {
  // The holder takes the size of the screen when the sheet opens, so that the sheet can stand
  // on the screen's bottom edge on a window of any shape.
  Object& backdrop = element(object(), "shareSheet", {0, 0}, kCanvasReference);
  backdrop_ = &backdrop;
  // A tap beside the sheet cancels it, as on a phone.
  Object& dim = element(backdrop, "Dim", {0, 0}, kCanvasReference * 3.0f);
  paint(dim, kDim, ImageShape::None);
  dim.add_component<Button>().on_click.add<&ShareSheetView::cancel>(this);

  Object& body = element(backdrop, "Sheet", {0, rest_y(1)}, {kSheetWidth, kSheetHeight});
  body.get_component<UiRect>()->anchor = kAnchorBottom;
  auto& bg = paint(body, kSheet, ImageShape::RoundedRect, 64.0f);
  bg.shadow = {.color = {0.0f, 0.0f, 0.1f, 0.25f}, .offset = {0.0f, 6.0f}, .softness = 40.0f};
  body_ = &body;

  const float top = kTop;
  paint(element(body, "Handle", {0, top - 36}, {130, 14}), {0.8f, 0.8f, 0.85f, 1}, ImageShape::Pill);
  title_ = &label(body, "Title", "Share", 54, {-40, top - 110}, {920, 80}, kInk, true, TextAlign::Left);

  Object& card = element(body, "Preview", {0, top - 320}, {980, 300});
  paint(card, kCard, ImageShape::RoundedRect, 36.0f);
  Object& picture = element(card, "Picture", {-350, 0}, {240, 240});
  auto& pic = paint(picture, glm::vec4(1.0f), ImageShape::RoundedRect, 28.0f);
  pic.preserve_aspect = true;
  pic.raycast_target = false;
  picture_ = &picture;
  auto& message = label(card, "Text", "", 36, {140, 0}, {660, 260}, kQuiet, false, TextAlign::Left);
  message_ = &message;

  Object& targets = element(body, "Targets", {0, top - 600}, {980, 220});
  targets_ = &targets;
  auto& empty =
      label(targets, "NoTargets", "No app on this device can take this share.", 40, {0, 0}, {900, 200}, kQuiet, false);
  empty_ = &empty;

  Object& cancel = element(body, "Cancel", {-250, top - 830}, {440, 130});
  cancel_ = &cancel;
  paint(cancel, kCard, ImageShape::Pill);
  cancel.add_component<Button>().on_click.add<&ShareSheetView::cancel>(this);
  label(cancel, "Label", "Cancel", 50, {0, 0}, {440, 130}, kInk, true);
  Object& go = element(body, "Share", {250, top - 830}, {440, 130});
  share_ = &go;
  paint(go, kAccent, ImageShape::Pill);
  auto& go_button = go.add_component<Button>();
  go_button.on_click.add<&ShareSheetView::share>(this);
  label(go, "Label", "Share", 50, {0, 0}, {440, 130}, glm::vec4(1.0f), true);
  share_button_ = &go_button;

  backdrop.set_active(false);
}

void ShareSheetView::update() {
  LocalShareSheet* s = sheet();
  Object* backdrop = backdrop_.get();
  if (!s || !backdrop) return;
  // Comparing serials fills the sheet once per share, and also catches a new share that opened
  // before the closing of the last one was seen here.
  if (s->is_open() && s->serial() != shown_serial_) {
    shown_serial_ = s->serial();
    // Comes before the slide, because it sets the rest_y_ used below.
    show_request();
    // The body hangs from this box's bottom edge, so the size has to be right before the body's
    // rest position is read.
    backdrop->get_component<UiRect>()->size = visible_canvas(world());
    backdrop->set_active(true);
    // The sheet rises from below the screen.
    if (Object* body = body_.get()) {
      body->set_local_position({0.0f, rest_y_, 0.0f});
      // The body is put at rest just to read position() there as the tween's goal, then lowered by
      // its full height to start out of sight.
      const glm::vec3 rest = body->position();
      body->set_local_position({0.0f, rest_y_ - kSheetHeight, 0.0f});
      world().tweens().move(*body, rest, {.duration = 0.3f, .ease = Ease::OutCubic});
    }
  } else if (!s->is_open() && backdrop->active_self()) {
    backdrop->set_active(false);
    if (Object* body = body_.get()) {
      // A share answered during the rise leaves the tween running; without the cancel it would go
      // on moving the body after the reset below.
      world().tweens().cancel(*body);
      body->set_local_position({0.0f, rest_y_, 0.0f});
    }
  }
}

void ShareSheetView::show_request() {
  const ShareRecord& open = sheet()->open_sheet();
  const ShareRequest& r = open.request;
  if (Text* t = title_.get()) t->text = r.subject.empty() ? "Share" : "Share " + r.subject;
  if (Text* t = message_.get()) {
    t->text = r.text.empty() ? (r.files.empty() ? "" : r.files.front().filename().string()) : preview_text(r.text);
  }
  if (Object* p = picture_.get()) {
    // Read afresh each time: the game writes the same file name for every share.
    std::shared_ptr<Texture> tex = r.files.empty() ? nullptr : Texture::load(r.files.front(), &world().log());
    p->get_component<Image>()->sprite = Sprite::from_texture(tex, r.files.empty() ? "" : r.files.front().string());
    p->set_active(tex != nullptr);
  }

  for (auto& b : target_buttons_) {
    if (Object* o = b.get()) world().destroy(o);
  }
  target_buttons_.clear();
  Object* holder = targets_.get();
  const size_t count = std::min(open.targets.size(), kMaxTargets);
  if (open.targets.size() > kMaxTargets) world().log().debug("share sheet: showing the first 8 targets");
  for (size_t i = 0; i < count && holder; ++i) {
    const ShareTarget& t = open.targets[i];
    const int row = static_cast<int>(i) / kPerRow;
    const int col = static_cast<int>(i) % kPerRow;
    const float x = (static_cast<float>(col) - 1.5f) * 240.0f;
    const float y = -kRowHeight * static_cast<float>(row);
    Object& cell = element(*holder, "Target", {x, y}, {220, 220});
    auto& hit = paint(cell, glm::vec4(0.0f), ImageShape::RoundedRect, 32.0f);
    hit.outline = {.color = kAccent, .width = 0.0f};
    const size_t index = i;
    cell.add_component<Button>().on_click.add(this, [this, index] { choose(index); });
    Object& icon = element(cell, "Icon", {0, 28}, {130, 130});
    paint(icon, color_of(t), ImageShape::Circle).raycast_target = false;
    if (std::shared_ptr<Sprite> g = glyph_of(t)) {
      Image& img = paint(element(icon, "Glyph", {0, 0}, {76, 76}), glm::vec4(1.0f), ImageShape::None);
      img.sprite = std::move(g);
      img.raycast_target = false;
    } else {
      label(icon, "Mark", mark_of(t), 64.0f, {0, 0}, {130, 130}, glm::vec4(1.0f), true);
    }
    label(cell, "Label", t.label, 30, {0, -74}, {220, 50}, kInk, false);
    target_buttons_.emplace_back(&cell);
  }
  if (Text* e = empty_.get()) e->object().set_active(count == 0);
  // The buttons sit under the last row, and the sheet rises just as far as they need.
  const int rows = std::max(1, static_cast<int>((count + kPerRow - 1) / kPerRow));
  rest_y_ = rest_y(rows);
  const float buttons_y = kTop - 830.0f - kRowHeight * static_cast<float>(rows - 1);
  for (Object* b : {cancel_.get(), share_.get()}) {
    if (b) b->set_local_position({b->local_position().x, buttons_y, 0.0f});
  }
  chosen_ = count == 1 ? 0 : -1;
  mark_chosen();
}

// Brings the cells and the Share button in line with chosen_, so it has to follow each change of
// that index. Share can be clicked only while a target is chosen.
void ShareSheetView::mark_chosen() {
  for (size_t i = 0; i < target_buttons_.size(); ++i) {
    Object* cell = target_buttons_[i].get();
    if (!cell) continue;
    auto* img = cell->get_component<Image>();
    const bool on = static_cast<int>(i) == chosen_;
    img->color = on ? glm::vec4(0.88f, 0.92f, 1.0f, 1.0f) : glm::vec4(0.0f);
    img->outline.width = on ? 5.0f : 0.0f;
  }
  if (Button* b = share_button_.get()) b->interactable = chosen_ >= 0;
}

void ShareSheetView::choose(size_t target) {
  // An index without a button leaves the present choice as it is.
  if (target >= target_buttons_.size()) return;
  chosen_ = static_cast<int>(target);
  mark_chosen();
}

void ShareSheetView::share() {
  LocalShareSheet* s = sheet();
  // chosen_ keeps its value after the sheet closes, so the open test is what stops a later call
  // from replying again.
  if (!s || !s->is_open() || chosen_ < 0) return;
  const auto& targets = s->open_sheet().targets;
  if (static_cast<size_t>(chosen_) >= targets.size()) return;
  // A target that cannot be carried out (no room for the picture) leaves the sheet open.
  const std::string err = s->reply(ShareResult::Shared, targets[static_cast<size_t>(chosen_)].package);
  if (!err.empty()) {
    // The error takes the place of the preview text until the next share is shown; the choice
    // stays, so the user can retry, pick another target or cancel.
    if (Text* t = message_.get()) t->text = err;
  }
}

bool ShareSheetView::back_key() {
  LocalShareSheet* s = sheet();
  if (!s || !s->is_open()) return false;
  cancel();
  return true;
}

void ShareSheetView::cancel() {
  // Does nothing when no share is open, so calling it twice sends one reply once the first has
  // closed the share.
  if (LocalShareSheet* s = sheet(); s && s->is_open()) s->reply(ShareResult::NotShared);
}

}  // namespace engine
