// "Last pop loses" through the real binary, headless: a match against "Hard" that the player
// opens with a losing move, a pass-and-play match, a match on a model file, and screenshots of
// the mode panel, a match in progress, a refused press and the end panel at 9:16 and 19.5:9,
// drawn offscreen (kept under screenshots/ in the build folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class Match : public GameRunTest {
 protected:
  Match() : GameRunTest("match") {}

  // The rules need no pictures: only the screenshots are drawn.
  void start(std::vector<std::string> args, int width = 540, int height = 960, bool drawn = false) {
    args.insert(args.begin(), {drawn ? "--offscreen" : "--headless", "--scene", "Main", "--width",
                               std::to_string(width), "--height", std::to_string(height)});
    game = std::make_unique<GameProcess>(args, dir);
    ASSERT_EQ(game->run("scene")["scene"], "Main") << "the game did not start; see " << (dir / "stderr.txt");
    game->run("wait 1.6");
  }

  void choose(const std::string& mode) {
    ASSERT_TRUE(game->run("tap Canvas/Modes")["ok"]);
    game->run("wait 0.5");
    ASSERT_TRUE(game->run("tap Canvas/ModePanel/Body/" + mode)["ok"]);
    game->run("wait 0.5");
  }

  Json match() { return game->run("find Canvas/Match")["object"]["match"]; }

  // The bubbles of the side in play, row by row as the match counts them: a row is a color
  // group of the toy.
  std::vector<std::vector<Json>> rows() {
    std::vector<std::vector<Json>> out;
    Json tree = game->run("tree Model 3");
    for (const Json& group : tree["tree"][0]["children"]) {
      std::vector<Json> row;
      for (const Json& b : group["children"]) {
        const auto& c = b["components"];
        const bool bubble =
            std::find(c.begin(), c.end(), "Pop") != c.end() || std::find(c.begin(), c.end(), "PopRotate") != c.end();
        if (bubble && !b["screen"].is_null()) row.push_back(b);
      }
      if (!row.empty()) out.push_back(row);
    }
    return out;
  }

  // Presses the first `count` unpressed bubbles of row r (by their blend weights).
  void press_in_row(size_t r, int count = 1) {
    const std::vector<std::vector<Json>> all = rows();
    ASSERT_LT(r, all.size());
    for (const Json& b : all[r]) {
      if (count == 0) return;
      if (b.value("blend", 0.0) < 50.0) {
        game->run("down " + std::to_string(b["screen"][0].get<double>()) + " " +
                  std::to_string(b["screen"][1].get<double>()));
        game->run("up");
        --count;
      }
    }
    if (count > 0) ADD_FAILURE() << "row " << r << " has too few bubbles up";
  }

  int first_nonempty(const Json& m) {
    for (size_t r = 0; r < m["rows"].size(); ++r) {
      if (m["rows"][r].get<int>() > 0) return static_cast<int>(r);
    }
    return -1;
  }

  void shot(const std::string& name) {
    EXPECT_TRUE(game->run("screenshot " + (shots / (name + ".png")).string())["ok"]);
  }

  // Plays the player's (or both players') turns on the first row with bubbles left, one bubble
  // a turn or the whole row, until the match has a winner; Poptoy plays its own turns. Answers
  // the turn of the player who pressed last.
  int play_out(bool poptoy, bool whole_rows = true) {
    int last = -1;
    for (int guard = 0; guard < 400; ++guard) {
      Json m = match();
      if (!m["winner"].is_null()) return last;
      if (poptoy && m["turn"] == 1) {
        game->run("wait 0.5");
        continue;
      }
      const int r = first_nonempty(m);
      if (r < 0) return last;
      last = m["turn"].get<int>();
      press_in_row(static_cast<size_t>(r), whole_rows ? m["rows"][r].get<int>() : 1);
      Json after = match();
      if (after["winner"].is_null() && after["turn"] == last) game->run("tap Canvas/Match/Done");
    }
    ADD_FAILURE() << "the match did not end";
    return last;
  }
};

TEST_F(Match, AgainstHardALosingOpeningEndsWithPoptoyWinning) {
  start({"--category", "0", "--model", "0"});
  choose("Hard");
  Json m = match();
  ASSERT_EQ(m["mode"], "hard");
  ASSERT_EQ(m["turnText"], "Your turn");
  // Nine, four, four, six, five and two bubbles: the winning opening takes eight of the nine;
  // taking all nine loses.
  ASSERT_EQ(m["rows"], Json::parse("[9,4,4,6,5,2]"));
  press_in_row(0, 9);
  EXPECT_EQ(match()["turnText"], "Poptoy's turn") << "the emptied row ends the turn";
  play_out(true);
  EXPECT_EQ(match()["winner"], "Poptoy wins!");
  game->run("wait 2.0");
  Json title = game->run("find Canvas/MatchEnd/Body/Winner")["object"];
  EXPECT_TRUE(title["active"]);
  EXPECT_EQ(title["text"], "Poptoy wins!");
  EXPECT_EQ(game->run("find coinText")["object"]["text"], "200") << "a match pays nothing";
  EXPECT_EQ(game->run("prefs get PlayMode")["value"], 3);
}

TEST_F(Match, PassAndPlayThePlayerWhoPressesTheLastBubbleLoses) {
  start({"--category", "2", "--model", "0"});
  choose("WithFriend");
  EXPECT_EQ(match()["turnText"], "Player 1's turn");
  const int loser = play_out(false, false);
  ASSERT_GE(loser, 0);
  EXPECT_EQ(match()["winner"], loser == 0 ? "Player 2 wins!" : "Player 1 wins!");
}

TEST_F(Match, AModelFileIsPlayedAsAMatch) {
  // The generated toys, wherever this build reads its assets from (the sanitizer build reads the
  // default build's).
  const fs::path file = AssetDir() / "Prefabs" / "5" / "0.glb";
  ASSERT_TRUE(fs::exists(file));
  start({"--category", "5", "--model-file", file.string()});
  choose("WithFriend");
  EXPECT_GT(match()["rows"].size(), 0u);
  play_out(false);
  EXPECT_FALSE(match()["winner"].is_null());
}

TEST_F(Match, ScreenshotsAtTwoWindowShapes) {
  for (auto [w, h, tag] : {std::tuple{540, 960, "9x16"}, std::tuple{540, 1170, "19.5x9"}}) {
    start({"--category", "0", "--model", "0"}, w, h, true);
    game->run("tap Canvas/Modes");
    game->run("wait 0.5");
    shot(std::string("match-modes-") + tag);
    game->run("tap Canvas/ModePanel/Body/WithFriend");
    game->run("wait 0.5");
    press_in_row(0);
    press_in_row(0);
    game->run("wait 0.5");
    shot(std::string("match-turn-") + tag);
    press_in_row(1);  // another row in the same turn
    game->run("step 6");
    shot(std::string("match-refused-") + tag);
    EXPECT_EQ(match()["rows"][1], 4) << "the refused bubble stays up";
    play_out(false);
    game->run("wait 2.0");
    shot(std::string("match-end-") + tag);
    game->run("quit");
    game.reset();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
}

}  // namespace
