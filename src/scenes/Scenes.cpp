#include "scenes/Scenes.h"

#include <string>

#include "home/RunSetup.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "scenes/AdsObjects.h"
#include "scenes/HomeScene.h"
#include "scenes/LearningScene.h"
#include "scenes/MainScene.h"
#include "scenes/SettingsMenu.h"
#include "scenes/Templates.h"
#include "scenes/UiKit.h"
#include "state/GlobalValues.h"

namespace {

// Until the gallery screen arrives, it is a picker: a card per category that opens a toy of it
// at random, with the settings drop-down in its top bar and a back button to the menu. It runs
// the run's one-time set-up as the menu does, for a start straight into it.
class ToyPicker : public engine::Cloneable<ToyPicker> {
 public:
  void Back() { world().load_scene("Home"); }
  void Open(int category) {
    GlobalValues::currentCategory = category;
    GlobalValues::currentModel = world().random().range(0, GlobalValues::totalModels[category]);
    world().load_scene("Main");
  }

 protected:
  void start() override { SetUpRun(world()); }
  void update() override {
    if (auto* input = engine::InputSystem::of(world()); input && input->back_pressed_this_frame()) Back();
  }
};

std::shared_ptr<engine::Sprite> res_icon(engine::World& world, const std::string& name) {
  auto* res = world.service<engine::Resources>();
  return res ? res->sprite(name) : nullptr;
}

void BuildPicker(engine::World& world) {
  AddAdsObject(world);
  engine::Object& holder = world.create_object("ToyPicker");
  ToyPicker& picker = holder.add_component<ToyPicker>();
  engine::Object& canvas = ui::Canvas(world, "Canvas");
  ui::Anchored(ui::IconButton(canvas, "Back", res_icon(world, "UI/back"), {120, -130}, 132), engine::kAnchorTopLeft)
      .get_component<engine::Button>()
      ->on_click.add<&ToyPicker::Back>(&picker);
  // The gallery screen that replaces this picker puts the same drop-down in its top bar.
  BuildSettingsMenu(world, canvas, {270, -130}, engine::kAnchorTopLeft);
  ui::Label(canvas, "Title", "Poptoy", 150, {0, 620}, {900, 200});
  ui::Label(canvas, "Subtitle", "Pick a box of toys", 56, {0, 480}, {900, 90}, ui::kInk, false);
  auto* res = world.service<engine::Resources>();
  for (int k = 0; k < GlobalValues::kCategoryCount; ++k) {
    // Three to a row; the last card sits alone in the middle.
    const float x = k == 6 ? 0.0f : -340.0f + 340.0f * static_cast<float>(k % 3);
    const glm::vec2 at{x, 190.0f - 360.0f * static_cast<float>(k / 3)};
    engine::Object& card = ui::Element(canvas, "Category", at, {320, 320});
    card.add_component<engine::Image>().color = glm::vec4(0.0f);  // takes the touch
    card.add_component<engine::Button>().on_click.add([&picker, k] { picker.Open(k); });
    ui::Picture(card, "Picture", res ? res->sprite("Category/" + std::to_string(k)) : nullptr, {0, 0}, {320, 320});
  }
}

}  // namespace

std::span<const SceneEntry> SceneTable() {
  static constexpr SceneEntry kScenes[] = {
      {"Home", BuildHome},
      {"Gallery", BuildPicker},
      {"Main", BuildMain},
      {"Learning", BuildLearning},
  };
  return kScenes;
}

std::string SceneNameList() {
  const auto table = SceneTable();
  std::string out;
  for (size_t i = 0; i < table.size(); ++i) {
    if (i > 0) out += i + 1 == table.size() ? " or " : ", ";
    out += table[i].name;
  }
  return out;
}

bool IsSceneName(const std::string& name) {
  for (const SceneEntry& e : SceneTable()) {
    if (name == e.name) return true;
  }
  return false;
}

void RegisterScenes(engine::World& world) {
  RegisterTemplates(world);
  RegisterAdsTemplate(world);
  for (const SceneEntry& e : SceneTable()) world.register_scene(e.name, e.build);
}
