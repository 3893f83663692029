/*
 * Works out misère Nim on plain row counts and keeps no state between calls. ToMoveLoses judges a
 * position, WinningMove searches for a move that hands the opponent a lost one, and HardMove and
 * EasyMove choose from that search or fall back on a simpler move.
 */
#include "gameplay/LastPop.h"

#include <algorithm>
#include <numeric>

#include "platform/core/random.h"

namespace lastpop {

int Remaining(const Position& p) { return std::accumulate(p.begin(), p.end(), 0); }

bool ToMoveLoses(const Position& p) {
  bool big = false;
  int ones = 0;
  int nim = 0;
  for (int n : p) {
    big = big || n > 1;
    ones += n == 1 ? 1 : 0;
    // With a larger row left, the xor decides: {3, 4, 5} gives 2, so the mover can win, while {1,
    // 4, 5} gives 0 and is lost.
    nim ^= n;
  }
  // Only single bubbles left: the rows are pressed one by one, and an odd count leaves the last
  // one to the player to move.
  if (!big) return ones % 2 == 1;
  return nim == 0;
}

bool Legal(const Position& p, const Move& m) {
  return m.row >= 0 && m.row < static_cast<int>(p.size()) && m.count >= 1 && m.count <= p[m.row];
}

void Apply(Position& p, const Move& m) {
  if (Legal(p, m)) p[m.row] -= m.count;
}

std::optional<Move> WinningMove(const Position& p) {
  Position next = p;
  for (int row = 0; row < static_cast<int>(p.size()); ++row) {
    for (int count = 1; count <= p[row]; ++count) {
      next[row] = p[row] - count;
      const bool lost_for_them = Remaining(next) > 0 && ToMoveLoses(next);
      // The row is put back before the next try, so each candidate differs from p in one row.
      next[row] = p[row];
      if (lost_for_them) return Move{row, count};
    }
  }
  return std::nullopt;
}

Move HardMove(const Position& p) {
  if (auto win = WinningMove(p)) return *win;
  const auto largest = std::max_element(p.begin(), p.end());
  return {static_cast<int>(largest - p.begin()), 1};
}

Move EasyMove(const Position& p, engine::Random& random) {
  if (random.range(0, 3) == 0) return HardMove(p);
  std::vector<int> rows;
  for (int row = 0; row < static_cast<int>(p.size()); ++row) {
    if (p[row] > 0) rows.push_back(row);
  }
  if (rows.empty()) return {};
  // The upper bound of range is exclusive, hence the row count here and the + 1 below.
  const int row = rows[static_cast<size_t>(random.range(0, static_cast<int>(rows.size())))];
  return {row, random.range(1, p[row] + 1)};
}

std::vector<int> RowsByHeight(const std::vector<float>& heights, float size) {
  std::vector<size_t> order(heights.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return heights[a] < heights[b]; });
  std::vector<int> row_of(heights.size(), 0);
  int row = -1;
  float floor = 0.0f;
  for (size_t i : order) {
    // The gap is measured from the row's lowest bubble, not the previous one: at size 1, heights
    // 0, 0.4 and 0.8 give rows 0, 0 and 1.
    if (row < 0 || heights[i] - floor > 0.5f * size) {
      ++row;
      floor = heights[i];
    }
    row_of[i] = row;
  }
  return row_of;
}

}  // namespace lastpop
