#include "scenes/Templates.h"

#include "economy/Coin.h"
#include "gameplay/MusicManager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_cache.h"
#include "platform/core/world.h"
#include "platform/render/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/UiKit.h"

namespace {

// Pop voices in the pool: enough for a fast slide across a row of bubbles.
constexpr int kPopVoices = 8;

std::shared_ptr<const engine::AudioClip> Clip(engine::World& world, const char* name) {
  auto* res = world.service<engine::Resources>();
  auto* clips = world.service<engine::ClipCache>();
  if (!res || !clips) return nullptr;
  auto path = res->resolve(std::string("Sounds/") + name, ".wav");
  return path ? clips->get(*path, world.log()) : nullptr;
}

std::shared_ptr<engine::Sprite> Icon(engine::World& world, const std::string& name) {
  auto* res = world.service<engine::Resources>();
  return res ? res->sprite(name) : nullptr;
}

engine::Object& BuildMusic(engine::World& world, engine::Object* parent) {
  engine::Object& root = parent ? parent->create_child("Music") : world.create_object("Music");
  auto& music = root.add_component<MusicManager>();
  music.PanelSoundAudioClip = Clip(world, "panel");
  music.clickSoundAudioClip = Clip(world, "click");
  music.spinWheelAudioClip = Clip(world, "wheel");
  music.coinAudioClip = Clip(world, "coin");
  for (int i = 0; i < 8; ++i) music.popClips.push_back(Clip(world, ("pop" + std::to_string(i)).c_str()));

  auto& bg = root.create_child("backgroundSource").add_component<engine::AudioSource>();
  bg.set_clip(Clip(world, "music"));
  bg.set_loop(true);
  bg.set_volume(0.5f);
  bg.set_play_on_awake(true);
  music.backgroundSource = &bg;
  music.clickSource = &root.create_child("clickSource").add_component<engine::AudioSource>();
  for (int i = 0; i < kPopVoices; ++i) {
    music.popSource.emplace_back(&root.create_child("popSource").add_component<engine::AudioSource>());
  }
  auto& done = root.create_child("completionSource").add_component<engine::AudioSource>();
  done.set_clip(Clip(world, "complete"));
  done.set_volume(0.8f);
  music.completionSource = &done;
  return root;
}

engine::Object& BuildCoin(engine::World& world, engine::Object* parent) {
  // Its own canvas above every screen's, so the bar shows on all of them.
  engine::Object& root = parent ? parent->create_child("Coin") : ui::Canvas(world, "Coin", 10);
  root.add_component<engine::CanvasGroup>();
  auto& coin = root.add_component<Coin>();
  coin.icon = Icon(world, "UI/coin");

  engine::Object& bar = ui::Panel(root, "CoinBar", {300, 850}, {400, 120}, ui::kCream, 60);
  engine::Object& image = ui::Picture(bar, "coinImage", Icon(world, "UI/coin"), {-140, 0}, {96, 96});
  coin.coinImage = &image;
  engine::Object& text = ui::Label(bar, "coinText", "200", 60, {10, 0}, {200, 100}, ui::kInk);
  coin.coinText = text.get_component<engine::Text>();
  engine::Object& add = ui::IconButton(bar, "CoinAddBtn", Icon(world, "UI/plus"), {150, 0}, 88, ui::kMint);
  coin.CoinAddBtn = add.get_component<engine::Button>();
  add.get_component<engine::Button>()->on_click.add([&world] {
    if (MusicManager* m = MusicManager::controller.get()) m->click();
    if (Coin* c = Coin::Instance.get()) c->ShowShopPanel();
  });

  // Flying coins start from the middle of the screen and land on the bar's coin.
  engine::Object& holder = ui::Element(root, "coinAnimParent", {0, 0}, {10, 10});
  holder.set_active(false);
  engine::Object& templ = ui::Picture(holder, "coinTemplate", Icon(world, "UI/coin"), {0, 0}, {110, 110});
  templ.set_active(false);
  coin.coinAnimParent = &holder;
  return root;
}

}  // namespace

void RegisterTemplates(engine::World& world) {
  world.register_template("Music", BuildMusic);
  world.register_template("Coin", BuildCoin);
}
