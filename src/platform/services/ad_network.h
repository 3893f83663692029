// The ad network as the game sees it: banner, interstitial, rewarded video and rewarded
// interstitial ad objects created with a unit identifier, loaded with a request, shown and
// destroyed, each telling what happened through its events. Every event is queued and reaches
// its handlers on the frame-loop thread when the world pumps the network (step 2 of the frame,
// platform/core/world.h), however and wherever the load was worked on. A destroyed ad object
// delivers nothing more.
//
//   auto ad = network.create_interstitial("wm-unit/mygame/interstitial-1");
//   ad->loaded.add<&Client::OnLoaded>(this);
//   ad->closed.add<&Client::OnClosed>(this);
//   ad->load({.extras = {{"is_designed_for_families", "true"}}});
//   ...some frames later...
//   if (ad->is_loaded()) ad->show();
//   ad->destroy();
//
// AdNetwork keeps the events, the states and the record of requests; an implementation
// (LocalAdNetwork, or FakeAdNetwork in tests) decides how a load or a show turns out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/world.h"

namespace engine {

class AdNetwork;
class Texture;

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial };
inline constexpr AdFormat kAdFormats[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                                          AdFormat::RewardedInterstitial};
// "banner", "interstitial", "rewarded", "rewardedInterstitial".
const char* to_string(AdFormat format);

enum class AdState { None, Loading, Loaded, Failed, Showing };
// "none", "loading", "loaded", "failed", "showing".
const char* to_string(AdState state);

// The network's unit identifier form: "wm-unit/" APP "/" NAME, where APP and NAME are made of
// lower-case letters, digits and '-' (for example "wm-unit/mygame/banner-1").
bool is_unit_id(std::string_view unit);

struct AdRequest {
  // Key-value pairs the network passes on with the request.
  std::map<std::string, std::string> extras;
};

struct AdError {
  std::string message;
  // The text form handlers log ("No fill", ...).
  const std::string& text() const { return message; }
};

struct AdReward {
  std::string type;
  double amount = 0.0;
};

// What an impression earned, in millionths of the currency.
struct AdValue {
  int64_t micros = 0;
  std::string currency;
};

// The banner sizes of the network: the standard 320×50 point strip.
enum class AdSize { Banner };
enum class AdPosition { Bottom, Top };

// What fills an ad: one of the studio's other games.
struct AdCreative {
  std::string name;
  std::string tagline;
  // The game's page in the store, opened by the ad's store button.
  std::string store_url;
  // Its icon picture (a PNG file); empty for none.
  std::string icon_file;
};

// Base of the four ad objects. Made only by the network's create functions.
class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  virtual ~AdObject();
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  AdFormat format() const { return format_; }
  const std::string& unit() const { return unit_; }
  AdState state() const { return state_; }
  // The object's own loaded state: loaded and not yet shown.
  bool is_loaded() const { return state_ == AdState::Loaded; }
  bool destroyed() const { return destroyed_; }

  // Starts a load; its outcome comes as the loaded or the failed-to-load event.
  void load(const AdRequest& request);
  // The ad goes away (from the screen too) and delivers nothing more.
  void destroy();

  // What filled it, once loaded: the creative's index and its decoded icon.
  int creative() const { return creative_; }
  const std::shared_ptr<Texture>& icon() const { return icon_; }

 protected:
  AdObject(AdNetwork& network, AdFormat format, std::string unit);
  // Shows a loaded ad full screen; anything else is ignored.
  void show_full_screen();
  AdNetwork* network_;

 private:
  friend class AdNetwork;

  AdFormat format_;
  std::string unit_;
  AdState state_ = AdState::None;
  bool destroyed_ = false;
  int creative_ = -1;
  std::shared_ptr<Texture> icon_;
  // Loads are numbered so that the outcome of an earlier load cannot land on a later one.
  uint64_t load_serial_ = 0;
};

class BannerView : public AdObject {
 public:
  BannerView(AdNetwork& network, std::string unit, AdSize size, AdPosition position)
      : AdObject(network, AdFormat::Banner, std::move(unit)), size_(size), position_(position) {}

  Event<> loaded;
  Event<const AdError*> failed_to_load;
  // The player tapped the banner and left for its page; closed when they come back.
  Event<> opening;
  Event<> closed;

  // A banner is on screen once loaded unless hidden.
  void show();
  void hide();
  bool hidden() const { return hidden_; }
  bool on_screen() const { return is_loaded() && !hidden_ && !destroyed(); }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 private:
  AdSize size_;
  AdPosition position_;
  bool hidden_ = false;
};

// What the interstitial and the rewarded ad have in common: shown full screen on request, with
// an event for each step.
class FullScreenAd : public AdObject {
 public:
  Event<> loaded;
  Event<const AdError*> failed_to_load;
  Event<> opening;
  Event<const AdError*> failed_to_show;
  Event<> closed;

  void show() { show_full_screen(); }

 protected:
  using AdObject::AdObject;
};

class InterstitialAd : public FullScreenAd {
 public:
  InterstitialAd(AdNetwork& network, std::string unit)
      : FullScreenAd(network, AdFormat::Interstitial, std::move(unit)) {}
};

class RewardedAd : public FullScreenAd {
 public:
  RewardedAd(AdNetwork& network, std::string unit) : FullScreenAd(network, AdFormat::Rewarded, std::move(unit)) {}

  Event<const AdReward&> earned_reward;
};

class RewardedInterstitialAd : public AdObject {
 public:
  using RewardCallback = std::function<void(const AdReward&)>;
  RewardedInterstitialAd(AdNetwork& network, std::string unit)
      : AdObject(network, AdFormat::RewardedInterstitial, std::move(unit)) {}

  Event<const AdError*> failed_to_present;
  Event<> did_present;
  Event<> did_dismiss;
  Event<const AdValue&> paid;

  // Shows it; `on_reward` is called when the player earns the reward.
  void show(RewardCallback on_reward);

 private:
  friend class AdNetwork;
  RewardCallback on_reward_;
  std::function<void(std::shared_ptr<RewardedInterstitialAd>, const AdError*)> on_load_;
};

// What an implementation is asked to put on screen and take off it.
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // A full-screen ad goes up; the presenter reports its end through the network's
  // video_completed(), finish_showing() and close_showing().
  virtual void present(const AdObject& ad) = 0;
  virtual void dismiss() = 0;
  // The banner to show at the bottom (nullptr: none).
  virtual void show_banner(const BannerView* banner) = 0;
};

class AdNetwork : public EventPump {
 public:
  using RewardedInterstitialLoaded = std::function<void(std::shared_ptr<RewardedInterstitialAd>, const AdError*)>;

  // `now` is the clock that load latencies count on, in nanoseconds.
  explicit AdNetwork(std::function<int64_t()> now);
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  std::shared_ptr<BannerView> create_banner(std::string unit, AdSize size = AdSize::Banner,
                                            AdPosition position = AdPosition::Bottom);
  std::shared_ptr<InterstitialAd> create_interstitial(std::string unit);
  std::shared_ptr<RewardedAd> create_rewarded(std::string unit);
  // The rewarded interstitial loads in one call: `done` gets the loaded ad or the error.
  void load_rewarded_interstitial(std::string unit, const AdRequest& request, RewardedInterstitialLoaded done);

  // Delivers the events that are due, in the order they happened (the world's step 2).
  void pump() override;

  // The full-screen ad on screen: its video reached its end (the reward is earned), it runs
  // to its end (reward earned, then closed), or it is closed as it stands (no reward unless
  // already earned). False when no full-screen ad is showing.
  bool video_completed();
  bool finish_showing();
  bool close_showing();
  // The player tapped the banner or the store button of the ad on screen: opening (banner),
  // and the creative's store page is handed to `open_url`.
  void banner_clicked();
  const AdObject* showing() const;
  void set_presenter(AdPresenter* presenter);
  void set_url_opener(std::function<void(const std::string&)> open_url) { open_url_ = std::move(open_url); }
  void open_store_page(int creative);

  // The studio's games that fill ads.
  void set_creatives(std::vector<AdCreative> creatives) { creatives_ = std::move(creatives); }
  const std::vector<AdCreative>& creatives() const { return creatives_; }

  struct RequestRecord {
    AdFormat format;
    std::string unit;
    std::map<std::string, std::string> extras;
  };
  // Every load request of the run, in order.
  const std::vector<RequestRecord>& requests() const { return requests_; }
  // The state of the newest ad object of the format that is not destroyed ("none" for none).
  AdState state(AdFormat format) const;
  // Whether a banner is on screen now.
  bool banner_on_screen() const;

 protected:
  int64_t now() const { return now_(); }
  // What the implementation does when an object loads or a loaded object is shown. A show
  // answers the error when the show fails, else nothing (the ad is then on screen).
  virtual void start_load(AdObject& ad, uint64_t serial, const AdRequest& request) = 0;
  virtual std::optional<AdError> start_show(AdObject& ad) = 0;
  // Before pump() delivers: the implementation posts what has finished.
  virtual void collect() {}

  // The outcome of load `serial` of `ad`, delivered once `due` has come.
  void post_loaded(AdObject& ad, uint64_t serial, int64_t due, int creative, std::shared_ptr<Texture> icon);
  void post_load_failed(AdObject& ad, uint64_t serial, int64_t due, AdError error);
  // The reward paid when a rewarded ad is shown to its end.
  AdReward reward_ = {"Reward", 1.0};
  // What an impression of a rewarded interstitial earns.
  AdValue impression_value_ = {1500, "USD"};

 private:
  friend class AdObject;
  friend class BannerView;
  friend class RewardedInterstitialAd;

  struct Pending {
    std::weak_ptr<AdObject> ad;
    int64_t due;
    uint64_t order;
    std::function<void(AdObject&)> fire;
  };
  template <class T>
  std::shared_ptr<T> adopt(std::shared_ptr<T> ad);
  void post(AdObject& ad, int64_t due, std::function<void(AdObject&)> fire);
  void load(AdObject& ad, const AdRequest& request);
  void show(AdObject& ad);
  void destroyed(AdObject& ad);
  void banner_changed();
  void end_showing();

  std::function<int64_t()> now_;
  std::vector<Pending> queue_;
  uint64_t order_ = 0;
  std::vector<std::weak_ptr<AdObject>> ads_;
  // Rewarded interstitials that are loading are held here: nobody else has them yet.
  std::vector<std::shared_ptr<AdObject>> held_;
  std::vector<RequestRecord> requests_;
  std::shared_ptr<AdObject> showing_;
  bool rewarded_ = false;
  AdPresenter* presenter_ = nullptr;
  std::function<void(const std::string&)> open_url_;
  std::vector<AdCreative> creatives_;
};

}  // namespace engine
