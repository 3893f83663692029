/*
 * Keeps the state of each ad object and turns loads and shows into queued events. A load goes from
 * the object to the network and on to the implementation's start_load, which answers through
 * post_loaded or post_load_failed; a show asks start_show and then the presenter. Handlers run
 * only from pump, while showing and closing change the state at once and tell the game later. The
 * network holds its ads weakly, in order of creation, except for the one on screen and the
 * rewarded interstitials still loading, which it keeps alive itself.
 */
#include "platform/services/ad_network.h"

#include <algorithm>

namespace engine {

const char* to_string(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
  }
  // The switch returns for each enumerator, so this is reached only by a value outside the enum.
  return "banner";
}

const char* to_string(AdState state) {
  switch (state) {
    case AdState::None: return "none";
    case AdState::Loading: return "loading";
    case AdState::Loaded: return "loaded";
    case AdState::Failed: return "failed";
    case AdState::Showing: return "showing";
  }
  return "none";
}

// For "wm-unit/mygame/banner-1" the prefix is cut off, the slash is found at 6, and "mygame" and
// "banner-1" are checked. A further slash would fall into the second part and fail there.
bool is_unit_id(std::string_view unit) {
  constexpr std::string_view kPrefix = "wm-unit/";
  if (!unit.starts_with(kPrefix)) return false;
  unit.remove_prefix(kPrefix.size());
  const size_t slash = unit.find('/');
  if (slash == std::string_view::npos) return false;
  auto part_ok = [](std::string_view part) {
    // all_of is true for an empty range, so an empty part has to be turned down separately.
    if (part.empty()) return false;
    return std::all_of(part.begin(), part.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
  };
  return part_ok(unit.substr(0, slash)) && part_ok(unit.substr(slash + 1));
}

// ---- ad objects --------------------------------------------------------------------------

AdObject::AdObject(AdNetwork& network, AdFormat format, std::string unit)
    : network_(&network), format_(format), unit_(std::move(unit)) {}

AdObject::~AdObject() = default;

void AdObject::load(const AdRequest& request) {
  if (network_ && !destroyed_) network_->load(*this, request);
}

void AdObject::destroy() {
  if (destroyed_) return;
  // Set before the network is told: it picks the banner to show by on_screen(), which must already
  // be false for this one.
  destroyed_ = true;
  if (network_) network_->destroyed(*this);
}

void AdObject::show_full_screen() {
  if (network_ && !destroyed_) network_->show(*this);
}

// The hidden flag is separate from the load state, so a banner hidden while it loads stays off
// screen when the load succeeds.
void BannerView::show() {
  if (destroyed() || !hidden_) return;
  hidden_ = false;
  if (network_) network_->banner_changed();
}

void BannerView::hide() {
  if (destroyed() || hidden_) return;
  hidden_ = true;
  if (network_) network_->banner_changed();
}

void RewardedInterstitialAd::show(RewardCallback on_reward) {
  // Kept in the object, since the reward event queued by video_completed reads it only when it is
  // delivered.
  on_reward_ = std::move(on_reward);
  show_full_screen();
}

// ---- the network -------------------------------------------------------------------------

AdNetwork::AdNetwork(std::function<int64_t()> now) : now_(std::move(now)) {}

AdNetwork::~AdNetwork() {
  // Objects the game still holds keep working as inert ones.
  for (auto& weak : ads_) {
    if (auto ad = weak.lock()) ad->network_ = nullptr;
  }
}

template <class T>
std::shared_ptr<T> AdNetwork::adopt(std::shared_ptr<T> ad) {
  // Dropping dead entries at each creation keeps the list from growing. Adding at the end keeps it
  // in creation order, which the backward searches for the newest ad rely on.
  std::erase_if(ads_, [](const std::weak_ptr<AdObject>& w) { return w.expired(); });
  ads_.push_back(ad);
  return ad;
}

std::shared_ptr<BannerView> AdNetwork::create_banner(std::string unit, AdSize size, AdPosition position) {
  return adopt(std::make_shared<BannerView>(*this, std::move(unit), size, position));
}

std::shared_ptr<InterstitialAd> AdNetwork::create_interstitial(std::string unit) {
  return adopt(std::make_shared<InterstitialAd>(*this, std::move(unit)));
}

std::shared_ptr<RewardedAd> AdNetwork::create_rewarded(std::string unit) {
  return adopt(std::make_shared<RewardedAd>(*this, std::move(unit)));
}

void AdNetwork::load_rewarded_interstitial(std::string unit, const AdRequest& request,
                                           RewardedInterstitialLoaded done) {
  auto ad = adopt(std::make_shared<RewardedInterstitialAd>(*this, std::move(unit)));
  ad->on_load_ = std::move(done);
  // Queued events hold the ad only weakly, so without this reference it would be gone when the
  // function returns and `done` would never be called.
  held_.push_back(ad);
  ad->load(request);
}

void AdNetwork::load(AdObject& ad, const AdRequest& request) {
  requests_.push_back({ad.format(), ad.unit(), request.extras});
  // The request is recorded even so, but an ad on screen keeps its Showing state and its load
  // number.
  if (showing_.get() == &ad) return;
  ad.state_ = AdState::Loading;
  // Loading already takes the banner off screen, so an older one may have to come up in its place.
  if (ad.format() == AdFormat::Banner) banner_changed();
  start_load(ad, ++ad.load_serial_, request);
}

void AdNetwork::post(AdObject& ad, int64_t due, std::function<void(AdObject&)> fire) {
  // The entry does not keep the ad alive; pump drops the event if the object is gone by then. The
  // running number settles the order of events with equal due times.
  queue_.push_back({ad.weak_from_this(), due, ++order_, std::move(fire)});
}

void AdNetwork::post_loaded(AdObject& ad, uint64_t serial, int64_t due, int creative, std::shared_ptr<Texture> icon) {
  post(ad, due, [this, serial, creative, icon = std::move(icon)](AdObject& a) {
    // If load 1 is followed by load 2 before its outcome arrives, serial 1 no longer matches 2 and
    // is dropped. The state check drops a second outcome for the same load.
    if (a.load_serial_ != serial || a.state_ != AdState::Loading) return;
    a.state_ = AdState::Loaded;
    a.creative_ = creative;
    a.icon_ = icon;
    switch (a.format()) {
      case AdFormat::Banner:
        static_cast<BannerView&>(a).loaded.raise();
        // Asked after the handlers, so the choice takes in a banner that one of them has just
        // hidden or destroyed.
        banner_changed();
        break;
      case AdFormat::Interstitial:
      case AdFormat::Rewarded: static_cast<FullScreenAd&>(a).loaded.raise(); break;
      case AdFormat::RewardedInterstitial: {
        auto& ri = static_cast<RewardedInterstitialAd&>(a);
        auto self = std::static_pointer_cast<RewardedInterstitialAd>(ri.shared_from_this());
        // The network lets go here: the ad outlives this delivery only if the callback keeps the
        // pointer or shows the ad.
        std::erase(held_, self);
        if (auto done = std::move(ri.on_load_)) done(self, nullptr);
        break;
      }
    }
  });
}

void AdNetwork::post_load_failed(AdObject& ad, uint64_t serial, int64_t due, AdError error) {
  post(ad, due, [this, serial, error = std::move(error)](AdObject& a) {
    if (a.load_serial_ != serial || a.state_ != AdState::Loading) return;
    a.state_ = AdState::Failed;
    switch (a.format()) {
      // The error lives in the queued function, so handlers must copy what they want to keep past
      // the call. The presenter needs no word, as the banner left the screen when the load began.
      case AdFormat::Banner: static_cast<BannerView&>(a).failed_to_load.raise(&error); break;
      case AdFormat::Interstitial:
      case AdFormat::Rewarded: static_cast<FullScreenAd&>(a).failed_to_load.raise(&error); break;
      case AdFormat::RewardedInterstitial: {
        auto& ri = static_cast<RewardedInterstitialAd&>(a);
        // Held until now; the error goes to the loader, which never sees the object.
        auto self = ri.shared_from_this();
        std::erase(held_, self);
        if (auto done = std::move(ri.on_load_)) done(nullptr, &error);
        break;
      }
    }
  });
}

void AdNetwork::show(AdObject& ad) {
  // One full-screen ad at a time, and only a loaded one.
  if (ad.format() == AdFormat::Banner || !ad.is_loaded() || showing_) return;
  if (std::optional<AdError> error = start_show(ad)) {
    // The ad is no longer loaded, so another show is ignored until a new load succeeds.
    ad.state_ = AdState::Failed;
    post(ad, now(), [error = *error](AdObject& a) {
      if (a.format() == AdFormat::RewardedInterstitial) {
        static_cast<RewardedInterstitialAd&>(a).failed_to_present.raise(&error);
      } else {
        static_cast<FullScreenAd&>(a).failed_to_show.raise(&error);
      }
    });
    return;
  }
  ad.state_ = AdState::Showing;
  // A strong reference, so the ad stays alive on screen even if the game drops its own pointer.
  showing_ = ad.shared_from_this();
  rewarded_ = false;
  if (presenter_) presenter_->present(ad);
  // The value is copied at the time of the show. The default of 1500 millionths is 0.0015 USD.
  post(ad, now(), [value = impression_value_](AdObject& a) {
    switch (a.format()) {
      case AdFormat::Banner: break;
      case AdFormat::Interstitial:
      case AdFormat::Rewarded: static_cast<FullScreenAd&>(a).opening.raise(); break;
      case AdFormat::RewardedInterstitial: {
        auto& ri = static_cast<RewardedInterstitialAd&>(a);
        ri.did_present.raise();
        ri.paid.raise(value);
        break;
      }
    }
  });
}

// True means that a full-screen ad is showing, not that a reward was paid: an interstitial answers
// true as well. rewarded_ limits the reward to one for each show, however often this is called.
bool AdNetwork::video_completed() {
  if (!showing_) return false;
  if (rewarded_) return true;
  const AdFormat f = showing_->format();
  if (f != AdFormat::Rewarded && f != AdFormat::RewardedInterstitial) return true;
  rewarded_ = true;
  post(*showing_, now(), [reward = reward_](AdObject& a) {
    if (a.format() == AdFormat::Rewarded) static_cast<RewardedAd&>(a).earned_reward.raise(reward);
    if (a.format() == AdFormat::RewardedInterstitial) {
      // A copy: the callback may show the ad again, which replaces it.
      if (auto cb = static_cast<RewardedInterstitialAd&>(a).on_reward_) cb(reward);
    }
  });
  return true;
}

bool AdNetwork::finish_showing() {
  if (!showing_) return false;
  // The reward is queued before the closing event and has the lower order number, so at equal
  // times handlers hear of it first.
  video_completed();
  end_showing();
  return true;
}

bool AdNetwork::close_showing() {
  if (!showing_) return false;
  end_showing();
  return true;
}

void AdNetwork::end_showing() {
  // Taken into a local so that the ad lives to the end of this function, though the network no
  // longer counts it as showing.
  std::shared_ptr<AdObject> ad = std::move(showing_);
  showing_.reset();
  if (presenter_) presenter_->dismiss();
  // A shown ad is spent: it cannot be shown again.
  ad->state_ = AdState::None;
  post(*ad, now(), [](AdObject& a) {
    switch (a.format()) {
      case AdFormat::Banner: break;
      case AdFormat::Interstitial:
      case AdFormat::Rewarded: static_cast<FullScreenAd&>(a).closed.raise(); break;
      case AdFormat::RewardedInterstitial: static_cast<RewardedInterstitialAd&>(a).did_dismiss.raise(); break;
    }
  });
}

const AdObject* AdNetwork::showing() const { return showing_.get(); }

void AdNetwork::destroyed(AdObject& ad) {
  // No closing event is posted, since pump skips events of a destroyed ad.
  if (showing_.get() == &ad) {
    showing_.reset();
    if (presenter_) presenter_->dismiss();
  }
  if (ad.format() == AdFormat::Banner) banner_changed();
  std::erase_if(held_, [&](const std::shared_ptr<AdObject>& h) { return h.get() == &ad; });
}

void AdNetwork::set_presenter(AdPresenter* presenter) {
  presenter_ = presenter;
  // Tells a new presenter at once which banner is up. The pointer is not owned, so it must be
  // replaced or set to null before the presenter goes away.
  banner_changed();
}

void AdNetwork::banner_changed() {
  if (!presenter_) return;
  // The newest banner on screen; an older one that the game never hid stays under it.
  const BannerView* shown = nullptr;
  for (auto it = ads_.rbegin(); it != ads_.rend() && !shown; ++it) {
    auto ad = it->lock();
    if (ad && ad->format() == AdFormat::Banner && static_cast<const BannerView&>(*ad).on_screen()) {
      shown = static_cast<const BannerView*>(ad.get());
    }
  }
  // Also called when the choice is the same as before, so the presenter must accept repeats.
  presenter_->show_banner(shown);
}

void AdNetwork::banner_clicked() {
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it) {
    auto ad = it->lock();
    if (!ad || ad->format() != AdFormat::Banner || !static_cast<const BannerView&>(*ad).on_screen()) continue;
    open_store_page(ad->creative());
    // Leaving for the store and coming back, as a phone does it.
    post(*ad, now(), [](AdObject& a) { static_cast<BannerView&>(a).opening.raise(); });
    post(*ad, now(), [](AdObject& a) { static_cast<BannerView&>(a).closed.raise(); });
    return;
  }
}

void AdNetwork::open_store_page(int creative) {
  // An ad that has never loaded has creative -1 and stops here, as does an index beyond a shorter
  // list set later.
  if (creative < 0 || creative >= static_cast<int>(creatives_.size()) || !open_url_) return;
  open_url_(creatives_[static_cast<size_t>(creative)].store_url);
}

AdState AdNetwork::state(AdFormat format) const {
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it) {
    auto ad = it->lock();
    // The newest ad hides older ones: with an older one loaded and a newer one loading, the answer
    // is Loading.
    if (ad && ad->format() == format && !ad->destroyed()) return ad->state();
  }
  return AdState::None;
}

bool AdNetwork::banner_on_screen() const {
  for (const auto& weak : ads_) {
    auto ad = weak.lock();
    if (ad && ad->format() == AdFormat::Banner && static_cast<const BannerView&>(*ad).on_screen()) return true;
  }
  return false;
}

void AdNetwork::pump() {
  // Comes before the clock is read, so an outcome posted here that is already due goes out in this
  // same pump.
  collect();
  const int64_t t = now();
  // What is due, in the order it happened; events posted by the handlers wait for the next pump.
  std::vector<Pending> due;
  std::vector<Pending> later;
  for (auto& p : queue_) (p.due <= t ? due : later).push_back(std::move(p));
  // Put back before any handler runs, so that what handlers post joins the queue and not the batch
  // being delivered.
  queue_ = std::move(later);
  // An event queued third but due at 100 goes before one queued second and due at 200.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& p : due) {
    std::shared_ptr<AdObject> ad = p.ad.lock();
    // Checked for each event in turn, so a handler that destroys an ad also silences that ad's
    // remaining events in this batch. The locked pointer keeps the ad alive while its handlers
    // run.
    if (!ad || ad->destroyed() || !ad->network_) continue;
    p.fire(*ad);
  }
}

}  // namespace engine
