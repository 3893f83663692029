// The seven-day reward calendar on its panel: one day button can be claimed per calendar day,
// claimed days keep their mark, and a missed day starts the run again from the first day.
// Each day button carries its own coin amount (the argument its click passes to OnClaimReward).
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/datetime.h"
#include "platform/core/ref.h"

namespace engine {
class Object;
struct Sprite;
}  // namespace engine

class DailyReward : public engine::Component {
 public:
  // Fields, in order; the scene sets them.
  engine::Ref<engine::Object> rewardBtns;
  std::shared_ptr<engine::Sprite> currentDaySprite;
  std::shared_ptr<engine::Sprite> currentDaySpriteTitle;
  std::shared_ptr<engine::Sprite> comingDaySprite;
  std::shared_ptr<engine::Sprite> comingDaySpriteTitle;

  // Days claimed in the current run, 0 to 6; writing 7 or more stores 0.
  static int NoOfDays();
  static void SetNoOfDays(int value);
  // The date of the last claim, at midnight; yesterday when there is none.
  engine::DateTime NextRewardDay() const;

  // The day button that can be claimed today, or -1.
  int CurrentDay();
  // Whether a day can be claimed today (what CurrentDay answers, without resetting a broken run).
  bool DayToClaim() const;
  void OnClaimReward(int amount);
  // Shows every day button as claimed, claimable or still to come.
  void Refresh();

 protected:
  void on_enable() override { Refresh(); }

 private:
  void ShowClaimed(engine::Object& day) const;
};
