// Each player action that changes several stored values, with the game ended (as by a kill)
// right before each commit it makes: a restart on the same folder finds the store as it was
// before the action or as it is after it, never part of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kContent = "Canvas/backgroundPanel/simpleDemo/scroller/Content";

// A stored value by key, as `prefs dump` lists it.
using Stored = std::map<std::string, Json>;

Json ok(GameProcess& game, const std::string& command) {
  Json a = game.run(command);
  EXPECT_TRUE(a["ok"]) << command << ": " << a.dump();
  return a;
}

Stored dump(GameProcess& game) {
  Stored out;
  const Json answer = game.run("prefs dump");
  for (const Json& e : answer["prefs"]) out[e["key"]] = e["value"];
  return out;
}

// The path of the shown gallery cell of that name, among the rows in sight.
std::string cell_path(GameProcess& game, const std::string& name) {
  const Json tree = ok(game, std::string("tree ") + kContent + " 3");
  for (const Json& row : tree["tree"][0]["children"]) {
    for (const Json& cell : row["children"]) {
      if (cell["active"] == true && cell["tag"] == "Untagged" && cell["name"] == name) return cell["path"];
    }
  }
  ADD_FAILURE() << "no cell " << name << " in sight";
  return name;
}

struct Action {
  const char* name;
  // Brings a fresh game to the moment before the action.
  std::function<void(GameProcess&)> before;
  std::vector<std::string> commands;
};

void run_all(GameProcess& game, const std::vector<std::string>& lines) {
  for (const auto& line : lines) ok(game, line);
}

const std::vector<Action>& actions() {
  static const std::vector<Action> list = {
      {"the wheel's prize and its time",
       [](GameProcess& g) {
         run_all(g, {"tap spinWheelPanelBtn", "wait 0.5", "tap spinWheelBtn", "wait 4"});
       },
       {"wait 6"}},
      {"the daily gift's time and its coins",
       [](GameProcess& g) {
         run_all(g, {"tap dailyRewardBtn", "wait 0.5"});
       },
       {"tap ClaimDailyReward"}},
      {"the calendar's day, date and coins",
       [](GameProcess& g) {
         run_all(g, {"tap ShowCalendarPanel", "wait 0.5"});
       },
       {"tap Day1"}},
      {"an unlock's price and its key",
       [](GameProcess& g) {
         run_all(g, {"tap Play", "wait 2.5"});
         ok(g, "tap " + cell_path(g, "0"));
         ok(g, "wait 0.5");
         ok(g, "tap " + cell_path(g, "2"));
         ok(g, "wait 0.5");
       },
       {"tap unlockByCoinBtn"}},
      {"an invite's coins and its time",
       [](GameProcess& g) {
         run_all(g, {"apps set com.whatsapp", "tap CoinAddBtn", "wait 0.4", "tap inviteBtn", "wait 0.2"});
       },
       {"share reply shared com.whatsapp"}},
      {"an install offer's coins, next offer and time",
       [](GameProcess& g) {
         run_all(g, {"apps set com.wendlemoor.pebblestack", "tap CoinAddBtn", "wait 0.4"});
       },
       {"tap claimBtn"}},
  };
  return list;
}

class OneActionOneSave : public GameRunTest {
 protected:
  OneActionOneSave() : GameRunTest("save-once") {}

  // A fresh game on an empty folder at a fixed wall clock, brought to just before the action.
  std::unique_ptr<GameProcess> fresh(const Action& action) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto game = std::make_unique<GameProcess>(std::vector<std::string>{"--headless"}, dir);
    ok(*game, "clock set 2027-01-01T12:00:00");
    ok(*game, "step");
    action.before(*game);
    return game;
  }
};

TEST_F(OneActionOneSave, AKillAtAnyCommitOfAnActionLeavesAllOrNothing) {
  for (const Action& action : actions()) {
    SCOPED_TRACE(action.name);
    // Undisturbed: the values before and after, and the commits the action makes.
    auto game = fresh(action);
    const Stored before = dump(*game);
    const int64_t commits_before = game->run("prefs commits")["commits"];
    run_all(*game, action.commands);
    const Stored after = dump(*game);
    const int64_t commits = game->run("prefs commits")["commits"].get<int64_t>() - commits_before;
    EXPECT_EQ(game->wait(), 0);
    ASSERT_GE(commits, 1) << "the action saved nothing";
    std::vector<std::string> changed;
    for (const auto& [key, value] : after) {
      if (!before.count(key) || before.at(key) != value) changed.push_back(key);
    }
    for (const auto& [key, value] : before) {
      if (!after.count(key)) changed.push_back(key);
    }
    ASSERT_GE(changed.size(), 2u) << "an action of several values";

    for (int64_t n = 1; n <= commits; ++n) {
      SCOPED_TRACE("ended before commit " + std::to_string(n) + " of " + std::to_string(commits));
      game = fresh(action);
      ok(*game, "prefs abort-before-commit " + std::to_string(n));
      for (const auto& line : action.commands) game->run(line);
      game->wait();
      GameProcess restarted({"--headless"}, dir);
      const Stored found = dump(restarted);
      auto same_as = [&](const Stored& want) {
        for (const auto& key : changed) {
          const bool has = found.count(key), wanted = want.count(key);
          if (has != wanted || (has && found.at(key) != want.at(key))) return false;
        }
        return true;
      };
      EXPECT_TRUE(same_as(before) || same_as(after))
          << "a part of the action was saved: " << Json(found).dump() << "\nbefore: " << Json(before).dump()
          << "\nafter: " << Json(after).dump();
    }
  }
}

}  // namespace
