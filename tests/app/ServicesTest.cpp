// The one place that makes the game's services: a world holds every service the game reaches,
// for the desktop's choices and for the tests' stand-ins alike; a slot's implementation is the
// one the world hands out; the services' work between frames runs at the frame's service step;
// and the services leave the world empty when they go.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/services.h"
#include "state/GlobalValues.h"
#include "support/scratch_dir.h"
#include "support/test_services.h"

namespace {

namespace fs = std::filesystem;

// Whether the world hands out a service of each type the game reaches, by name.
std::vector<std::string> Missing(const engine::World& w) {
  const std::vector<std::pair<std::string, std::function<bool()>>> types = {
      {"PrefStore", [&] { return w.service<engine::PrefStore>() != nullptr; }},
      {"Resources", [&] { return w.service<engine::Resources>() != nullptr; }},
      {"ClipCache", [&] { return w.service<engine::ClipCache>() != nullptr; }},
      {"InputSystem", [&] { return w.service<engine::InputSystem>() != nullptr; }},
      {"CanvasView", [&] { return w.service<engine::CanvasView>() != nullptr; }},
      {"AudioDevice", [&] { return w.service<engine::AudioDevice>() != nullptr; }},
      {"Analytics", [&] { return w.service<engine::Analytics>() != nullptr; }},
      {"Haptics", [&] { return w.service<engine::Haptics>() != nullptr; }},
      {"Links", [&] { return w.service<engine::Links>() != nullptr; }},
      {"DeviceProfile", [&] { return w.service<engine::DeviceProfile>() != nullptr; }},
      {"ReviewFlow", [&] { return w.service<engine::ReviewFlow>() != nullptr; }},
      {"AppInfo", [&] { return w.service<engine::AppInfo>() != nullptr; }},
      {"Settings", [&] { return w.service<engine::Settings>() != nullptr; }},
      {"WebClient", [&] { return w.service<engine::WebClient>() != nullptr; }},
      {"DataFolder", [&] { return w.service<engine::DataFolder>() != nullptr; }},
      {"ScreenCapture", [&] { return w.service<engine::ScreenCapture>() != nullptr; }},
      {"ShareSheet", [&] { return w.service<engine::ShareSheet>() != nullptr; }},
      {"AdNetwork", [&] { return w.service<engine::AdNetwork>() != nullptr; }},
      {"ModelSource", [&] { return w.service<ModelSource>() != nullptr; }},
  };
  std::vector<std::string> out;
  for (const auto& [name, present] : types) {
    if (!present()) out.push_back(name);
  }
  return out;
}

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    world.log().set_echo(false);
    dir = FreshTestDir("services");
  }
  ~ServicesTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  engine::World world;
  fs::path dir;
};

TEST_F(ServicesTest, TheDesktopsChoicesGiveTheWorldEveryServiceAndLeaveItEmptyWhenTheyGo) {
  {
    ServiceOptions o = GameServiceOptions();
    o.data_dir = dir;
    o.pictures_dir = dir / "Pictures";
    Services services(world, std::move(o));
    EXPECT_EQ(Missing(world), std::vector<std::string>{});
    EXPECT_NE(services.local_share(), nullptr);
    EXPECT_NE(services.local_ads(), nullptr);
    EXPECT_NE(services.file_analytics(), nullptr);
    EXPECT_EQ(&GlobalValues::Prefs(), &services.prefs());
    EXPECT_EQ(world.service<engine::AppInfo>()->product_name, "Poptoy");
    EXPECT_EQ(world.service<engine::DataFolder>()->path(), dir);
    // The store is the data folder's.
    services.prefs().set_int("probe", 1);
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));
    world.create_object("left behind");
  }
  EXPECT_EQ(world.service<engine::PrefStore>(), nullptr);
  EXPECT_EQ(world.service<engine::AdNetwork>(), nullptr);
  EXPECT_TRUE(world.roots().empty());
}

TEST_F(ServicesTest, TheSlotsStandInsAreTheOnesTheWorldHandsOut) {
  ServiceOptions o = StandInServices(dir);
  auto* analytics = o.analytics.get();
  auto* share = o.share.get();
  auto* ads = o.ads.get();
  Services services(world, std::move(o));
  EXPECT_EQ(Missing(world), std::vector<std::string>{});
  EXPECT_EQ(world.service<engine::Analytics>(), analytics);
  EXPECT_EQ(world.service<engine::ShareSheet>(), share);
  EXPECT_EQ(world.service<engine::AdNetwork>(), ads);
  EXPECT_EQ(services.local_share(), nullptr);
  EXPECT_EQ(services.local_ads(), nullptr);
  EXPECT_EQ(services.file_analytics(), nullptr);
  // The stand-ins' store is in memory: nothing is written to the data folder.
  services.prefs().set_int("probe", 1);
  EXPECT_FALSE(fs::exists(dir / "prefs.db"));
}

TEST_F(ServicesTest, AReviewRequestFinishesAtTheNextFramesServiceStep) {
  Services services(world, StandInServices(dir));
  // Asked for before a frame, as a component's update does; seen done by the next frame's
  // updates, since the flow is pumped before them.
  const auto request = services.review().request();
  EXPECT_FALSE(request->done);
  struct Watcher : engine::Component {
    std::shared_ptr<engine::ReviewOperation> op;
    bool seen_done = false;
    void update() override { seen_done = op->done; }
  };
  auto& watcher = world.create_object("watcher").add_component<Watcher>();
  watcher.op = request;
  world.frame(engine::Time::to_nanos(1.0 / 60));
  EXPECT_TRUE(watcher.seen_done);
  EXPECT_TRUE(request->ok);
}

}  // namespace
