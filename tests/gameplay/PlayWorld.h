// A headless run of the game for the play scene's tests: a world at a fixed step of 1/60 s with
// a wall clock that follows game time, and the game's services as the app makes them (Services)
// with the tests' settings: an in-memory preference store, silent audio that keeps real voice
// states (the sounds are short WAV files written into a scratch folder), the input system in
// the frame's input step, recording stand-ins (analytics, the share sheet, the ad network),
// services that record (haptics, links, the device's apps, the review flow) and an ad facade
// that counts interstitials. The data folder is a scratch folder whose screen captures are a
// small picture written at once.
//
// The toy comes from a ModelSource instead of the generated assets: a base with three material
// slots and a color list, two bubble groups of two bubbles in a row across the middle of the
// screen, each bubble with a blend-shape renderer, a sphere collider and a ring as first child.
//
//   PlayWorld t;               // the run is set up: "Music" and "Coin" exist and have started
//   t.Play(4, 2);              // "Main" with model 2 of category 4, one frame run
//   t.touch(*t.bubbles()[0]);  // a finger down on it for a frame, then up for a frame
//   t.wait(0.3);
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/Ads_Script.h"
#include "economy/Coin.h"
#include "gameplay/Bubble.h"
#include "gameplay/GameController.h"
#include "gameplay/ModelFactory.h"
#include "home/RunSetup.h"
#include "platform/audio/clip_cache.h"
#include "platform/audio/headless_audio_device.h"
#include "platform/audio/ogg_fixture.h"
#include "platform/core/collider.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_loader.h"
#include "platform/render/resources.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/services/haptics.h"
#include "platform/services/links.h"
#include "platform/services/review.h"
#include "platform/services/screen_capture.h"
#include "platform/services/share_sheet.h"
#include "scenes/Scenes.h"
#include "sound/MusicManager.h"
#include "state/GlobalValues.h"
#include "support/scratch_dir.h"
#include "support/test_services.h"

namespace play_test {

namespace fs = std::filesystem;

inline constexpr glm::vec2 kWindow{540.0f, 960.0f};
inline constexpr int kFps = 60;

// Frames in `seconds` at the fixed step.
inline int frames_in(double seconds) { return static_cast<int>(std::lround(seconds * kFps)); }

// The ad facade as the play scene sees it: a banner flag and a count of interstitial requests.
class RecordingAds final : public Ads_Script {
 public:
  int interstitials = 0;
  void ShowInterstitialAd() override { ++interstitials; }
};

// Writes a silent mono 16-bit WAV of `seconds` at 8 kHz.
inline void write_wav(const fs::path& path, double seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds * 8000);
  std::string out;
  auto put16 = [&](uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xffff);
    put16(v >> 16);
  };
  out += "RIFF";
  put32(36 + frames * 2);
  out += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(16000);
  put16(2);
  put16(16);
  out += "data";
  put32(frames * 2);
  out.append(frames * 2, '\0');
  std::ofstream(path, std::ios::binary) << out;
}

// Clip lengths of the scratch sounds, in seconds.
inline constexpr double kPopSeconds = 0.5;
inline constexpr double kCoinSeconds = 0.3;
inline constexpr double kMusicSeconds = 4.0;

class PlayWorld : public ::testing::Test {
 protected:
  struct Hooks : engine::FrameHooks {
    PlayWorld* t = nullptr;
    void input(engine::World&) override { t->input.process(); }
  };

  // The test's scratch folder with the sounds and an empty data folder.
  static fs::path MakeScratch() {
    const fs::path scratch = FreshTestDir("play");
    fs::create_directories(scratch / "Sounds");
    fs::create_directories(scratch / "data");
    for (int i = 0; i < 8; ++i) write_wav(scratch / "Sounds" / ("pop" + std::to_string(i) + ".wav"), kPopSeconds);
    write_wav(scratch / "Sounds" / "click.wav", 0.2);
    const auto write_ogg = [&](const char* name, double seconds) {
      std::ofstream(scratch / "Sounds" / name, std::ios::binary)
          << audio_test::ogg_vorbis(1, 8000, static_cast<uint64_t>(seconds * 8000));
    };
    write_ogg("panel.ogg", 0.3);
    write_ogg("wheel.ogg", 1.0);
    write_ogg("coin.ogg", kCoinSeconds);
    write_ogg("complete.ogg", 1.0);
    write_ogg("music.ogg", kMusicSeconds);
    return scratch;
  }
  // The world before its services: quiet, with its clock and seed, and fresh game state.
  static engine::World& Prepared(engine::World& world) {
    world.log().set_echo(false);
    world.set_clock(
        std::make_unique<engine::GameClock>(world.time(), engine::DateTime::from_civil({2026, 3, 14, 9, 0, 0})));
    world.random().seed(7);
    GlobalValues::ResetForTests();
    return world;
  }
  // The tests' settings of the game's services.
  static ServiceOptions TestServices(const fs::path& scratch) {
    ServiceOptions o = StandInServices(scratch / "data");
    o.assets = scratch;
    o.window_size = kWindow;
    return o;
  }

  PlayWorld()
      : scratch(MakeScratch()),
        world_(std::make_unique<engine::World>()),
        world(Prepared(*world_)),
        services(world, TestServices(scratch)),
        input(services.input()),
        audio(dynamic_cast<engine::HeadlessAudioDevice&>(services.audio())),
        prefs(&services.prefs()),
        resources(&services.resources()),
        analytics(dynamic_cast<engine::RecordingAnalytics&>(services.analytics())),
        haptics(services.haptics()),
        links(services.links()),
        device(services.device()),
        review(services.review()),
        app(services.identity()),
        share_sheet(dynamic_cast<engine::RecordingShareSheet&>(services.share())),
        net(dynamic_cast<engine::FakeAdNetwork&>(services.ads())),
        web(services.web()),
        settings(services.settings()),
        capture(&services.capture()),
        toys(services.models()) {
    capture->set_writer([this](const fs::path& file) {
      ++captures;
      return engine::Texture::create(4, 4)->write_png(file, nullptr) ? std::string() : "cannot write";
    });
    toys.build = [this](engine::World& w, int, int) { return &BuildToy(w); };
    hooks.t = this;
    world.set_hooks(&hooks);

    RegisterScenes(world);
    // The gallery is not under test: leaving the play scene lands on an empty one.
    world.register_scene("Gallery", [](engine::World&) {});
  }

  ~PlayWorld() override {
    // The objects go while every service is there (the services would see to it as they go,
    // but the scratch folder goes first); the world outlives the services.
    world_->destroy_all();
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }

  // The run's one-time set-up as the home screen does it, the ad object, and one frame so that
  // the persistent objects start.
  void StartRun(bool with_ads = true) {
    if (with_ads) {
      engine::Object& o = world.create_object("Ads");
      ads = &o.add_component<RecordingAds>();
      Ads_Script::current = ads;
      world.dont_destroy_on_load(&o);
    }
    SetUpRun(world);
    step();
    audio.take_played();  // the music starting on its own
  }

  // A visit of the play scene with model m of category c; one frame runs.
  void Play(int c, int m = 0) {
    if (!Coin::Instance) StartRun();
    GlobalValues::currentCategory = c;
    GlobalValues::currentModel = m;
    world.load_scene_now("Main");
    step();
  }

  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world.frame(engine::Time::to_nanos(1.0 / kFps));
  }
  void wait(double seconds) { step(frames_in(seconds)); }

  // Something to watch over a run of frames: the first frame (counted from 1) at which it held.
  struct Milestone {
    std::string name;
    std::function<bool()> holds;
    int frame = -1;
  };
  // Runs `frames` frames and marks each milestone at the first frame it holds, counting on
  // from `before` frames already watched.
  void run_watching(std::vector<Milestone>& milestones, int frames, int before = 0) {
    for (int i = before + 1; i <= before + frames; ++i) {
      step();
      for (Milestone& m : milestones) {
        if (m.frame < 0 && m.holds()) m.frame = i;
      }
    }
  }

  GameController& gc() const {
    engine::Object* cam = world.find_with_tag("MainCamera");
    return *cam->get_component<GameController>();
  }
  engine::Object* model() const { return world.find("Model"); }
  std::vector<engine::Object*> bubbles() const {
    std::vector<engine::Object*> out;
    for (const auto& group : model()->children()) {
      for (const auto& b : group->children()) out.push_back(b.get());
    }
    return out;
  }
  static Bubble& bubble_of(const engine::Object& o) { return *o.get_component<Bubble>(); }
  static float weight_of(const engine::Object& o) {
    return o.get_component<engine::SkinnedMeshRenderer>()->get_blend_shape_weight(0);
  }
  MusicManager& music() const { return *MusicManager::controller.get(); }
  Coin& coin() const { return *Coin::Instance.get(); }

  glm::vec2 screen_of(const engine::Object& o) const {
    const auto map = engine::ScreenMapping::for_window(static_cast<int>(kWindow.x), static_cast<int>(kWindow.y));
    return *map.world_to_window(*engine::Camera::main(world), o.position());
  }
  // A new touch on the object: down for a frame, up for a frame.
  void touch(const engine::Object& o) {
    const glm::vec2 at = screen_of(o);
    input.pointer_down(0, at);
    step();
    input.pointer_up(0, at);
    step();
  }
  // One finger down beside the first object, across every one of them, and up.
  void slide(const std::vector<engine::Object*>& over) {
    glm::vec2 at = screen_of(*over.front()) - glm::vec2(0, 120);
    input.pointer_down(0, at);
    step();
    for (engine::Object* o : over) {
      at = screen_of(*o);
      input.pointer_move(0, at);
      step();
    }
    input.pointer_up(0, at);
    step();
  }
  // Presses every bubble still to be pressed on the side in play (new touches, one by one) and
  // runs frames until the controller has gone over to the other side.
  void CompleteSide() {
    const int side = gc().side;
    for (engine::Object* b : bubbles()) {
      if (bubble_of(*b).side == side) touch(*b);
    }
    for (int i = 0; i < 3 * kFps && gc().side == side; ++i) step();
    ASSERT_NE(gc().side, side) << "the side never completed";
  }
  // Lets the last completion's tweens (the model's shrink, the praise, the coins) finish.
  void Settle() { wait(1.7); }

  std::vector<std::string> played_clips() {
    std::vector<std::string> out;
    for (const auto& s : audio.take_played()) out.push_back(s.clip);
    return out;
  }

  // The synthetic toy; the authored materials are kept to tell whether they were replaced.
  engine::Object& BuildToy(engine::World& w) {
    engine::Object& root = w.create_object("toy");
    auto& base = root.add_component<engine::MeshRenderer>();
    authored.clear();
    for (int i = 0; i < 3; ++i) {
      authored.push_back(std::make_shared<engine::Material>());
      authored.back()->color = {0.5f, 0.5f, 0.5f, 1.0f};
    }
    base.materials = authored;
    root.add_component<engine::NodeExtras>().json = R"({"colors":[[1,0,0,1],[0,1,0,1],[0,0,1,1]]})";
    int n = 0;
    for (int g = 0; g < 2; ++g) {
      engine::Object& group = root.create_child("group" + std::to_string(g));
      for (int b = 0; b < 2; ++b, ++n) {
        engine::Object& bubble = group.create_child("bubble" + std::to_string(n));
        bubble.set_local_position({-0.8f + 0.533f * static_cast<float>(n), 0.0f, 0.3f});
        bubble.add_component<engine::SkinnedMeshRenderer>().materials = {authored[g]};
        bubble.add_component<engine::SphereCollider>(glm::vec3(0.0f), 0.22f);
        bubble.create_child("ring").add_component<engine::MeshRenderer>().materials = {authored[g]};
      }
    }
    return root;
  }

  fs::path scratch;
  std::unique_ptr<engine::World> world_;
  engine::World& world;
  Services services;
  engine::InputSystem& input;
  engine::HeadlessAudioDevice& audio;
  engine::PrefStore* prefs;
  engine::Resources* resources;
  engine::RecordingAnalytics& analytics;
  engine::Haptics& haptics;
  engine::Links& links;
  engine::DeviceProfile& device;
  engine::ReviewFlow& review;
  engine::AppInfo& app;
  engine::RecordingShareSheet& share_sheet;
  engine::FakeAdNetwork& net;
  engine::WebClient& web;
  engine::Settings& settings;
  engine::ScreenCapture* capture;
  int captures = 0;
  ModelSource& toys;
  Hooks hooks;
  RecordingAds* ads = nullptr;
  std::vector<std::shared_ptr<engine::Material>> authored;
};

}  // namespace play_test
