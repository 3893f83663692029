#include "home/Home.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ads/Ads_Script.h"
#include "economy/Coin.h"
#include "economy/DailyReward.h"
#include "home/RunSetup.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/stored_date.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/services/links.h"
#include "platform/tween/panel_pop.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "social/MostUsedMethod.h"
#include "social/Sharing.h"
#include "sound/MusicManager.h"
#include "state/CrossPromotion.h"
#include "state/DesignEvent.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"
#include "state/Tags.h"

namespace {

constexpr int64_t kDay = 86400;
// Used both when start restores the cooldown and when OnWheelStop begins one, so the two agree on
// its length.
constexpr int64_t kSpinCooldown = 6 * 3600;
constexpr int kDailyCoins = 20;

MusicManager* Music() { return MusicManager::controller.get(); }
void Click() {
  if (MusicManager* m = Music()) m->click();
}
void PanelSound() {
  if (MusicManager* m = Music()) m->panelSound();
}

// Accepts null, so callers can pass a missing reference or the result of FirstChild unchecked.
void SetShown(engine::Object* o, bool shown) {
  if (o) o->set_active(shown);
}
engine::Object* FirstChild(engine::Button* b) { return b ? b->object().child(0) : nullptr; }
// Tests the whole hierarchy: a panel that is active itself but sits under a hidden parent does not
// count as shown.
bool Shown(const engine::Ref<engine::Object>& o) { return o && o->active_in_hierarchy(); }

// What a countdown shows: the whole seconds left. The wall clock reads whole seconds, so the
// present one has already begun: a reward due a day after this very second is 23:59:59 away.
std::string Countdown(engine::DateTime due, engine::DateTime now) {
  return Home::CountdownText(due.seconds() - now.seconds() - 1);
}

}  // namespace

void Home::adsInitlization() { CrossPromotion::adsInitlization(); }

// Right after a claim the span is 86400 seconds, which formats as "1.00:00:00" and is cut to
// "1.00:00:"; one second later it reads "23:59:59".
std::string Home::CountdownText(int64_t seconds) {
  // The span's standard text form: [-][d.]hh:mm:ss, whole seconds carry no fraction.
  const bool negative = seconds < 0;
  // Negating in unsigned arithmetic keeps the most negative int64_t well defined, where a plain
  // minus would overflow.
  const uint64_t s = negative ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
  const uint64_t days = s / kDay;
  char buf[48];
  const int h = static_cast<int>(s % kDay / 3600), m = static_cast<int>(s % 3600 / 60), sec = static_cast<int>(s % 60);
  if (days > 0) {
    std::snprintf(buf, sizeof buf, "%s%llu.%02d:%02d:%02d", negative ? "-" : "", static_cast<unsigned long long>(days),
                  h, m, sec);
  } else {
    std::snprintf(buf, sizeof buf, "%s%02d:%02d:%02d", negative ? "-" : "", h, m, sec);
  }
  return std::string(buf).substr(0, 8);
}

int Home::PrizeIndex(float rotation, int prizeAngle, int prizes) {
  // Segment i sits i steps clockwise from the pointer when the wheel stands at 0, and a turn
  // runs counterclockwise: a wheel that has turned k steps in all shows segment k mod n. A wheel
  // left between two segments pays the nearer one.
  const long steps = std::lround(rotation / static_cast<float>(prizeAngle));
  return static_cast<int>((steps % prizes + prizes) % prizes);
}

void Home::awake() {
  world().service<engine::Analytics>()->initialize();
  GlobalValues::appUrls.emplace();
  adsInitlization();

  engine::PrefStore& prefs = GlobalValues::Prefs();
  const std::string& version = world().service<engine::AppInfo>()->version;
  if (prefs.get_text(PrefKeys::GameVersion, "1.0") != version) {
    engine::PrefStore::Transaction one_save(prefs);
    for (int k = 0; k < GlobalValues::totalModels[6]; ++k) prefs.set_int(PrefKeys::NewModel(6, k), 1);
    prefs.set_text(PrefKeys::GameVersion, version);
  }
}

void Home::start() {
  SetUpRun(world(), musicPrefab, CoinPrefab);

  // The switches take their stored state before anyone listens, so setting them plays and
  // writes nothing.
  engine::PrefStore& prefs = GlobalValues::Prefs();
  if (engine::Toggle* t = music.get()) t->set_is_on(prefs.get_int(PrefKeys::IsMusicOn, 0) == 1);
  if (engine::Toggle* t = sound.get()) t->set_is_on(prefs.get_int(PrefKeys::IsSoundOn, 1) == 1);
  if (engine::Toggle* t = vibration.get()) t->set_is_on(GlobalValues::IsVibrationOn());
  if (engine::Toggle* t = music.get()) t->on_value_changed.add(this, [this](bool) { musicController(); });
  if (engine::Toggle* t = sound.get()) t->on_value_changed.add(this, [this](bool) { soundController(); });
  if (engine::Toggle* t = vibration.get()) t->on_value_changed.add(this, [this](bool) { vibrationController(); });

  world().service<engine::InputSystem>()->set_multi_touch(false);

  const engine::DateTime now = world().now();
  nextRewardTime = engine::get_date(prefs, prefLasRewardTime, now.add_days(-2)).add_seconds(kDay);
  currentRewardTime = now;
  nextSpinTime = engine::get_date(prefs, prefLasSpinDate, now.add_days(-2)).add_seconds(kSpinCooldown);
  currentSpinTime = now;

  if (engine::Object* shop = world().find_with_tag(kShopPanelTag)) shopPanel = shop->child(0);
  if (GlobalValues::removeAds() == 1) {
    if (engine::Button* b = removeAdBtn.get()) b->interactable = false;
  }
}

void Home::update() {
  Tick();
  if (!world().service<engine::InputSystem>()->back_pressed_this_frame()) return;
  if (Shown(shopPanel)) {
    if (Coin* coin = Coin::Instance.get()) coin->HideShopPanel();
  } else if (Shown(settingPanel)) {
    closepanel(settingPanel.get());
  } else if (Shown(spinWheelPanel)) {
    closeSpinWheelPanel();
  } else if (Shown(claimRewardPanel)) {
    closepanel(claimRewardPanel.get());
  } else if (Shown(calendarPanel)) {
    closepanel(calendarPanel.get());
  } else if (!Shown(exitPanel)) {
    openepanel(exitPanel.get());
  }
}

void Home::Tick() {
  // A countdown that reaches its end in this frame shows the reward as due at once, rather
  // than a last "00:00:00" or, after a jump of the clock, a negative span.
  const engine::DateTime now = world().now();
  if (currentRewardTime < nextRewardTime) {
    currentRewardTime = now;
    const bool waiting = now < nextRewardTime;
    if (engine::Text* t = rewardTimeTxt.get()) t->text = waiting ? Countdown(nextRewardTime, now) : "";
    // The end of the countdown on an open menu makes the reward available, as a restart would.
    if (engine::Button* b = dailyRewardBtn.get()) b->interactable = !waiting;
    SetShown(FirstChild(dailyRewardBtn.get()), !waiting);
  }

  bool waiting = false;
  if (currentSpinTime < nextSpinTime) {
    currentSpinTime = now;
    waiting = now < nextSpinTime;
  }
  if (engine::Text* t = spinTimeTxt.get()) t->text = waiting ? Countdown(nextSpinTime, now) : "";
  if (engine::Button* b = spinWheelPanelBtn.get()) b->interactable = !waiting;
  SetShown(FirstChild(spinWheelPanelBtn.get()), !waiting);
  if (engine::Button* b = spinWheelBtn.get()) b->interactable = !waiting && !spinning_;

  if (engine::Object* mark = calendarMark.get()) {
    const DailyReward* calendar = calendarPanel ? calendarPanel->get_component<DailyReward>() : nullptr;
    mark->set_active(calendar && calendar->DayToClaim());
  }
}

void Home::Play() {
  Click();
  GlobalValues::setIsCategoryScene(true);
  world().load_scene("Gallery");
}

void Home::likeUs() {
  Click();
  world().service<engine::Links>()->open(MostUsedMethod::Instance(world()).getlikeUsLink());
}

void Home::rateUs() {
  Click();
  world().service<engine::Links>()->open(MostUsedMethod::Instance(world()).getRateUsLink());
}

void Home::shareUs() {
  Click();
  // No reward waits on this share: AppShared is left as it is.
  if (Sharing* s = Sharing::sharing.get()) s->ShareScreenshotWithText(icon, false);
}

void Home::setting() {
  PanelSound();
  openepanel(settingPanel.get());
}

void Home::closeSettingPanel() {
  Click();
  closepanel(settingPanel.get());
}

void Home::Exityes() {
  Click();
  world().request_quit();
}

void Home::Exitno() {
  Click();
  closepanel(exitPanel.get());
}

void Home::RemoveAd() {
  GlobalValues::Prefs().set_int(PrefKeys::RemoveAds, 1);
  if (Ads_Script* ads = Ads_Script::current.get()) ads->HideBanner();
}

void Home::ShowRewardPanel() {
  PanelSound();
  openepanel(claimRewardPanel.get());
}

void Home::closeRewardPanel() { closepanel(claimRewardPanel.get()); }

void Home::ClaimDailyReward() {
  // The panel's buttons stay live while it shrinks away, and a quick second tap (or one meant
  // for Play, beneath it) lands on Claim again: only a due reward is paid.
  if (world().now() < nextRewardTime) return;
  SendDesignEvent(world(), ":DailyRewardClaimed ");
  closepanel(claimRewardPanel.get());
  if (engine::Button* b = dailyRewardBtn.get()) b->interactable = false;
  SetShown(FirstChild(dailyRewardBtn.get()), false);
  // The claim's time and its coins are saved together: a kill between would lock the gift
  // for a day unpaid.
  engine::PrefStore::Transaction one_save(GlobalValues::Prefs());
  const engine::DateTime now = world().now();
  engine::set_date(GlobalValues::Prefs(), prefLasRewardTime, now);
  nextRewardTime = now.add_seconds(kDay);
  if (Coin* coin = Coin::Instance.get()) coin->AddCoins(kDailyCoins, false);
}

void Home::ShowCalendarPanel() {
  PanelSound();
  openepanel(calendarPanel.get());
}

void Home::closeCalendarPanel() {
  Click();
  closepanel(calendarPanel.get());
}

void Home::ShowSpinnerPanel() {
  // SpinWheel disables the back button and no later step of the spin enables it again, so it is
  // restored here on the next opening.
  if (engine::Button* b = spinWheelBackButton.get()) b->interactable = true;
  Click();
  openepanel(spinWheelPanel.get());
}

void Home::SpinWheel() {
  // One spin at a time, and none while the wheel cools down: the panel can be reopened while
  // the wheel turns (the back key hides it) and stays open for a while after the prize.
  if (spinning_ || world().now() < nextSpinTime) return;
  if (MusicManager* m = Music()) m->spinWheelSound();
  if (engine::Button* b = spinWheelBackButton.get()) b->interactable = false;
  if (engine::Button* b = spinWheelBtn.get()) b->interactable = false;
  wheelAngle = 45 * world().random().range(50, 100);
  engine::Object* wheel = spinWheel.get();
  if (!wheel) return;
  spinning_ = true;
  // The turn adds to whatever rotation the wheel already has.
  world().tweens().rotate(*wheel, wheel->euler() + glm::vec3(0.0f, 0.0f, static_cast<float>(wheelAngle)),
                          {.duration = 9.0f,
                           .ease = engine::Ease::OutCubic,
                           .on_complete = engine::TweenCall::to<&Home::OnWheelStop>(this)});
}

void Home::OnWheelStop() {
  spinning_ = false;
  // The prize and the spin's time are saved together: a kill between would pay the prize and
  // leave the wheel to spin again.
  engine::PrefStore::Transaction one_save(GlobalValues::Prefs());
  // The prize is the segment under the pointer, wherever earlier spins left the wheel.
  const int n = static_cast<int>(wheelRewardList.size());
  const float rotation = spinWheel ? spinWheel->euler().z : static_cast<float>(wheelAngle);
  const int index = n > 0 && prizeAngle > 0 ? PrizeIndex(rotation, prizeAngle, n) : -1;
  if (index >= 0) {
    const int prize = wheelRewardList[static_cast<size_t>(index)];
    if (Coin* coin = Coin::Instance.get()) coin->AddCoins(prize, false);
    // The message says what was won.
    engine::Object* amount = spinPanelText ? spinPanelText->find_child("Amount") : nullptr;
    if (engine::Text* t = amount ? amount->get_component<engine::Text>() : nullptr)
      t->text = "+" + std::to_string(prize);
  }
  const engine::DateTime now = world().now();
  engine::set_date(GlobalValues::Prefs(), prefLasSpinDate, now);
  nextSpinTime = now.add_seconds(kSpinCooldown);
  if (engine::Object* text = spinPanelText.get()) {
    world().tweens().scale(*text, glm::vec3(1.0f), {.duration = 1.0f, .ease = engine::Ease::OutExpo, .delay = 0.5f});
  }
  invoke(&Home::CloseSpinWheel, 1.5);
}

void Home::CloseSpinWheel() {
  // SPIN stays off through the cooldown: Tick lights it again when the wheel is due.
  if (engine::Button* b = spinWheelPanelBtn.get()) b->interactable = false;
  if (engine::Object* text = spinPanelText.get()) text->set_local_scale(glm::vec3(0.0f));
  invoke(&Home::closeSpinWheelPanel, 0.6);
}

// Hides the panel at once, without the pop-out. deactivePanel is therefore not involved and
// homePanel is left as it is. Besides being called by the back key, this is the last step of a
// spin.
void Home::closeSpinWheelPanel() {
  Click();
  SetShown(spinWheelPanel.get(), false);
}

// Reads the state from the switch itself. MusicManager is handed the opposite of it, while the
// preference stores 1 for on. A missing switch counts as off.
void Home::musicController() {
  const bool on = music && music->is_on();
  if (MusicManager* m = Music()) m->music(!on);
  GlobalValues::Prefs().set_int(PrefKeys::IsMusicOn, on ? 1 : 0);
}

void Home::soundController() {
  const bool on = sound && sound->is_on();
  if (MusicManager* m = Music()) m->sound(!on);
  GlobalValues::Prefs().set_int(PrefKeys::IsSoundOn, on ? 1 : 0);
}

void Home::vibrationController() { GlobalValues::SetIsVibrationOn(vibration && vibration->is_on()); }

void Home::openepanel(engine::Object* panel) {
  if (panel) engine::pop_in(world(), *panel, {.reset_panel_scale = true});
}

void Home::closepanel(engine::Object* panel) {
  if (!panel) return;
  engine::pop_out(world(), *panel,
                  {.to = 0.5f, .on_complete = engine::TweenCall::to<&Home::deactivePanel>(this, panel)});
}

void Home::deactivePanel(engine::Object* panel) {
  SetShown(panel, false);
  SetShown(homePanel.get(), true);
}
