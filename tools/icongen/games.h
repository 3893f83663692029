// The studio's other games that the cross-promotion tiles cycle through, read from
// assets/games.tsv: one row per tile position with its name, application identifier and tagline.
//
//   std::string error;
//   auto games = load_games("assets/games.tsv", error);
//   if (!games) report(error);             // "assets/games.tsv: line 4: ..."
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace icongen {

// Positions 0..24; position 1 repeats position 0, and 1..24 are 24 different games.
inline constexpr int kPromoSlots = 25;
inline constexpr std::string_view kGamesHeader = "position\tname\tidentifier\ttagline";
inline constexpr std::string_view kIdentifierPrefix = "com.wendlemoor.";

struct Game {
  int position = 0;
  std::string name;
  std::string identifier;
  std::string tagline;
};

// The rows in position order, or nothing with the first problem found (with its line) in `error`.
std::optional<std::vector<Game>> parse_games(std::string_view text, std::string& error);
std::optional<std::vector<Game>> load_games(const std::string& path, std::string& error);

}  // namespace icongen
