// A recording ad network for tests: it writes down every load and show the game asks for, and
// the test decides how each load turns out. Outcomes are queued like the real network's and
// reach the handlers at the next pump (world frame or pump()).
//
//   engine::FakeAdNetwork ads;
//   world.provide<engine::AdNetwork>(&ads);
//   world.add_event_pump(&ads);
//   ...the game requests an interstitial...
//   auto ad = ads.latest<engine::InterstitialAd>();
//   ads.fill(*ad);                         // or ads.fail(*ad, "No fill")
//   world.frame(step);                     // the loaded event arrives
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ad_network.h"

namespace engine {

class FakeAdNetwork final : public AdNetwork {
 public:
  FakeAdNetwork() : AdNetwork([this] { return clock_ns; }) {}

  // The network's clock; nothing here waits on it, but tests may move it.
  int64_t clock_ns = 0;
  // "load interstitial wm-unit/...", "show rewarded", in the order the game asked.
  std::vector<std::string> calls;
  // The error the next shows answer, if any.
  std::optional<AdError> show_error;

  // The newest ad object of the type that the game made (live or not), or nullptr.
  template <class T>
  std::shared_ptr<T> latest() const {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      if (auto ad = std::dynamic_pointer_cast<T>(it->lock())) return ad;
    }
    return nullptr;
  }
  // The newest load of the ad fills, or fails with the message.
  void fill(AdObject& ad, int creative = -1) { post_loaded(ad, serial_[&ad], clock_ns, creative, nullptr); }
  void fail(AdObject& ad, std::string message = "No fill") {
    post_load_failed(ad, serial_[&ad], clock_ns, AdError{std::move(message)});
  }

 protected:
  void start_load(AdObject& ad, uint64_t serial, const AdRequest&) override {
    calls.push_back(std::string("load ") + to_string(ad.format()) + " " + ad.unit());
    serial_[&ad] = serial;
    made_.push_back(ad.weak_from_this());
  }
  std::optional<AdError> start_show(AdObject& ad) override {
    calls.push_back(std::string("show ") + to_string(ad.format()));
    return show_error;
  }

 private:
  std::map<const AdObject*, uint64_t> serial_;
  std::vector<std::weak_ptr<AdObject>> made_;
};

}  // namespace engine
