#include "economy/Coin.h"

#include <charconv>

#include "gameplay/ModelFactory.h"
#include "gameplay/MusicManager.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/tween/panel_pop.h"
#include "platform/ui/text.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

int Coin::Balance(int fallback) { return GlobalValues::Prefs().get_int(PrefKeys::coinsValue, fallback); }

int Coin::downloadOfferIdentifier() { return GlobalValues::Prefs().get_int(PrefKeys::downloadOfferIdentifier, 1); }

void Coin::setDownloadOfferIdentifier(int value) {
  GlobalValues::Prefs().set_int(PrefKeys::downloadOfferIdentifier, value);
}

void Coin::start() {
  Instance = this;
  world().dont_destroy_on_load(&object());
  SetCounter(Balance());
  world().scene_loaded.add<&Coin::OnSceneLoaded>(this);
}

void Coin::update() {
  if (engine::Button* add = CoinAddBtn.get()) add->interactable = !GlobalValues::IsColorPanel;
}

void Coin::SetCounter(int value) {
  if (engine::Text* t = coinText.get()) t->text = std::to_string(value);
}

void Coin::AddCoins(int amount, bool closePanel) {
  // The store first: a kill during the animation loses no coin.
  GlobalValues::Prefs().set_int(PrefKeys::coinsValue, Balance() + amount);
  start_routine(AddCoinsAnimation(closePanel));
}

void Coin::DeductCoins(int amount) {
  GlobalValues::Prefs().set_int(PrefKeys::coinsValue, Balance() - amount);
  spendRoutine = start_routine(DeductCoinsAnimation(amount));
}

engine::Routine Coin::AddCoinsAnimation(bool closePanel) {
  engine::Object* holder = coinAnimParent.get();
  if (holder) holder->set_active(true);
  engine::Ref<engine::Object> templ(holder ? holder->child(0) : nullptr);
  for (int i = 0; i < 5; ++i) {
    holder = coinAnimParent.get();
    engine::Object* source = templ.get();
    if (holder && source) {
      engine::Object& copy = world().instantiate(*source, holder);
      copy.set_active(true);
      auto& tw = world().tweens();
      tw.scale(copy, glm::vec3(1.3f), {.duration = 0.2f, .ease = engine::Ease::Linear});
      const glm::vec3 target = coinImage ? coinImage->position() : copy.position();
      tw.move(copy, target, {.duration = 0.6f, .ease = engine::Ease::Linear, .delay = 0.2f});
      tw.scale(copy, glm::vec3(1.0f),
               {.duration = 0.6f, .ease = engine::Ease::Linear, .delay = 0.2f,
                .on_complete = engine::TweenCall::to<&Coin::AfterCoinAnim>(this, &copy)});
    }
    co_await engine::wait_seconds(0.2);
  }
  SetCounter(Balance(0));
  if (closePanel) HideShopPanel();
}

engine::Routine Coin::DeductCoinsAnimation(int amount) {
  int start = 0;
  if (engine::Text* t = coinText.get()) {
    const std::string& s = t->text;
    auto r = std::from_chars(s.data(), s.data() + s.size(), start);
    if (r.ec != std::errc()) start = Balance(0) + amount;
  }
  if (engine::Object* icon_obj = coinImage.get()) {
    world().tweens().scale(*icon_obj, glm::vec3(0.35f), {.duration = 1.5f, .ease = engine::Ease::Punch});
  }
  for (int i = 0; i < amount; ++i) {
    SetCounter(start - i);
    co_await engine::end_of_frame();
  }
  SetCounter(Balance(0));
}

void Coin::AfterCoinAnim(engine::Object* coin) {
  if (MusicManager* music = MusicManager::controller.get()) music->coinSound();
  if (coin) world().destroy(coin);
}

void Coin::HideCoins() {
  if (auto* group = object().get_component<engine::CanvasGroup>()) group->alpha = 0.0f;
}

void Coin::ShowCoins() {
  if (auto* group = object().get_component<engine::CanvasGroup>()) group->alpha = 1.0f;
}

void Coin::OnSceneLoaded(const std::string&) {
  engine::Object* holder = coinAnimParent.get();
  if (holder) holder->set_active(false);
  SetCounter(Balance());
  if (spendRoutine) stop_routine(spendRoutine);
  if (holder) {
    for (size_t i = holder->child_count(); i-- > 1;) world().destroy(holder->child(i));
  }
}

// The toy of the play scene, which the shop covers while it is open.
static engine::Object* PlayedModel(engine::World& world) {
  return world.active_scene() == "Main" ? world.find_with_tag(kPlayedModelTag) : nullptr;
}

void Coin::ShowShopPanel() {
  engine::Object* panel = shopPanel.get();
  if (!panel) return;
  if (MusicManager* music = MusicManager::controller.get()) music->panelSound();
  engine::pop_in(world(), *panel);
  if (engine::Object* model = PlayedModel(world())) model->set_active(false);
}

void Coin::HideShopPanel() {
  engine::Object* panel = shopPanel.get();
  if (!panel) return;
  // The toy comes back as soon as the shop starts to shrink.
  if (engine::Object* model = PlayedModel(world())) model->set_active(true);
  engine::pop_out(world(), *panel,
                  {.to = 0.5f, .on_complete = engine::TweenCall::to<&Coin::deactivePanel>(this)});
}

void Coin::deactivePanel() {
  if (engine::Object* panel = shopPanel.get()) panel->set_active(false);
}
