// The play scene's color panel: the swatch bar of the model's color parts and the color dialog.
// Tapping a swatch hides the model and opens the panel on that part; every color picked
// recolors the part (its base slot, its bubbles and their rings share one material) and the
// swatch at once. Confirm keeps the last color, cancel puts the part back to its default, a
// plain close leaves everything as it is, and the reset control puts every part back. Nothing
// is stored: the next visit starts from the model's ColorList.
//
// It sits on the controller's object and publishes itself in `instance` when it wakes, before
// the controller (added after it) builds the model and calls Initalize.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class ColorPicker;
class Object;
class Renderer;
}  // namespace engine

class ChangeColor : public engine::Component {
 public:
  static inline engine::Ref<ChangeColor> instance;

  // Fields, in order. The swatch bar: child 0 is no swatch; child i + 1 is the swatch of
  // material slot i, named "i".
  engine::Ref<engine::Object> ColorButtons;
  // The panel that holds the color picker dialog.
  engine::Ref<engine::Object> ColorPanel;
  // The swatch's color when the panel was opened for it.
  glm::vec4 myColor{1.0f};
  engine::Ref<engine::Renderer> Myrenderer;

  void Initalize(engine::Renderer* renderer);
  void HideColorBtns();
  // Every swatch's tap, with the swatch itself.
  void ColorSelection(engine::Object* swatch);
  void DoneColorPanel();
  void CloseColorPanel();
  void offColorPanel();
  void setDefaultColor();

  int editedSlot() const { return defaultIndex; }
  const std::vector<glm::vec4>& defaults() const { return defaultBaseColor; }

 protected:
  void awake() override { instance = this; }
  // The panel goes with its scene, however the scene was left: the coin bar, which lives on,
  // must not keep its add button off for a panel that is gone.
  void on_destroy() override;

 private:
  void SetColor(glm::vec4 currentColor);
  void ColorFinished(glm::vec4 finishedColor);
  engine::ColorPicker* picker() const;
  void showModel(bool shown);
  void click();

  engine::Ref<engine::Object> Change_Color;
  int defaultIndex = 0;
  std::vector<glm::vec4> defaultBaseColor;
};
