// Analytics: design events (a text identifier) and ad events, appended as JSON lines to a file
// in the data folder, and recorded for the drive command `analytics` (see Records).
//
//   analytics.initialize();
//   analytics.design_event("MyGame:1.0:LevelCompleted:Forest:3");
//   analytics.ad_event("Clicked", "RewardedVideo", "local", "shop");
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/records.h"

namespace engine {

class Log;
class WallClock;

struct AnalyticsEvent {
  std::string kind;  // "design" or "ad"
  std::string id;    // the design identifier, or the ad action
  std::string ad_type, ad_network, placement;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void initialize() = 0;
  virtual bool initialized() const = 0;
  virtual void design_event(std::string_view id) = 0;
  virtual void ad_event(std::string_view action, std::string_view ad_type, std::string_view network,
                        std::string_view placement) = 0;
  // Events since the previous call.
  virtual std::vector<AnalyticsEvent> take() = 0;
};

// Writes one JSON object per line to `file`; goes on without the file when it cannot be written.
class FileAnalytics final : public Analytics {
 public:
  FileAnalytics(std::filesystem::path file, Log& log, const WallClock& clock);
  void initialize() override;
  bool initialized() const override { return initialized_; }
  void design_event(std::string_view id) override;
  void ad_event(std::string_view action, std::string_view ad_type, std::string_view network,
                std::string_view placement) override;
  std::vector<AnalyticsEvent> take() override { return events_.take(); }
  // Off in a player's run: nobody reads the events there (the file has them).
  void keep_records(bool keep) { events_.set_keeping(keep); }
  size_t records_kept() const { return events_.size(); }

 private:
  void record(AnalyticsEvent e);

  std::filesystem::path file_;
  Log& log_;
  const WallClock& clock_;
  Records<AnalyticsEvent> events_;
  bool initialized_ = false;
  bool write_failed_ = false;
};

}  // namespace engine
