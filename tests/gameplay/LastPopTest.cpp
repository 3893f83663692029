// The rules of "last pop loses" apart from the scene: the verdict on a position, perfect play
// checked against a brute-force solver, the easy level's moves, and rows by height.
#include "gameplay/LastPop.h"

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "platform/core/random.h"

namespace lastpop {
namespace {

// Whether the player to move wins, by trying every move: with nothing left the other player
// pressed the last bubble, so the player to move has won.
bool BruteWins(Position p, std::map<Position, bool>& memo) {
  std::sort(p.begin(), p.end());
  if (Remaining(p) == 0) return true;
  if (auto it = memo.find(p); it != memo.end()) return it->second;
  bool wins = false;
  for (size_t r = 0; r < p.size() && !wins; ++r) {
    for (int k = 1; k <= p[r] && !wins; ++k) {
      Position next = p;
      next[r] -= k;
      // Taking the last bubble loses at once.
      wins = Remaining(next) > 0 && !BruteWins(next, memo);
    }
  }
  memo[p] = wins;
  return wins;
}

// Every position of up to four rows of up to five bubbles with at least one bubble left.
std::vector<Position> SmallPositions() {
  std::vector<Position> out;
  std::function<void(Position)> grow = [&](Position p) {
    if (Remaining(p) > 0) out.push_back(p);
    if (p.size() == 4) return;
    for (int n = 0; n <= 5; ++n) {
      Position q = p;
      q.push_back(n);
      grow(q);
    }
  };
  grow({});
  return out;
}

TEST(LastPop, TheVerdictOnAPositionAgreesWithTheBruteForceSolver) {
  std::map<Position, bool> memo;
  for (const Position& p : SmallPositions()) {
    EXPECT_EQ(ToMoveLoses(p), !BruteWins(p, memo)) << ::testing::PrintToString(p);
  }
}

TEST(LastPop, KnownPositions) {
  struct Case {
    Position p;
    bool to_move_loses;
  };
  const Case cases[] = {
      {{1}, true},         // the last bubble is yours
      {{2}, false},        // leave one
      {{1, 1}, false},     // press one, the other is theirs
      {{1, 1, 1}, true},   // single bubbles: an odd count loses
      {{2, 2}, true},      // nim-sum zero with a row over one
      {{3, 4, 5}, false},  // the classic opening
      {{1, 2, 3}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ToMoveLoses(c.p), c.to_move_loses) << ::testing::PrintToString(c.p);
}

TEST(LastPop, HardNeverLosesAWinnablePositionWhateverTheOpponentDoes) {
  std::map<Position, bool> memo;
  // Hard to move in `p`: every answer of the opponent leaves Hard a winnable position again,
  // until the opponent has to press the last bubble.
  std::function<bool(Position)> hard_holds = [&](Position p) {
    const Move m = HardMove(p);
    if (!Legal(p, m)) return false;
    Apply(p, m);
    if (Remaining(p) == 0) return false;  // Hard pressed the last one
    for (size_t r = 0; r < p.size(); ++r) {
      for (int k = 1; k <= p[r]; ++k) {
        Position q = p;
        q[r] -= k;
        if (Remaining(q) == 0) continue;  // the opponent lost
        if (!hard_holds(q)) return false;
      }
    }
    return true;
  };
  for (const Position& p : SmallPositions()) {
    if (!BruteWins(p, memo)) continue;
    if (Remaining(p) > 9) continue;  // keeps the game tree small
    EXPECT_TRUE(hard_holds(p)) << ::testing::PrintToString(p);
  }
}

TEST(LastPop, HardFromALostPositionTakesOneFromTheLargestRow) {
  EXPECT_EQ(HardMove({2, 5, 5, 2}), (Move{1, 1}));
  EXPECT_EQ(HardMove({1}), (Move{0, 1}));
  EXPECT_FALSE(WinningMove({2, 2}).has_value());
}

TEST(LastPop, EasyAlwaysMovesLegallyAndSometimesBest) {
  engine::Random random(11);
  int best = 0;
  int winnable = 0;
  for (int i = 0; i < 2000; ++i) {
    Position p;
    const int rows = random.range(1, 6);
    for (int r = 0; r < rows; ++r) p.push_back(random.range(0, 7));
    if (Remaining(p) == 0) continue;
    const Move m = EasyMove(p, random);
    ASSERT_TRUE(Legal(p, m)) << ::testing::PrintToString(p) << " row " << m.row << " count " << m.count;
    if (auto win = WinningMove(p)) {
      ++winnable;
      Position q = p;
      Apply(q, m);
      if (ToMoveLoses(q)) ++best;
    }
  }
  // About a third of the moves from winnable positions are the best one, and never all.
  EXPECT_GT(best, winnable / 5);
  EXPECT_LT(best, winnable * 3 / 4);
}

TEST(LastPop, RowsByHeightGroupCentresWithinHalfABubble) {
  struct Case {
    std::vector<float> heights;
    float size;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {{0.0f, 0.1f, 0.2f}, 1.0f, {0, 0, 0}},             // one band
      {{1.0f, 0.0f, 1.05f, 0.02f}, 0.5f, {1, 0, 1, 0}},  // two bands, in any order
      {{0.0f, 0.3f, 0.6f}, 0.5f, {0, 1, 2}},             // a slope is cut at half a bubble
      {{}, 1.0f, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RowsByHeight(c.heights, c.size), c.rows) << ::testing::PrintToString(c.heights);
}

}  // namespace
}  // namespace lastpop
