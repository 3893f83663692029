#include "economy/DailyReward.h"

#include <string>

#include "economy/Coin.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/stored_date.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "state/DesignEvent.h"
#include "state/GlobalValues.h"
#include "state/PrefKeys.h"

namespace {

constexpr int kRunLength = 7;

void SetShown(engine::Object* o, bool shown) {
  if (o) o->set_active(shown);
}

void SetSprite(engine::Object* o, const std::shared_ptr<engine::Sprite>& sprite) {
  if (!o) return;
  if (auto* img = o->get_component<engine::Image>()) img->sprite = sprite;
}

// The day's title image: the first child of the button's first child.
engine::Object* TitleImage(engine::Object& day) {
  engine::Object* title = day.child(0);
  return title ? title->child(0) : nullptr;
}

}  // namespace

void DailyReward::ShowClaimed(engine::Object& day) const {
  // A claimed day has one look, in the session that claimed it and after a restart: the plain
  // card with the mark, never the gold of the day that was current.
  SetSprite(&day, comingDaySprite);
  SetSprite(TitleImage(day), comingDaySpriteTitle);
  SetShown(day.child(0), false);
  SetShown(day.child(1), true);
}

int DailyReward::NoOfDays() { return GlobalValues::Prefs().get_int(PrefKeys::RewardDay, 0); }

void DailyReward::SetNoOfDays(int value) {
  // Claiming the seventh day passes 6 + 1 = 7, which stores 0 and so begins a new run.
  GlobalValues::Prefs().set_int(PrefKeys::RewardDay, value > kRunLength - 1 ? 0 : value);
}

engine::DateTime DailyReward::NextRewardDay() const {
  // The default of yesterday makes the difference in CurrentDay exactly 1, so a new player can
  // claim at once.
  return engine::get_date(GlobalValues::Prefs(), PrefKeys::NextRewardDay, world().now().date().add_days(-1));
}

int DailyReward::CurrentDay() {
  // Whole days between the two dates; both are midnights, so the division is exact unless the
  // stored text carried a time of day, which is cut toward zero.
  const int64_t d = (world().now().date().seconds() - NextRewardDay().date().seconds()) / 86400;
  // After a claim on the 5th, the 5th gives 0 and no button, the 6th gives 1 and the next button,
  // and the 7th gives 2 and a restart. A clock set back gives a negative difference and also no
  // button.
  if (d == 1) return NoOfDays();
  if (d <= 0) return -1;
  SetNoOfDays(0);
  return 0;
}

bool DailyReward::DayToClaim() const {
  return world().now().date().seconds() - NextRewardDay().date().seconds() >= 86400;
}

void DailyReward::Refresh() {
  engine::Object* days = rewardBtns.get();
  if (!days) return;
  const int index = CurrentDay();
  const int claimed = NoOfDays();
  for (size_t i = 0; i < days->child_count(); ++i) {
    engine::Object& day = *days->child(i);
    if (auto* b = day.get_component<engine::Button>()) b->interactable = false;
    if (static_cast<int>(i) >= claimed) {
      SetSprite(&day, comingDaySprite);
      SetSprite(TitleImage(day), comingDaySpriteTitle);
      SetShown(day.child(0), true);
      SetShown(day.child(1), false);
    } else {
      ShowClaimed(day);
    }
  }
  if (index >= 0 && static_cast<size_t>(index) < days->child_count()) {
    engine::Object& day = *days->child(static_cast<size_t>(index));
    if (auto* b = day.get_component<engine::Button>()) b->interactable = true;
    SetSprite(&day, currentDaySprite);
    SetSprite(TitleImage(day), currentDaySpriteTitle);
  }
}

void DailyReward::OnClaimReward(int amount) {
  SendDesignEvent(world(), ":DailyRewardClaimed: " + std::to_string(amount));
  // The day just pressed holds the selection; a claim from code marks the day being claimed.
  engine::Object* day = nullptr;
  engine::Object* selected = world().service<engine::InputSystem>()->selected();
  engine::Object* days = rewardBtns.get();
  if (selected && days && selected->parent() == days) day = selected;
  if (!day && days) day = days->child(static_cast<size_t>(NoOfDays()));
  if (day) {
    if (auto* b = day->get_component<engine::Button>()) b->interactable = false;
    ShowClaimed(*day);
  }
  // The day count, the claim's date and the coins are one save.
  engine::PrefStore::Transaction one_save(GlobalValues::Prefs());
  SetNoOfDays(NoOfDays() + 1);
  engine::set_date(GlobalValues::Prefs(), PrefKeys::NextRewardDay, world().now().date());
  if (Coin* coin = Coin::Instance.get()) coin->AddCoins(amount, false);
}
