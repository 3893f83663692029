#include "scenes/Scenes.h"

#include <string>

#include "platform/core/world.h"
#include "scenes/AdsObjects.h"
#include "scenes/GalleryScene.h"
#include "scenes/HomeScene.h"
#include "scenes/LearningScene.h"
#include "scenes/MainScene.h"
#include "scenes/Templates.h"
#include "scenes/UiKit.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "state/SaveNotice.h"

std::span<const SceneEntry> SceneTable() {
  static constexpr SceneEntry kScenes[] = {
      {"Home", BuildHome},
      {"Gallery", BuildGallery},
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

void AddSaveNotice(engine::World& world) {
  // Over the screens and the share sheet, under a full-screen ad; it never takes the pointer.
  engine::Object& canvas = ui::Canvas(world, "SaveNotice", 900);
  world.dont_destroy_on_load(&canvas);
  engine::Object& notice = ui::Anchored(ui::Element(canvas, "Notice", {0, -260}, {960, 130}), engine::kAnchorTop);
  notice.add_component<engine::CanvasGroup>().blocks_raycasts = false;
  engine::Object& pill = ui::Panel(notice, "Body", {0, 0}, {940, 120},
                                   {.color = {0.29f, 0.23f, 0.40f, 0.92f}, .radius = 60.0f, .takes_pointer = false});
  ui::Label(pill, "Text", SaveNotice::kText, {0, 0}, {880, 100}, {.size = 44, .color = glm::vec4(1.0f)});
  notice.add_component<SaveNotice>();
}
