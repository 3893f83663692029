/*
 * Builds the services of a run, hands them to the world and takes them back in the destructor.
 * Where the options bring an implementation it is moved in; otherwise a default is built.
 * Construction follows the dependencies: the assets must exist before the clip cache, which takes
 * its folder from them, and before the local ads, which load their list through them. The world is
 * given plain pointers while this object keeps ownership. Services with work to do between frames
 * are also registered as event pumps.
 */
#include "app/services.h"

#include <chrono>

#include "app/identity.h"
#include "app/promo_games.h"
#include "platform/audio/headless_audio_device.h"
#include "platform/backend/sdl/controller_rumble.h"
#include "platform/services/local_ad_network.h"
#include "state/GlobalValues.h"

ServiceOptions GameServiceOptions() {
  ServiceOptions o;
  o.identity = GameInfo();
  return o;
}

// Members are initialised in the order the class declares them, not the order written here.
// capture_ is given data_folder_, so data_folder_ has to stay declared before it.
Services::Services(engine::World& world, ServiceOptions options)
    : world_(world),
      data_folder_(options.data_dir),
      identity_(std::move(options.identity)),
      capture_(data_folder_, world.log()) {
  engine::World& w = world_;
  engine::Log& log = w.log();

  prefs_ = std::make_unique<engine::PrefStore>(log);
  if (options.prefs_in_memory) {
    prefs_->open_in_memory();
  } else {
    prefs_->open(data_folder_.path() / "prefs.db");
  }
  w.provide<engine::PrefStore>(prefs_.get());
  GlobalValues::UsePrefs(prefs_.get());

  resources_ = std::make_unique<engine::Resources>(log, options.assets.empty() ? GameAssets() : options.assets);
  resources_->set_prefetch(options.prefetch_pictures);
  log.debug("assets: " + resources_->root().string());
  w.provide<engine::Resources>(resources_.get());
  clips_ = std::make_unique<engine::ClipCache>(resources_->root() / "Sounds");
  w.provide<engine::ClipCache>(clips_.get());

  input_ = options.input ? std::move(options.input) : std::make_unique<engine::InputSystem>(w, options.window_size);
  w.provide<engine::InputSystem>(input_.get());
  audio_ = options.audio ? std::move(options.audio) : std::make_unique<engine::HeadlessAudioDevice>(w.time());
  w.provide<engine::AudioDevice>(audio_.get());

  if (options.analytics) {
    analytics_ = std::move(options.analytics);
  } else {
    auto file = std::make_unique<engine::FileAnalytics>(data_folder_.path() / "analytics.jsonl", log, w.clock());
    file->keep_records(options.keep_records);
    // The typed pointer is taken before the move, while file still holds the object; analytics_
    // then owns it. It stays null when the options bring their own analytics, and keep_records is
    // not applied to those.
    file_analytics_ = file.get();
    analytics_ = std::move(file);
  }
  w.provide<engine::Analytics>(analytics_.get());
  if (options.rumble) haptics_.set_rumble(engine::sdl::rumble_controller);
  haptics_.keep_records(options.keep_records);
  w.provide<engine::Haptics>(&haptics_);
  links_ = std::make_unique<engine::Links>(log);
  links_->set_launch(options.launch_links);
  links_->keep_records(options.keep_records);
  w.provide<engine::Links>(links_.get());
  w.provide<engine::DeviceProfile>(&device_);
  review_ = std::make_unique<engine::ReviewFlow>(log);
  w.provide<engine::ReviewFlow>(review_.get());
  w.provide<engine::AppInfo>(&identity_);
  w.provide<engine::Settings>(&settings_);
  web_ = options.web ? std::move(options.web) : std::make_unique<engine::CurlWebClient>();
  w.provide<engine::WebClient>(web_.get());
  w.add_event_pump(web_.get());
  w.provide<engine::DataFolder>(&data_folder_);
  w.provide<engine::ScreenCapture>(&capture_);
  w.provide<ModelSource>(&models_);

  if (options.share) {
    share_ = std::move(options.share);
  } else {
    const std::filesystem::path pictures =
        options.pictures_dir.empty() ? engine::LocalShareSheet::default_pictures_dir() : options.pictures_dir;
    local_share_owned_ = std::make_unique<engine::LocalShareSheet>(device_, log, pictures);
    local_share_ = local_share_owned_.get();
    w.provide<engine::LocalShareSheet>(local_share_);
    // Answers reach their callbacks at the frame's service-event step.
    w.add_event_pump(local_share_);
    // The front sheet receives a reference to the local one and relies on local_share_owned_ being
    // declared before share_: members are destroyed in reverse, so the front sheet goes first.
    if (options.share_over_local) share_ = options.share_over_local(*local_share_);
  }
  // One of the two is set in either case: share_ can be empty only on the path that has just made
  // the local sheet.
  sheet_ = share_ ? share_.get() : local_share_;
  w.provide<engine::ShareSheet>(sheet_);
  // A platform's or a test's sheet that answers between frames is pumped like the local one.
  if (auto* pump = dynamic_cast<engine::EventPump*>(share_.get())) w.add_event_pump(pump);

  if (options.ads) {
    ads_ = std::move(options.ads);
  } else {
    // Deterministic runs (automation, headless) count ad latency in game time, so a script sees
    // the same frames every time; a player's window counts real time.
    std::function<int64_t()> ad_clock;
    if (options.ads_in_game_time) {
      ad_clock = [&w] { return w.time().nanos(); };
    } else {
      ad_clock = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
      };
    }
    auto local = std::make_unique<engine::LocalAdNetwork>(log, settings_, std::move(ad_clock));
    local->set_creatives(LoadPromoGames(*resources_, log));
    // URLs from the ads go through links_, so launch_links and keep_records govern them as well.
    local->set_url_opener([this](const std::string& url) { links_->open(url); });
    local_ads_ = local.get();
    ads_ = std::move(local);
  }
  w.provide<engine::AdNetwork>(ads_.get());
  w.add_event_pump(ads_.get());
  // A sound device that works between frames (the window's mixer finishing its start).
  if (auto* pump = dynamic_cast<engine::EventPump*>(audio_.get())) w.add_event_pump(pump);

  // The review flow finishes its requests, and the store retries a write the disk refused, at
  // the same step as every other service's events.
  review_pump_.work = [this] { review_->pump(); };
  // Pump::pump calls work without a test, and an empty std::function throws, so work is filled in
  // before the pump is registered.
  w.add_event_pump(&review_pump_);
  prefs_pump_.work = [this] { prefs_->retry_pending(); };
  w.add_event_pump(&prefs_pump_);
}

Services::~Services() {
  world_.destroy_all();
  world_.withdraw_services();
  // prefs_ is freed after this body, when the members are destroyed, so GlobalValues is detached
  // from it here. Doing this last leaves the store in place for objects that touch GlobalValues
  // while destroy_all runs.
  GlobalValues::UsePrefs(nullptr);
}
