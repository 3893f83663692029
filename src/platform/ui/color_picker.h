// The color picker dialog: a palette grid of hues and tints, a brightness slider, a preview
// of the chosen color beside the reset color, and a Reset button. It builds these controls
// under its own object when it wakes. Opening it sets the reset color, the starting color and
// the two callbacks: the change callback hears every color the player picks, the final-choice
// callback hears the color that confirm() settles on. With alpha editing off the color keeps
// the starting color's alpha.
//
//   auto& picker = panel.create_child("ColorPicker").add_component<engine::ColorPicker>();
//   picker.open({.reset_color = defaults[i], .start_color = swatch_color,
//                .on_change = [this](glm::vec4 c) { SetColor(c); },
//                .on_final = [this](glm::vec4 c) { ColorFinished(c); }});
//   picker.confirm();             // the panel's confirm button
//   picker.reset(defaults[i]);    // the panel's cancel: back to a given color, nobody told
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class Object;
class Slider;

struct ColorPickerOptions {
  glm::vec4 reset_color{1.0f};
  glm::vec4 start_color{1.0f};
  std::function<void(glm::vec4)> on_change;
  std::function<void(glm::vec4)> on_final;
  bool alpha_editing = false;
};

class ColorPicker : public Cloneable<ColorPicker> {
 public:
  ColorPicker() = default;
  // A copy takes no callbacks and builds its own controls.
  ColorPicker(const ColorPicker& other);

  void open(ColorPickerOptions options);
  // Sets the color without telling the change callback.
  void reset(glm::vec4 color);
  // Tells the final-choice callback the present color.
  void confirm();
  glm::vec4 color() const { return color_; }
  glm::vec4 reset_color() const { return options_.reset_color; }

  // What the dialog's own controls do; each tells the change callback.
  void pick_swatch(size_t index);
  void set_brightness(float value);
  void set_alpha(float value);
  void reset_to_default();

  // The palette, one color per grid cell, row by row from the top.
  static const std::vector<glm::vec3>& palette();
  static constexpr int kPaletteColumns = 9;
  // The index of the swatch that shows the present color, or -1.
  int chosen_swatch() const { return chosen_; }

 protected:
  void awake() override;

 private:
  void build();
  void change(glm::vec4 color, bool notify);
  void show();

  ColorPickerOptions options_;
  glm::vec4 color_{1.0f};
  glm::vec3 hsv_{0.0f, 0.0f, 1.0f};
  int chosen_ = -1;
  Ref<Object> preview_;
  Ref<Object> reset_preview_;
  Ref<Object> marker_;
  Ref<Slider> brightness_;
  Ref<Slider> alpha_;
  std::vector<Ref<Object>> swatches_;
};

// Color helpers of the picker, in 0..1: hue in degrees 0..360.
glm::vec3 rgb_to_hsv(glm::vec3 rgb);
glm::vec3 hsv_to_rgb(glm::vec3 hsv);

}  // namespace engine
