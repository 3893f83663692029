// The game's services as tests and fuzzers run them: the store in memory, every record kept,
// the recording stand-ins in the slots of the analytics, the share sheet and the ad network,
// and the tests' identity. What a test adds (its assets, its window) it sets on the answer.
//
//   ServiceOptions o = StandInServices(scratch / "data");
//   o.assets = scratch;
//   Services services(world, std::move(o));
//   auto& analytics = dynamic_cast<engine::RecordingAnalytics&>(services.analytics());
#pragma once

#include <filesystem>
#include <memory>

#include "app/services.h"
#include "support/fake_ad_network.h"
#include "support/stand_ins.h"

inline ServiceOptions StandInServices(std::filesystem::path data_dir) {
  ServiceOptions o;
  o.data_dir = std::move(data_dir);
  o.identity = {"Poptoy", "2.7", "com.wendlemoor.poptoy"};
  o.prefs_in_memory = true;
  o.keep_records = true;
  o.analytics = std::make_unique<engine::RecordingAnalytics>();
  o.share = std::make_unique<engine::RecordingShareSheet>();
  o.ads = std::make_unique<engine::FakeAdNetwork>();
  return o;
}
