// The coin wallet on the persistent object "Coin": the stored balance (the truth), the coin bar
// (counter, coin icon, add button), the flying coins of a gain and the count-down of a spend,
// and the coin shop's panel. Every screen reaches it through Coin::Instance.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace engine {
class Object;
class Text;
class Button;
class Image;
struct Sprite;
}  // namespace engine

class Coin : public engine::Component {
 public:
  // Fields, in order; the template sets the scene objects.
  std::shared_ptr<engine::Sprite> icon;
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::Object> coinImage;
  engine::Ref<engine::Object> coinAnimParent;
  engine::Ref<engine::Object> shopPanel;
  engine::Ref<engine::Object> inviteBtn;
  engine::Ref<engine::Object> facebookInviteBtn;
  engine::Ref<engine::Object> downloadBtn;
  engine::Ref<engine::Object> claimBtn;
  engine::Ref<engine::Text> alertText;
  engine::Ref<engine::Button> CoinAddBtn;
  engine::RoutineHandle spendRoutine;
  // The download offer's picture and name of the game it proposes.
  engine::Ref<engine::Image> downloadIcon;
  engine::Ref<engine::Text> downloadName;

  static inline engine::Ref<Coin> Instance;

  static int downloadOfferIdentifier();
  static void setDownloadOfferIdentifier(int value);

  void AddCoins(int amount, bool closePanel);
  void DeductCoins(int amount);
  void AfterCoinAnim(engine::Object* coin);
  void HideCoins();
  void ShowCoins();
  void OnSceneLoaded(const std::string& scene);
  void ShowShopPanel();
  void HideShopPanel();
  // The end step of the shop's pop-out.
  void deactivePanel();

  // The shop's offers.
  void WatchAd();
  void RewardEarned(bool isdone);
  void Invite();
  void InviteReward();
  void facebookInvite();
  void facebookInviteReward();
  // Bound to the shop's opening: shows the offered game and whether it can be claimed.
  void CheckForClaim();
  void downloadApp();
  void claimReward();
  void ShowAlert(const std::string& message);
  void HideAlert();

  // The application identifier the download offer proposes; none once every game of the
  // cross-promotion list has been claimed (or while there is no list).
  static std::optional<std::string> OfferedApp();

  // The balance as stored.
  static int Balance(int fallback = 200);

 protected:
  void start() override;
  void update() override;

 private:
  // An invite's reward: its coins, its event and its time in one save, its offer hidden.
  void PayInvite(int coins, const char* event, const char* time_key, engine::Ref<engine::Object>& offer);
  engine::Routine AddCoinsAnimation(bool closePanel);
  engine::Routine DeductCoinsAnimation(int amount);
  void SetCounter(int value);
  void ShareForReward(std::function<void()> reward, bool isFB);
  // Shows an invite offer when its last reward is a day old or more.
  void ShowInviteIfDue(engine::Object* offer, const char* key);
  std::string GameName(const std::string& identifier);

  // The download offer was claimed: it stays hidden for the rest of the run.
  bool offerClaimed_ = false;
};
