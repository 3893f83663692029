// The tests' and fuzzers' stand-ins for the platform services that are interfaces: they record
// what the game asks for and answer only when told to, and never touch the disk or the screen.
// They live here, out of the game's binary; Services takes them in the slots of its options.
//
//   auto analytics = std::make_unique<engine::RecordingAnalytics>();
//   engine::RecordingAnalytics& seen = *analytics;
//   options.analytics = std::move(analytics);
//   ...
//   EXPECT_EQ(seen.events.back().id, "Poptoy:1.0:ShopPanelOpen");
//
// The ad network's stand-in is FakeAdNetwork (support/fake_ad_network.h); the audio device's is
// the engine's HeadlessAudioDevice, which headless runs use as their real one.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/analytics.h"
#include "platform/services/share_sheet.h"

namespace engine {

// Analytics in memory: the events since the last take() are in `events`.
class RecordingAnalytics final : public Analytics {
 public:
  void initialize() override { initialized_ = true; }
  bool initialized() const override { return initialized_; }
  void design_event(std::string_view id) override;
  void ad_event(std::string_view action, std::string_view type, std::string_view network,
                std::string_view placement) override;
  std::vector<AnalyticsEvent> take() override { return std::exchange(events, {}); }
  // The ids of the design events among those taken; the others go too.
  std::vector<std::string> take_design_ids();

  std::vector<AnalyticsEvent> events;

 private:
  bool initialized_ = false;
};

// Records every sheet opened and answers only when told to.
class RecordingShareSheet final : public ShareSheet {
 public:
  std::vector<std::string> installed;  // packages that take shares

  bool target_exists(std::string_view package) const override;
  void share(ShareRequest request, ShareCallback callback) override;
  std::vector<ShareRecord> take() override;

  // Answers the last sheet opened, calling its callback at once; false when none is open.
  bool answer(ShareResult result, const std::string& target = {});
  const std::vector<ShareRecord>& requests() const { return requests_; }
  bool is_open() const { return open_; }

 private:
  std::vector<ShareRecord> requests_;
  ShareCallback callback_;
  bool open_ = false;
  size_t taken_ = 0;
};

}  // namespace engine
