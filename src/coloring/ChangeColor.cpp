/*
 * Recolors a model's parts from a bar of swatches. Initalize must run first: it copies the model's
 * default colors and lays out the bar. ColorSelection then picks a slot and opens the picker,
 * whose changes flow back through SetColor to both swatch and material until one of the closing
 * methods ends the edit. defaultIndex and Change_Color hold the part being edited, and
 * GlobalValues::IsColorPanel is set on selection and cleared on closing or destruction.
 */
#include "coloring/ChangeColor.h"

#include <charconv>
#include <string>

#include "coloring/ColorList.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/image.h"
#include "sound/MusicManager.h"
#include "state/GlobalValues.h"

namespace {

void Paint(engine::Object* o, glm::vec4 color) {
  if (!o) return;
  if (auto* img = o->get_component<engine::Image>()) img->color = color;
}

}  // namespace

void ChangeColor::Initalize(engine::Renderer* renderer) {
  Myrenderer = renderer;
  // Cleared before the null test, so without a renderer or a ColorList no slot is valid and
  // ColorSelection refuses each tap.
  defaultBaseColor.clear();
  if (!renderer) return;
  if (const auto* list = renderer->object().get_component<ColorList>()) defaultBaseColor = list->colors;
  engine::Object* bar = ColorButtons.get();
  if (!bar) return;
  size_t shown = 0;
  for (size_t i = 0; i < defaultBaseColor.size(); ++i) {
    engine::Object* swatch = bar->child(i + 1);
    if (!swatch) break;
    Paint(swatch, defaultBaseColor[i]);
    swatch->set_active(true);
    shown = i + 1;
  }
  // The row from the first child to the last swatch shown sits in the middle of the bar,
  // whatever the number of parts.
  if (engine::Object* first = bar->child(0); first && shown > 0) {
    // With the first child at x = -200 and the last shown swatch at 100, middle is -50 and every
    // child moves by +50, which puts the two ends at -150 and 150. Running it again with the same
    // parts shifts nothing, as middle is then 0.
    const float middle = (first->local_position().x + bar->child(shown)->local_position().x) * 0.5f;
    for (const auto& child : bar->children())
      child->set_local_position(child->local_position() - glm::vec3(middle, 0, 0));
  }
}

void ChangeColor::HideColorBtns() {
  if (engine::Object* bar = ColorButtons.get()) bar->set_active(false);
}

void ChangeColor::ColorSelection(engine::Object* swatch) {
  if (!swatch) return;
  // The swatch's name is its slot; a name that is not one, or a slot the model lacks, opens
  // nothing.
  const std::string& name = swatch->name();
  int slot = -1;
  const auto parsed = std::from_chars(name.data(), name.data() + name.size(), slot);
  // The whole name has to be a number: "2" is slot 2, while "2x" and an empty name are refused, as
  // is "3" on a model with three colors. The flag, the model and the panel are still untouched
  // when this returns.
  if (parsed.ec != std::errc() || parsed.ptr != name.data() + name.size() || slot < 0 ||
      static_cast<size_t>(slot) >= defaultBaseColor.size()) {
    world().log().error("ChangeColor: swatch \"" + name + "\" names no color part");
    return;
  }
  GlobalValues::IsColorPanel = true;
  click();
  defaultIndex = slot;
  const auto* img = swatch->get_component<engine::Image>();
  // The swatch carries the last color picked, so reopening a part starts from that color; the
  // default only serves a swatch without an image.
  myColor = img ? img->color : defaultBaseColor[static_cast<size_t>(slot)];
  Change_Color = swatch;
  showModel(false);
  if (engine::Object* panel = ColorPanel.get()) panel->set_active(true);
  if (engine::ColorPicker* p = picker()) {
    p->open({.reset_color = defaultBaseColor[static_cast<size_t>(slot)],
             .start_color = myColor,
             .on_change = [this](glm::vec4 c) { SetColor(c); },
             .on_final = [this](glm::vec4 c) { ColorFinished(c); },
             .alpha_editing = false});
  }
}

void ChangeColor::SetColor(glm::vec4 currentColor) {
  Paint(Change_Color.get(), currentColor);
  if (engine::Renderer* r = Myrenderer.get()) {
    if (engine::Material* m = r->material(static_cast<size_t>(defaultIndex))) m->color = currentColor;
  }
}

void ChangeColor::ColorFinished(glm::vec4 finishedColor) {
  world().log().debug("You chose the color " + RgbaHex(finishedColor));
}

// Writes no color itself: swatch and material already hold what SetColor last gave them.
void ChangeColor::DoneColorPanel() {
  GlobalValues::IsColorPanel = false;
  click();
  showModel(true);
  if (engine::Object* panel = ColorPanel.get()) panel->set_active(false);
  if (engine::ColorPicker* p = picker()) p->confirm();
}

void ChangeColor::CloseColorPanel() {
  GlobalValues::IsColorPanel = false;
  click();
  showModel(true);
  if (engine::Object* panel = ColorPanel.get()) panel->set_active(false);
  // With no defaults loaded, defaultIndex and the size are both 0, so the method ends here with
  // the panel closed and no color touched.
  if (static_cast<size_t>(defaultIndex) >= defaultBaseColor.size()) return;
  // Back to the part's default, not to the color it had when the panel opened.
  const glm::vec4 color = defaultBaseColor[static_cast<size_t>(defaultIndex)];
  if (engine::Renderer* r = Myrenderer.get()) {
    if (engine::Material* m = r->material(static_cast<size_t>(defaultIndex))) m->color = color;
  }
  Paint(Change_Color.get(), color);
  if (engine::ColorPicker* p = picker()) p->reset(color);
}

void ChangeColor::on_destroy() { GlobalValues::IsColorPanel = false; }

// Unlike DoneColorPanel and CloseColorPanel, this plays no click and does not call the picker.
void ChangeColor::offColorPanel() {
  GlobalValues::IsColorPanel = false;
  showModel(true);
  if (engine::Object* panel = ColorPanel.get()) panel->set_active(false);
}

void ChangeColor::setDefaultColor() {
  click();
  engine::Renderer* r = Myrenderer.get();
  if (!r) return;
  engine::Object* bar = ColorButtons.get();
  // The shorter list sets the limit: four materials with three defaults restore slots 0 to 2 and
  // leave slot 3 alone. The materials are restored even when the bar is gone.
  for (size_t i = 0; i < r->material_count() && i < defaultBaseColor.size(); ++i) {
    engine::Material* m = r->material(i);
    if (!m) continue;
    m->color = defaultBaseColor[i];
    if (bar) Paint(bar->child(i + 1), defaultBaseColor[i]);
  }
}

engine::ColorPicker* ChangeColor::picker() const {
  engine::Object* panel = ColorPanel.get();
  return panel ? panel->get_component_in_children<engine::ColorPicker>(true) : nullptr;
}

void ChangeColor::showModel(bool shown) {
  if (engine::Renderer* r = Myrenderer.get()) r->object().set_active(shown);
}

void ChangeColor::click() {
  if (MusicManager* music = MusicManager::controller.get()) music->click();
}
