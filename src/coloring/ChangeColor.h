// The play scene's color panel: the swatch bar of the model's color parts and the color dialog.
// It publishes itself in `instance` when it wakes; until a scene carries it, the play scene's
// calls to it do nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Object;
class Renderer;
}  // namespace engine

class ChangeColor : public engine::Component {
 public:
  static inline engine::Ref<ChangeColor> instance;

  // The swatch bar.
  engine::Ref<engine::Object> colorBtns;
  // The base renderer of the model whose parts the panel recolors.
  engine::Ref<engine::Renderer> modelRenderer;

  void HideColorBtns();
  void Initalize(engine::Renderer* renderer);

 protected:
  void awake() override { instance = this; }
};
