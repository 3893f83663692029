// The local ad network: it fills ads with the studio's other games. A load is worked on beside
// the frame loop (the unit identifier checked, its icon decoded; see background.h) and
// completes after the latency the settings give, counted on the clock it was made with (game
// time in automation, so scripts stay deterministic; the steady clock in a player's window).
// Its outcome, and every other event, waits in the queue until the world's next pump.
//
//   engine::LocalAdNetwork ads(log, settings, [&] { return world.time().nanos(); });
//   world.add_event_pump(&ads);
//   settings.set("ads.fill", "off");            // later loads fail with "No fill"
//
// Settings, read at each load or show (a value that does not read is logged and the default
// taken): "ads.fill" on|off (default on), "ads.delay" seconds of latency (default 1, at most
// 600), "ads.fail-show" on|off (default off: shows of loaded full-screen ads succeed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/background.h"
#include "platform/services/ad_network.h"

namespace engine {

class Log;
class Settings;

class LocalAdNetwork final : public AdNetwork {
 public:
  static constexpr const char* kFillKey = "ads.fill";
  static constexpr const char* kDelayKey = "ads.delay";
  static constexpr const char* kFailShowKey = "ads.fail-show";
  static constexpr double kDefaultDelay = 1.0;
  static constexpr double kMaxDelay = 600.0;

  LocalAdNetwork(Log& log, Settings& settings, std::function<int64_t()> now);
  ~LocalAdNetwork() override;

  bool fill() const;
  double delay() const;
  bool fail_show() const;

 protected:
  void start_load(AdObject& ad, uint64_t serial, const AdRequest& request) override;
  std::optional<AdError> start_show(AdObject& ad) override;
  void collect() override;

 private:
  struct Job {
    std::string unit;
    bool fill;
    std::string icon_file;
  };
  struct Result {
    std::optional<AdError> error;
    std::shared_ptr<Texture> icon;
  };
  struct Outstanding {
    std::weak_ptr<AdObject> ad;
    uint64_t serial;
    int64_t due;
    int creative;
    // Started at the next collect(), not in the frame that asked (often a screen's first, which
    // has better use for the workers); until then the job waits here.
    Job job;
    std::shared_ptr<BackgroundJob<Result>> work;
  };

  // The unit checked, the fill decided, the creative's picture decoded: on a worker, or in the
  // frame loop's slice where there are no threads.
  static Result work_on(const Job& job);
  bool flag(const char* key, bool fallback) const;

  Log& log_;
  Settings& settings_;
  int next_creative_ = 0;
  std::vector<Outstanding> outstanding_;
};

}  // namespace engine
