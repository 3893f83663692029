/*
 * Turns taps and slider drags into one current color and draws the dialog around it. awake()
 * builds the controls, or open() does if it comes first, and their callbacks go through
 * pick_swatch(), set_brightness(), set_alpha() or reset_to_default(). Those end in change(), which
 * stores the color, derives its HSV form and matching swatch, refreshes the controls through
 * show() and then, if asked, runs the change callback. RGBA in color_ is what callers receive;
 * hsv_ serves the brightness slider. Layout is computed once, from the box size at build time.
 */
#include "platform/ui/color_picker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/view_build.h"

namespace engine {

namespace {

constexpr glm::vec2 kDefaultSize{960.0f, 1040.0f};
constexpr float kMargin = 48.0f;
constexpr float kGap = 14.0f;
constexpr glm::vec4 kPanelColor{1.0f, 0.98f, 0.96f, 1.0f};
constexpr glm::vec4 kInkColor{0.29f, 0.25f, 0.36f, 1.0f};
constexpr glm::vec4 kAccentColor{0.55f, 0.45f, 0.85f, 1.0f};

using view::element;

// The tolerance is just above one 8-bit step (1/255 is about 0.0039), so a palette color stored in
// bytes and read back still finds its swatch.
bool near(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x < 0.004f && d.y < 0.004f && d.z < 0.004f;
}

// NaN and both infinities become 0, not the nearest bound; finite channels, alpha included, are
// clamped to 0..1.
glm::vec4 sanitize(glm::vec4 c) {
  for (int i = 0; i < 4; ++i) c[i] = std::isfinite(c[i]) ? std::clamp(c[i], 0.0f, 1.0f) : 0.0f;
  return c;
}

}  // namespace

glm::vec3 rgb_to_hsv(glm::vec3 rgb) {
  const float mx = std::max({rgb.r, rgb.g, rgb.b});
  const float mn = std::min({rgb.r, rgb.g, rgb.b});
  const float d = mx - mn;
  float h = 0.0f;
  if (d > 0.0f) {
    if (mx == rgb.r) {
      // fmod keeps the sign of its dividend, so a red leaning to blue comes out negative: {1, 0,
      // 0.5} gives -30, which the wrap below turns into 330.
      h = 60.0f * std::fmod((rgb.g - rgb.b) / d, 6.0f);
    } else if (mx == rgb.g) {
      h = 60.0f * ((rgb.b - rgb.r) / d + 2.0f);
    } else {
      h = 60.0f * ((rgb.r - rgb.g) / d + 4.0f);
    }
    if (h < 0.0f) h += 360.0f;
  }
  // Greys have no spread, so hue and saturation are both 0; black also needs the guard against
  // dividing by zero.
  return {h, mx > 0.0f ? d / mx : 0.0f, mx};
}

glm::vec3 hsv_to_rgb(glm::vec3 hsv) {
  // The second fmod brings negative hues into range: -30 becomes 330, sector 5.5. Hue 28 at full
  // saturation and value gives h = 0.467 and x = 0.467, so the color is {1, 0.467, 0}.
  const float h = std::fmod(std::fmod(hsv.x, 360.0f) + 360.0f, 360.0f) / 60.0f;
  const float s = std::clamp(hsv.y, 0.0f, 1.0f);
  const float v = std::clamp(hsv.z, 0.0f, 1.0f);
  const float c = v * s;
  const float x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f));
  glm::vec3 rgb(0.0f);
  switch (static_cast<int>(h) % 6) {
    case 0: rgb = {c, x, 0}; break;
    case 1: rgb = {x, c, 0}; break;
    case 2: rgb = {0, c, x}; break;
    case 3: rgb = {0, x, c}; break;
    case 4: rgb = {x, 0, c}; break;
    default: rgb = {c, 0, x}; break;
  }
  // Adds the same amount to each channel so that the largest equals v: saturation 0.55 at value 1
  // lifts all three by 0.45.
  return rgb + glm::vec3(v - c);
}

const std::vector<glm::vec3>& ColorPicker::palette() {
  static const std::vector<glm::vec3> colors = [] {
    // Columns of hue: red, orange, yellow, green, teal, sky, blue, violet, pink. Rows: full,
    // soft and pale tints, a deep shade, then greys from white to black.
    const float hues[kPaletteColumns] = {0, 28, 52, 120, 170, 200, 228, 275, 325};
    const glm::vec2 tints[] = {{1.0f, 1.0f}, {0.55f, 1.0f}, {0.25f, 1.0f}, {1.0f, 0.6f}};
    std::vector<glm::vec3> out;
    for (glm::vec2 t : tints) {
      for (float h : hues) out.push_back(hsv_to_rgb({h, t.x, t.y}));
    }
    // Nine greys in steps of 1/8 complete 45 colors. build() derives its row count by dividing by
    // kPaletteColumns, so each row must stay full.
    for (int i = 0; i < kPaletteColumns; ++i)
      out.push_back(glm::vec3(1.0f - static_cast<float>(i) / (kPaletteColumns - 1)));
    return out;
  }();
  return colors;
}

// hsv_, chosen_ and the control references keep their defaults. The empty swatches_ is how build()
// recognises a copy whose child dialog belongs to the original.
ColorPicker::ColorPicker(const ColorPicker& other) : Cloneable<ColorPicker>(other), color_(other.color_) {
  options_.reset_color = other.options_.reset_color;
  options_.start_color = other.options_.start_color;
  options_.alpha_editing = other.options_.alpha_editing;
}

void ColorPicker::awake() { build(); }

void ColorPicker::build() {
  Object& self = object();
  if (Object* old = self.find_child("Dialog")) {
    if (!swatches_.empty()) return;
    // A copy of a picker brings the controls of the original, bound to the original: replace.
    old->set_name("Dialog (replaced)");
    // The old dialog is renamed and hidden first, so the new one can take its name and place
    // without depending on when destroy() removes it.
    old->set_active(false);
    world().destroy(old);
  }
  if (!self.get_component<UiRect>()) self.add_component<UiRect>(kDefaultSize);
  const auto& rect = *self.get_component<UiRect>();
  const glm::vec2 size = rect.size;
  Object& dialog = element(self, "Dialog", rect.local_center(), size);
  auto& bg = dialog.add_component<Image>();
  bg.color = kPanelColor;
  bg.shape = ImageShape::RoundedRect;
  bg.corner_radius = 44.0f;
  bg.shadow = {.color = {0.2f, 0.1f, 0.3f, 0.25f}, .offset = {0.0f, -12.0f}, .softness = 36.0f};

  const float inner = size.x - 2.0f * kMargin;
  // y is a cursor moving down from the top margin, measured from the dialog's centre. At the
  // default size it starts at 472, the 96-pixel cells make a grid 480 high, and the sliders start
  // from -56.
  float y = size.y * 0.5f - kMargin;

  // The palette grid.
  const auto& colors = palette();
  const int rows = static_cast<int>(colors.size()) / kPaletteColumns;
  const float cell = inner / kPaletteColumns;
  Object& grid = element(dialog, "Palette", {0.0f, y - cell * rows * 0.5f}, {inner, cell * rows});
  swatches_.clear();
  for (size_t i = 0; i < colors.size(); ++i) {
    const int col = static_cast<int>(i) % kPaletteColumns;
    const int row = static_cast<int>(i) / kPaletteColumns;
    const glm::vec2 at(-inner * 0.5f + cell * (col + 0.5f), cell * rows * 0.5f - cell * (row + 0.5f));
    Object& sw = element(grid, std::to_string(i).c_str(), at, glm::vec2(cell - kGap));
    auto& img = sw.add_component<Image>();
    img.color = glm::vec4(colors[i], 1.0f);
    img.shape = ImageShape::RoundedRect;
    img.corner_radius = 18.0f;
    // Only the white swatch passes this test, as the pale tints have a channel at 0.75 and the
    // next grey is 0.875; the outline sets it off from the near-white panel.
    if (colors[i].r > 0.95f && colors[i].g > 0.95f && colors[i].b > 0.95f) {
      img.outline = {.color = {0.85f, 0.83f, 0.88f, 1.0f}, .width = 3.0f};
    }
    sw.add_component<Button>().on_click.add(this, [this, i] { pick_swatch(i); });
    swatches_.emplace_back(&sw);
  }
  // The ring is a sibling of the swatches, so show() can copy a swatch's local position directly.
  // At 98 pixels with a 7-pixel outline drawn inside, it just clears the 82-pixel swatch, and it
  // lets touches through to it.
  Object& marker = element(grid, "Marker", {0.0f, 0.0f}, glm::vec2(cell + 2.0f));
  auto& ring = marker.add_component<Image>();
  ring.color = glm::vec4(0.0f);
  ring.shape = ImageShape::RoundedRect;
  ring.corner_radius = 24.0f;
  ring.outline = {.color = kInkColor, .width = 7.0f};
  ring.raycast_target = false;
  marker_ = &marker;
  y -= cell * rows + kMargin;

  // Brightness, and alpha when it may be edited.
  auto slider = [&](const char* name, void (ColorPicker::*op)(float)) -> Slider& {
    Object& o = element(dialog, name, {0.0f, y - 40.0f}, {inner, 80.0f});
    auto& s = o.add_component<Slider>();
    s.fill_color = kAccentColor;
    s.on_value_changed.add(this, [this, op](float v) { (this->*op)(v); });
    y -= 80.0f + kGap * 2.0f;
    return s;
  };
  brightness_ = &slider("Brightness", &ColorPicker::set_brightness);
  Slider& alpha = slider("Alpha", &ColorPicker::set_alpha);
  alpha_ = &alpha;
  // The alpha slider is built even when hidden, so open() can switch it on later without a new
  // layout.
  alpha.object().set_active(options_.alpha_editing);

  // The chosen color beside the reset color, which also resets on a tap.
  const float swatch = std::min(150.0f, std::max(y + size.y * 0.5f - kMargin, 60.0f));
  const float row_y = -size.y * 0.5f + kMargin + swatch * 0.5f;
  Object& reset_swatch = element(dialog, "ResetColor", {-inner * 0.5f + swatch * 0.5f, row_y}, glm::vec2(swatch));
  auto& reset_img = reset_swatch.add_component<Image>();
  reset_img.shape = ImageShape::Circle;
  reset_img.outline = {.color = {1.0f, 1.0f, 1.0f, 1.0f}, .width = 6.0f};
  reset_img.shadow = {.color = {0.0f, 0.0f, 0.0f, 0.18f}, .offset = {0.0f, -5.0f}, .softness = 10.0f};
  reset_swatch.add_component<Button>().on_click.add(this, [this] { reset_to_default(); });
  reset_preview_ = &reset_swatch;

  Object& reset_button = element(dialog, "Reset", {-inner * 0.5f + swatch + 150.0f, row_y}, {240.0f, 100.0f});
  auto& reset_bg = reset_button.add_component<Image>();
  reset_bg.shape = ImageShape::Pill;
  reset_bg.color = glm::vec4(0.93f, 0.91f, 0.97f, 1.0f);
  reset_button.add_component<Button>().on_click.add(this, [this] { reset_to_default(); });
  Object& label = element(reset_button, "Label", {0.0f, 0.0f}, {240.0f, 100.0f});
  auto& text = label.add_component<Text>("Reset", 44.0f);
  text.color = kInkColor;
  text.bold = true;

  // The preview takes the width left by the reset swatch and button: 864 - 150 - 300 - 14 = 400 at
  // the default size.
  const float preview_w = std::max(inner - swatch - 300.0f - kGap, 80.0f);
  Object& preview = element(dialog, "Preview", {inner * 0.5f - preview_w * 0.5f, row_y}, {preview_w, swatch});
  auto& preview_img = preview.add_component<Image>();
  preview_img.shape = ImageShape::RoundedRect;
  preview_img.corner_radius = 32.0f;
  preview_img.outline = {.color = {1.0f, 1.0f, 1.0f, 1.0f}, .width = 6.0f};
  preview_img.shadow = {.color = {0.0f, 0.0f, 0.0f, 0.18f}, .offset = {0.0f, -5.0f}, .softness = 10.0f};
  preview_img.raycast_target = false;
  preview_ = &preview;

  show();
}

void ColorPicker::open(ColorPickerOptions options) {
  options.reset_color = sanitize(options.reset_color);
  options.start_color = sanitize(options.start_color);
  // The options must be stored before change(), because show() reads the reset color from them.
  options_ = std::move(options);
  if (swatches_.empty()) build();
  if (Slider* a = alpha_.get()) a->object().set_active(options_.alpha_editing);
  change(options_.start_color, false);
}

void ColorPicker::reset(glm::vec4 color) { change(sanitize(color), false); }

void ColorPicker::confirm() {
  if (options_.on_final) options_.on_final(color_);
}

// Keeps the present alpha, since palette colors carry none; an index past the end is ignored.
void ColorPicker::pick_swatch(size_t index) {
  const auto& colors = palette();
  if (index >= colors.size()) return;
  change(glm::vec4(colors[index], color_.a), true);
}

// change() recomputes hsv_ from RGB, and at brightness 0 that loses hue and saturation. Putting
// the saved values back lets violet dragged to black return as violet. The marker follows too:
// full violet, swatch 7, taken to 0.6 matches the deep shade at 34.
void ColorPicker::set_brightness(float value) {
  if (!std::isfinite(value)) return;
  glm::vec3 hsv = hsv_;
  hsv.z = std::clamp(value, 0.0f, 1.0f);
  const glm::vec3 keep_hue = hsv;
  change(glm::vec4(hsv_to_rgb(hsv), color_.a), true);
  // Black and greys have no hue of their own: keep the one the player chose.
  hsv_ = keep_hue;
}

void ColorPicker::set_alpha(float value) {
  if (!options_.alpha_editing || !std::isfinite(value)) return;
  change(glm::vec4(glm::vec3(color_), std::clamp(value, 0.0f, 1.0f)), true);
}

void ColorPicker::reset_to_default() { change(options_.reset_color, true); }

// Expects finite channels in 0..1, which its callers ensure. The callback comes last, so it finds
// color() and chosen_swatch() already up to date.
void ColorPicker::change(glm::vec4 color, bool notify) {
  color_ = color;
  hsv_ = rgb_to_hsv(glm::vec3(color));
  chosen_ = -1;
  const auto& colors = palette();
  for (size_t i = 0; i < colors.size(); ++i) {
    if (near(colors[i], glm::vec3(color))) {
      chosen_ = static_cast<int>(i);
      break;
    }
  }
  show();
  if (notify && options_.on_change) options_.on_change(color_);
}

// Each reference is checked because reset() may run before the controls exist. The sliders are set
// without notifying, as their callbacks would otherwise re-enter change(). A color outside the
// palette hides the marker.
void ColorPicker::show() {
  if (Object* p = preview_.get()) {
    if (auto* img = p->get_component<Image>()) img->color = color_;
  }
  if (Object* r = reset_preview_.get()) {
    if (auto* img = r->get_component<Image>()) img->color = options_.reset_color;
  }
  if (Slider* b = brightness_.get()) b->set_value_without_notify(hsv_.z);
  if (Slider* a = alpha_.get()) a->set_value_without_notify(color_.a);
  if (Object* m = marker_.get()) {
    Object* target = chosen_ >= 0 && static_cast<size_t>(chosen_) < swatches_.size()
                         ? swatches_[static_cast<size_t>(chosen_)].get()
                         : nullptr;
    m->set_active(target != nullptr);
    if (target) m->set_local_position(target->local_position());
  }
}

}  // namespace engine
