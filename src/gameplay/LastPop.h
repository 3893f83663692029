// "Last pop loses": the rules of the two-player game on a side of bubbles, apart from any scene.
// A position is the number of unpressed bubbles in each row; a move presses one or more bubbles
// of one row; whoever presses the last bubble loses (misère Nim).
//
//   Position p = {3, 4, 5};
//   if (auto win = WinningMove(p)) Apply(p, *win);   // leaves the opponent a lost position
//   Move m = HardMove(p);                            // the winning move, or one from the largest row
#pragma once

#include <optional>
#include <vector>

namespace engine {
class Random;
}

namespace lastpop {

using Position = std::vector<int>;

struct Move {
  int row = -1;
  int count = 0;
  bool operator==(const Move&) const = default;
};

// Bubbles left in every row together.
int Remaining(const Position& p);
// True when the player to move loses against perfect play. With nothing left the player to move
// has won: the other one pressed the last bubble.
bool ToMoveLoses(const Position& p);
bool Legal(const Position& p, const Move& m);
void Apply(Position& p, const Move& m);
// A move that leaves the opponent a lost position, when there is one: the nim-sum move, except
// where every row would be left with at most one bubble, where it leaves an odd number of them.
std::optional<Move> WinningMove(const Position& p);
// Perfect play: the winning move, or one bubble from the largest row so that a later mistake of
// the opponent can still be punished. The position must have a bubble left.
Move HardMove(const Position& p);
// A legal move at random, and now and then (one time in three) the best one.
Move EasyMove(const Position& p, engine::Random& random);

// Rows by height for bubbles without color groups: `heights` are the bubbles' centres, `size`
// a bubble's size. Bubbles whose centres lie within half a size of the lowest one not yet placed
// share its row. Returns each bubble's row, rows numbered from the bottom up.
std::vector<int> RowsByHeight(const std::vector<float>& heights, float size);

}  // namespace lastpop
