#include "scenes/SettingsMenu.h"

#include "home/Main.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "scenes/UiKit.h"

namespace {

constexpr float kGear = 132.0f;
constexpr float kIcon = 116.0f;

// A round toggle whose first child is its icon; the component swaps the icon's sprite.
engine::Toggle& IconToggle(engine::Object& list, const std::string& name, float y, glm::vec4 color) {
  engine::Object& o =
      ui::Disc(list, name, {0, y}, kIcon, {.color = color, .shadow = ui::shadow::kToggle, .takes_pointer = true})
          .object();
  ui::Picture(o, "Icon", nullptr, {0, 0}, glm::vec2(kIcon * 0.56f));
  o.set_local_scale(glm::vec3(0.0f));
  return o.add_component<engine::Toggle>();
}

}  // namespace

engine::Object& BuildSettingsMenu(engine::World& world, engine::Object& canvas, glm::vec2 gear_pos, glm::vec2 anchor) {
  // The root sits where the gear does; the list hangs below it.
  engine::Object& root = ui::Anchored(ui::Element(canvas, "SettingsMenu", gear_pos, glm::vec2(kGear)), anchor);
  auto& menu = root.add_component<Main>();
  menu.musicOn = ui::Icon(world, "UI/music");
  menu.musicOff = ui::Icon(world, "UI/music_off");
  menu.soundOn = ui::Icon(world, "UI/sound");
  menu.soundOff = ui::Icon(world, "UI/sound_off");
  menu.VibrationOn = ui::Icon(world, "UI/vibration");
  menu.VibrationOff = ui::Icon(world, "UI/vibration_off");

  // Behind the list, over the whole screen from wherever the gear is, and clear: a tap beside
  // the list folds it.
  engine::Object& beside = ui::Element(root, "backgroundSettingButton", {0, 0}, engine::kCanvasReference * 3.0f);
  beside.add_component<engine::Image>().color = glm::vec4(0.0f);
  beside.add_component<engine::Button>();
  ui::OnClick<&Main::closeSettingPanel>(beside, menu);
  beside.set_active(false);
  menu.backgroundSettingButton = &beside;

  engine::Object& gear = ui::IconButton(root, "toggleDropDownIcons", ui::Icon(world, "UI/settings"), {0, 0}, kGear);
  // The list stands on a card of its own, so its icons read over whatever they unfold across.
  constexpr float kPitch = kIcon * 1.15f;
  constexpr float kPad = 16.0f;
  engine::Object& list =
      ui::Panel(root, "iconList", {0, -(kGear * 0.5f + 40.0f + kIcon * 1.5f)},
                {kIcon + 2.0f * kPad, 2.0f * kPitch + kIcon + 2.0f * kPad}, {.radius = kIcon * 0.5f + kPad});
  menu.musicBtn = &IconToggle(list, "musicBtn", kPitch, ui::kPink);
  menu.soundBtn = &IconToggle(list, "soundBtn", 0.0f, ui::kLilac);
  menu.vibrationBtn = &IconToggle(list, "vibrationBtn", -kPitch, ui::kMint);
  list.set_active(false);
  menu.iconList = &list;
  ui::OnClick(gear, menu, [&menu, &list] { menu.toggleDropDownIcons(&list); });
  return root;
}
