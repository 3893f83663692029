// Every platform service of a run, made and handed to the world in one place: the app, the test
// world and the fuzzers all start here, and what differs between them is a setting below. Once
// it is made the world holds the full set, so game code reaches each service through
// `world().service<T>()` without a check. Services that work between frames (web answers, the
// share sheet's answers, the ad network's events, the sound device, the review flow, the store's
// retry of a write the disk refused) are pumped at the frame's service-event step (see
// World::frame), in that order.
//
// A platform chooses its implementations through the slots: a slot left empty gets the
// desktop's (the headless audio device, the file analytics, the share dialog, the local ad
// network); the window, the browser, a test or a fuzzer puts its own there before the services
// are made. Services the platform only adds to (links opened in a tab, a vibration) take its
// hooks once made: `services.links().set_opener(...)`.
//
//   ServiceOptions o;
//   o.data_dir = data_dir;
//   o.keep_records = drive;
//   o.analytics = std::make_unique<engine::RecordingAnalytics>();   // a test's stand-in
//   Services services(world, std::move(o));
//   world.service<engine::Links>()->open(url);
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "gameplay/ModelFactory.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/resources.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/services/data_folder.h"
#include "platform/services/haptics.h"
#include "platform/services/links.h"
#include "platform/services/review.h"
#include "platform/services/screen_capture.h"
#include "platform/services/share_sheet.h"
#include "platform/services/web.h"

namespace engine {
class LocalAdNetwork;
}

struct ServiceOptions {
  // The persistent data folder (made already): the store, the analytics file, screenshots.
  std::filesystem::path data_dir;
  // The generated assets; empty: the game's own (GameAssets in app/identity.h).
  std::filesystem::path assets;
  // Who the game is; the game's own identity unless a test says otherwise.
  engine::AppInfo identity;
  // The store in memory instead of data_dir/prefs.db (tests, fuzzers).
  bool prefs_in_memory = false;
  // What the services record (analytics, pulses, links) is kept for someone to read: the
  // drive's commands, a test. A player's run keeps none of it.
  bool keep_records = false;
  // Links go to the desktop's browser (a player's own window); otherwise they are only recorded.
  bool launch_links = false;
  // Haptic pulses rumble a connected game controller (the window backend).
  bool rumble = false;
  // Ad loads take their latency in game time (deterministic runs) or in real time.
  bool ads_in_game_time = true;
  // Pictures are decoded ahead of their first use (off where nothing draws them).
  bool prefetch_pictures = true;
  // Where the share sheet saves pictures; empty: the player's pictures folder.
  std::filesystem::path pictures_dir;
  // The window's size in pixels, for an input system made here.
  glm::vec2 window_size{540.0f, 960.0f};

  // The slots: empty ones get the desktop's implementation.
  std::unique_ptr<engine::InputSystem> input;
  std::unique_ptr<engine::AudioDevice> audio;
  std::unique_ptr<engine::Analytics> analytics;
  std::unique_ptr<engine::WebClient> web;
  std::unique_ptr<engine::ShareSheet> share;
  std::unique_ptr<engine::AdNetwork> ads;
  // With the share slot empty: a platform's sheet in front of the desktop's one, which it is
  // handed (the browser's own sheet, falling back on the game's dialog).
  std::function<std::unique_ptr<engine::ShareSheet>(engine::LocalShareSheet&)> share_over_local;
};

// The game's identity (app/identity.h), for options that do not name another.
ServiceOptions GameServiceOptions();

class Services {
 public:
  // Makes every service, provides each to the world and registers the pumps; GlobalValues gets
  // the store. The world's log and clock are used as they are now.
  Services(engine::World& world, ServiceOptions options);
  // The world's objects go first, while every service they may reach in their last calls is
  // still there; then the world forgets the services, then they go.
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  engine::PrefStore& prefs() { return *prefs_; }
  engine::Resources& resources() { return *resources_; }
  engine::InputSystem& input() { return *input_; }
  engine::AudioDevice& audio() { return *audio_; }
  engine::Analytics& analytics() { return *analytics_; }
  engine::Haptics& haptics() { return haptics_; }
  engine::Links& links() { return *links_; }
  engine::DeviceProfile& device() { return device_; }
  engine::ReviewFlow& review() { return *review_; }
  engine::AppInfo& identity() { return identity_; }
  engine::Settings& settings() { return settings_; }
  engine::WebClient& web() { return *web_; }
  engine::DataFolder& data_folder() { return data_folder_; }
  engine::ScreenCapture& capture() { return capture_; }
  engine::ShareSheet& share() { return *sheet_; }
  engine::AdNetwork& ads() { return *ads_; }
  ModelSource& models() { return models_; }
  // The desktop's own implementations, for the drive's commands and the window's views;
  // nullptr where a slot held another.
  engine::LocalShareSheet* local_share() { return local_share_; }
  engine::LocalAdNetwork* local_ads() { return local_ads_; }
  engine::FileAnalytics* file_analytics() { return file_analytics_; }

 private:
  // A service's between-frames work as one of the world's pumps.
  struct Pump final : engine::EventPump {
    std::function<void()> work;
    void pump() override { work(); }
  };

  engine::World& world_;
  engine::DataFolder data_folder_;
  engine::AppInfo identity_;
  engine::Settings settings_;
  engine::DeviceProfile device_;
  engine::Haptics haptics_;
  ModelSource models_;
  std::unique_ptr<engine::PrefStore> prefs_;
  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<engine::ClipCache> clips_;
  std::unique_ptr<engine::InputSystem> input_;
  std::unique_ptr<engine::AudioDevice> audio_;
  std::unique_ptr<engine::Analytics> analytics_;
  std::unique_ptr<engine::WebClient> web_;
  std::unique_ptr<engine::Links> links_;
  std::unique_ptr<engine::ReviewFlow> review_;
  engine::ScreenCapture capture_;
  std::unique_ptr<engine::LocalShareSheet> local_share_owned_;
  std::unique_ptr<engine::ShareSheet> share_;
  engine::ShareSheet* sheet_ = nullptr;
  std::unique_ptr<engine::AdNetwork> ads_;
  engine::LocalShareSheet* local_share_ = nullptr;
  engine::LocalAdNetwork* local_ads_ = nullptr;
  engine::FileAnalytics* file_analytics_ = nullptr;
  Pump review_pump_;
  Pump prefs_pump_;
};
