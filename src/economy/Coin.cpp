#include "economy/Coin.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>

#include "ads/Ads_Script.h"
#include "ads/GoogleMobileAdsDemoScript.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/stored_date.h"
#include "platform/render/resources.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/services/links.h"
#include "platform/tween/panel_pop.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "social/MostUsedMethod.h"
#include "social/Sharing.h"
#include "sound/MusicManager.h"
#include "state/DesignEvent.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"
#include "state/Tags.h"

// The fallback is returned, not stored. With the default of 200, a first gain of 20 on an empty
// store writes 220.
int Coin::Balance(int fallback) { return GlobalValues::Prefs().get_int(PrefKeys::coinsValue, fallback); }

// With nothing stored the offers begin at index 1 of the list, not 0.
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
  // Polled every frame, so the add button follows the color panel without either side notifying
  // the other.
  if (engine::Button* add = CoinAddBtn.get()) add->interactable = !GlobalValues::IsColorPanel;
}

void Coin::SetCounter(int value) {
  if (engine::Text* t = coinText.get()) t->text = std::to_string(value);
}

// A balance after a gain or a spend stops at the ends of the int range instead of wrapping.
static int Saturated(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

void Coin::AddCoins(int amount, bool closePanel) {
  // The store first: a kill during the animation loses no coin.
  GlobalValues::Prefs().set_int(PrefKeys::coinsValue, Saturated(int64_t{Balance()} + amount));
  // The amount is not passed on: the routine takes the final figure from the store.
  start_routine(AddCoinsAnimation(closePanel));
}

void Coin::DeductCoins(int amount) {
  // The result may go below zero, since only the int range bounds it; whether the player can
  // afford the amount has to be settled before the call.
  GlobalValues::Prefs().set_int(PrefKeys::coinsValue, Saturated(int64_t{Balance()} - amount));
  // The handle is kept so that OnSceneLoaded can stop the count-down.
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
      // The bar sits at a corner of the screen, wherever that is on this window.
      const glm::vec3 target =
          coinImage ? engine::ui_world_position_at(copy, engine::ui_position(*coinImage)) : copy.position();
      tw.move(copy, target, {.duration = 0.6f, .ease = engine::Ease::Linear, .delay = 0.2f});
      tw.scale(copy, glm::vec3(1.0f),
               {.duration = 0.6f,
                .ease = engine::Ease::Linear,
                .delay = 0.2f,
                .on_complete = engine::TweenCall::to<&Coin::AfterCoinAnim>(this, &copy)});
    }
    co_await engine::wait_seconds(0.2);
  }
  SetCounter(Balance(0));
  if (closePanel) HideShopPanel();
}

// Counts down from the number on screen, because the store already holds the reduced balance when
// this starts.
engine::Routine Coin::DeductCoinsAnimation(int amount) {
  int start = 0;
  if (engine::Text* t = coinText.get()) {
    const std::string& s = t->text;
    auto r = std::from_chars(s.data(), s.data() + s.size(), start);
    // Text that is no number, or too large a one, falls back to the balance before the spend: 150
    // stored after spending 100 gives 250.
    if (r.ec != std::errc()) start = Saturated(int64_t{Balance(0)} + amount);
  }
  if (engine::Object* icon_obj = coinImage.get()) {
    world().tweens().scale(*icon_obj, glm::vec3(0.35f), {.duration = 1.5f, .ease = engine::Ease::Punch});
  }
  // One coin per frame: spending 3 from 250 shows 250, 249 and 248, and the store's 247 comes from
  // the line after the loop. An amount of zero or less skips the loop.
  for (int i = 0; i < amount; ++i) {
    SetCounter(Saturated(int64_t{start} - i));
    co_await engine::end_of_frame();
  }
  SetCounter(Balance(0));
}

void Coin::AfterCoinAnim(engine::Object* coin) {
  if (MusicManager* music = MusicManager::controller.get()) music->coinSound();
  if (coin) world().destroy(coin);
}

void Coin::HideCoins() {
  // Only the alpha changes. The object stays active, so its routines and its scene handler keep
  // working while the bar is invisible.
  if (auto* group = object().get_component<engine::CanvasGroup>()) group->alpha = 0.0f;
}

void Coin::ShowCoins() {
  if (auto* group = object().get_component<engine::CanvasGroup>()) group->alpha = 1.0f;
}

void Coin::OnSceneLoaded(const std::string&) {
  engine::Object* holder = coinAnimParent.get();
  if (holder) holder->set_active(false);
  SetCounter(Balance());
  // A count-down left running would go on writing its old numbers over the balance just shown.
  if (spendRoutine) stop_routine(spendRoutine);
  if (holder) {
    // Removes the flying coins from the last child down to child 1: with four children it takes 3,
    // 2 and 1. Going backwards keeps the remaining indices valid, and an empty holder ends the
    // loop at once.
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
  if (panel->active_self()) {
    HideShopPanel();
    return;
  }
  SendDesignEvent(world(), ":ShopPanelOpen");
  if (engine::Text* alert = alertText.get()) alert->object().set_local_scale(glm::vec3(0.0f));
  engine::pop_in(world(), *panel);
  ShowInviteIfDue(inviteBtn.get(), PrefKeys::InviteTime);
  ShowInviteIfDue(facebookInviteBtn.get(), PrefKeys::facebookInviteTime);
  if (engine::Object* model = PlayedModel(world())) model->set_active(false);
}

void Coin::ShowInviteIfDue(engine::Object* offer, const char* key) {
  if (!offer) return;
  // A stored time that does not read back counts as absent (logged once): the offer is due,
  // and the text stays as it is until the next reward writes a good one.
  const engine::DateTime now = world().now();
  // The default of two days ago makes an offer without a stored date due, as one day later is
  // still in the past. After a reward at 10:00 the offer returns at 10:00 the next day.
  const engine::DateTime last = engine::get_date(GlobalValues::Prefs(), key, now.add_days(-2));
  offer->set_active(last.add_days(1) <= now);
}

void Coin::HideShopPanel() {
  engine::Object* panel = shopPanel.get();
  if (!panel) return;
  // The toy comes back as soon as the shop starts to shrink.
  if (engine::Object* model = PlayedModel(world())) model->set_active(true);
  engine::pop_out(world(), *panel, {.to = 0.5f, .on_complete = engine::TweenCall::to<&Coin::deactivePanel>(this)});
}

void Coin::deactivePanel() {
  if (engine::Object* panel = shopPanel.get()) panel->set_active(false);
}

void Coin::WatchAd() {
  // The shop asks the ad client itself, not the facade and its pacing.
  Ads_Script* facade = Ads_Script::current.get();
  GoogleMobileAdsDemoScript* client = facade ? facade->ads.get() : nullptr;
  if (!client || !client->ShowRewardedVideoAd()) {
    ShowAlert("Ad Not Available");
    return;
  }
  // The client reports this video once: earned, or closed before its reward.
  GoogleMobileAdsDemoScript::VideoDone.add<&Coin::RewardEarned>(this);
}

void Coin::RewardEarned(bool isdone) {
  if (isdone) AddCoins(20, true);
  GoogleMobileAdsDemoScript::VideoDone.remove<&Coin::RewardEarned>(this);
}

void Coin::Invite() {
  ShareForReward(
      [self = engine::Ref<Coin>(this)] {
        if (Coin* c = self.get()) c->InviteReward();
      },
      false);
}

void Coin::facebookInvite() {
  ShareForReward(
      [self = engine::Ref<Coin>(this)] {
        if (Coin* c = self.get()) c->facebookInviteReward();
      },
      true);
}

void Coin::ShareForReward(std::function<void()> reward, bool isFB) {
  if (MusicManager* music = MusicManager::controller.get()) music->click();
  // The reward waits for the next confirmed share, whichever screen makes it.
  Sharing::AppShared = std::move(reward);
  if (Sharing* sharing = Sharing::sharing.get()) {
    sharing->ShareScreenshotWithText(icon, isFB);
  } else {
    world().log().error("shop: nothing in this scene shares");
  }
}

void Coin::InviteReward() { PayInvite(30, ":InviteFriend", PrefKeys::InviteTime, inviteBtn); }

void Coin::facebookInviteReward() {
  PayInvite(40, ":facebookInviteFriend", PrefKeys::facebookInviteTime, facebookInviteBtn);
}

void Coin::PayInvite(int coins, const char* event, const char* time_key, engine::Ref<engine::Object>& offer) {
  // The coins and the reward's time are one save, so a restart cannot pay the invite twice.
  engine::PrefStore::Transaction one_save(GlobalValues::Prefs());
  AddCoins(coins, true);
  SendDesignEvent(world(), event);
  engine::set_date(GlobalValues::Prefs(), time_key, world().now());
  if (engine::Object* button = offer.get()) button->set_active(false);
}

std::optional<std::string> Coin::OfferedApp() {
  const int index = downloadOfferIdentifier();
  const auto& apps = GlobalValues::appUrls;
  // Past the end every game of the list has been claimed; a negative index is not one we wrote.
  if (!apps || index < 0 || static_cast<size_t>(index) >= apps->size()) return std::nullopt;
  return (*apps)[static_cast<size_t>(index)];
}

std::string Coin::GameName(const std::string& identifier) {
  // The names of the studio's games come with the cross-promotion pictures.
  if (auto file = world().service<engine::Resources>()->resolve("games", ".tsv")) {
    std::ifstream in(*file);
    for (std::string line; std::getline(in, line);) {
      std::stringstream row(line);
      std::string position, name, id;
      if (std::getline(row, position, '\t') && std::getline(row, name, '\t') && std::getline(row, id, '\t') &&
          id == identifier) {
        return name;
      }
    }
  }
  const size_t dot = identifier.rfind('.');
  std::string name = dot == std::string::npos ? identifier : identifier.substr(dot + 1);
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

void Coin::CheckForClaim() {
  engine::Object* download = downloadBtn.get();
  engine::Object* offer = download ? download->parent() : nullptr;
  if (!offer || offerClaimed_) return;
  const std::optional<std::string> app = OfferedApp();
  if (!app) {
    // Every game has been claimed: nothing more to offer.
    offer->set_active(false);
    return;
  }
  offer->set_active(true);
  const int index = downloadOfferIdentifier();
  if (engine::Image* pic = downloadIcon.get()) {
    pic->sprite = world().service<engine::Resources>()->sprite("ads/" + std::to_string(index) + "Ad");
  }
  if (engine::Text* name = downloadName.get()) name->text = GameName(*app);
  const bool installed = MostUsedMethod::Instance(world()).isRequiredAppDownloaded(*app);
  if (engine::Object* claim = claimBtn.get()) claim->set_active(installed);
  download->set_active(!installed);
}

void Coin::downloadApp() {
  const std::optional<std::string> app = OfferedApp();
  if (!app) return;
  world().service<engine::Links>()->open("market://details?id=" + *app);
}

void Coin::claimReward() {
  // Only an offer on the list can be claimed, and only once a run.
  if (offerClaimed_ || !OfferedApp()) return;
  // The coins, the next offer and the claim's time are one save.
  engine::PrefStore::Transaction one_save(GlobalValues::Prefs());
  AddCoins(50, false);
  const int index = downloadOfferIdentifier();
  world().service<engine::Analytics>()->ad_event("Show", "OfferWall", "Number of Apps Downloaded",
                                                 std::to_string(index));
  setDownloadOfferIdentifier(index + 1);
  engine::set_date(GlobalValues::Prefs(), PrefKeys::downloadTime, world().now());
  offerClaimed_ = true;
  if (engine::Object* download = downloadBtn.get()) {
    if (engine::Object* offer = download->parent()) offer->set_active(false);
  }
}

void Coin::ShowAlert(const std::string& message) {
  engine::Text* alert = alertText.get();
  if (!alert) return;
  alert->text = message;
  alert->object().set_local_scale(glm::vec3(1.0f));
  // The message stays up for one second before HideAlert shrinks it to nothing.
  invoke(&Coin::HideAlert, 1.0);
}

void Coin::HideAlert() {
  if (engine::Text* alert = alertText.get()) alert->object().set_local_scale(glm::vec3(0.0f));
}
