/*
 * Holds the scenes in one table and derives the rest from it: the name list, the name check and
 * the registration all walk SceneTable(), so a new row reaches each of them. The save notice
 * stands apart, on a canvas that outlives scene loads.
 */
#include "scenes/Scenes.h"

#include <string>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "scenes/AdsObjects.h"
#include "scenes/GalleryScene.h"
#include "scenes/HomeScene.h"
#include "scenes/LearningScene.h"
#include "scenes/MainScene.h"
#include "scenes/Templates.h"
#include "scenes/UiKit.h"
#include "state/SaveNotice.h"

std::span<const SceneEntry> SceneTable() {
  // Static because the returned span only points at the rows; an ordinary local array would be
  // gone after the return.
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
    // With four rows, i = 1 and 2 add a comma and i = 3 adds " or ": "Home, Gallery, Main or
    // Learning".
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
  engine::Object& notice =
      ui::Anchored(ui::Notice(canvas, "Notice", {0, -260}, 940, 44, SaveNotice::kText), engine::kAnchorTop);
  notice.add_component<SaveNotice>();
}
