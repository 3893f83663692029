#include "coloring/ChangeColor.h"

#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"

void ChangeColor::HideColorBtns() {
  if (engine::Object* bar = colorBtns.get()) bar->set_active(false);
}

void ChangeColor::Initalize(engine::Renderer* renderer) { modelRenderer = renderer; }
