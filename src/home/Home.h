// The menu's controller on the "Home" scene: the run's one-time set-up, the menu's buttons
// (play, like, rate, share, settings, remove ads, exit), the settings switches, the back key,
// the panels with the menu's own pop-in and pop-out, the daily reward with its 24-hour
// countdown and the prize wheel with its 6-hour countdown, both kept up to date every frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/datetime.h"
#include "platform/core/ref.h"

namespace engine {
class Object;
class Button;
class Toggle;
class Text;
struct Sprite;
}  // namespace engine

class Home : public engine::Component {
 public:
  // Fields, in order; the scene sets the objects, templates and prizes.
  engine::Ref<engine::Button> spinWheelBackButton;
  std::shared_ptr<engine::Sprite> icon;
  engine::Ref<engine::Object> homePanel;
  engine::Ref<engine::Object> exitPanel;
  engine::Ref<engine::Object> settingPanel;
  std::string musicPrefab = "Music";
  std::string CoinPrefab = "Coin";
  engine::Ref<engine::Toggle> music;
  engine::Ref<engine::Toggle> sound;
  engine::Ref<engine::Toggle> vibration;
  engine::Ref<engine::Button> dailyRewardBtn;
  engine::Ref<engine::Button> spinWheelPanelBtn;
  engine::Ref<engine::Object> claimRewardPanel;
  engine::Ref<engine::Object> spinWheelPanel;
  engine::Ref<engine::Button> removeAdBtn;
  engine::Ref<engine::Object> spinWheel;
  engine::Ref<engine::Object> spinPanelText;
  int prizeAngle = 45;
  std::vector<int> wheelRewardList;
  engine::Ref<engine::Button> spinWheelBtn;
  engine::Ref<engine::Text> rewardTimeTxt;
  engine::Ref<engine::Text> spinTimeTxt;
  int wheelAngle = 0;
  static constexpr const char* prefLasRewardTime = "lastRewardTime";
  static constexpr const char* prefLasSpinDate = "lastSpinTime";
  engine::DateTime nextRewardTime, currentRewardTime;
  engine::DateTime nextSpinTime, currentSpinTime;
  engine::Ref<engine::Object> shopPanel;
  // The seven-day calendar's panel: it has a button of its own, so that it keeps its own
  // calendar days while the 24-hour reward counts down (and the other way round).
  engine::Ref<engine::Object> calendarPanel;
  // The calendar button's "!", shown while a day of the calendar waits to be claimed.
  engine::Ref<engine::Object> calendarMark;

  // Buttons.
  void Play();
  void likeUs();
  void rateUs();
  void shareUs();
  void setting();
  void closeSettingPanel();
  void Exityes();
  void Exitno();
  void RemoveAd();
  void titleAnimation() {}

  // The daily reward.
  void ShowRewardPanel();
  void closeRewardPanel();
  void ClaimDailyReward();
  // The seven-day calendar.
  void ShowCalendarPanel();
  void closeCalendarPanel();

  // The wheel.
  void ShowSpinnerPanel();
  void SpinWheel();
  void OnWheelStop();
  void CloseSpinWheel();
  void closeSpinWheelPanel();
  // The prize under the pointer of a wheel turned `rotation` degrees in all since it was built:
  // the rule of the wheel, on its own for the tests.
  static int PrizeIndex(float rotation, int prizeAngle, int prizes);

  // The settings switches.
  void musicController();
  void soundController();
  void vibrationController();

  // Panels.
  void openepanel(engine::Object* panel);
  void closepanel(engine::Object* panel);
  void deactivePanel(engine::Object* panel);

  // The cross-promotion app list, appended to GlobalValues::appUrls.
  static void adsInitlization();

  void Tick();
  // A time span as the countdowns show it: days (when any), hours, minutes and seconds, cut
  // to its first 8 characters ("05:59:59", "1.02:03:").
  static std::string CountdownText(int64_t seconds);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  // A spin is under way, from SpinWheel to OnWheelStop.
  bool spinning_ = false;
};
