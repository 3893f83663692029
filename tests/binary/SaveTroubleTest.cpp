// A game started on a full disk (a file-size limit, which binds root too, inherited by the game):
// the player is told on screen that progress cannot be saved, the game goes on, and what was
// answered meanwhile is saved once there is room. A screenshot of the notice stays in the build
// folder under screenshots/.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "support/file_size_limit.h"
#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

TEST(SaveTrouble, AFullDiskAtStartIsToldOnScreenAndWhatWasKeptIsSavedOnceThereIsRoom) {
  if (!fs::exists(GameProcess::binary())) GTEST_SKIP() << "poptoy is not built";
  const GameFolders folders("poptoy-save-trouble-");
  std::unique_ptr<GameProcess> game;
  {
    const FileSizeLimit full(0);
    game = std::make_unique<GameProcess>(std::vector<std::string>{"--offscreen"}, folders.data);
  }
  auto notice_alpha = [&] { return game->run("find SaveNotice/Notice")["object"]["alpha"].get<double>(); };
  ASSERT_TRUE(game->run("step")["ok"]) << "the game did not start";
  EXPECT_EQ(game->run("prefs state")["cannotSave"], true);
  EXPECT_EQ(notice_alpha(), 1.0);
  EXPECT_EQ(game->run("find SaveNotice/Notice/Body/Text")["object"]["text"], "Progress cannot be saved right now");
  EXPECT_EQ(game->run("prefs set coinsValue int 321")["value"], 321) << "answered, and kept";
  game->run("wait 1");
  EXPECT_EQ(game->run("scene")["scene"], "Home") << "the game goes on";

  // Room again: the next retry (at most a second later) saves what was kept.
  struct rlimit room {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &room), 0);
  ASSERT_EQ(prlimit(game->pid(), RLIMIT_FSIZE, &room, nullptr), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  game->run("step");
  EXPECT_EQ(game->run("prefs state")["cannotSave"], false);
  const fs::path shot = folders.shots / "save-notice.png";
  EXPECT_TRUE(game->run("screenshot " + shot.string())["ok"]);
  game->run("wait 3.5");
  EXPECT_EQ(notice_alpha(), 0.0) << "shown for a few seconds, once";
  EXPECT_EQ(game->wait(), 0);

  GameProcess next({"--headless"}, folders.data);
  EXPECT_EQ(next.run("prefs get coinsValue")["value"], 321);
  next.wait();
  fs::remove_all(folders.data);
}

}  // namespace
