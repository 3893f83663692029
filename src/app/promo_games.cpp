/*
 * Reads a tab-separated table line by line, checks each row and turns it into an ad with name,
 * tagline, store link and, where found, an icon. Loading from disk only fetches the text and hands
 * it to the same parser. Ads keep the order of the rows.
 */
#include "app/promo_games.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/log.h"
#include "platform/render/resources.h"

std::vector<engine::AdCreative> ParsePromoGames(std::string_view table, const engine::Resources& resources,
                                                engine::Log& log) {
  std::vector<engine::AdCreative> games;
  std::set<std::string> seen;
  std::istringstream in{std::string(table)};
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    // The file is read in binary mode, so Windows line ends leave a carriage return that would
    // otherwise stick to the tagline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line_no == 1 || line.empty()) continue;  // the header
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    // The position is one to three digits because it becomes part of the icon's file name.
    if (cells.size() != 4 || cells[0].empty() || cells[0].find_first_not_of("0123456789") != std::string::npos ||
        cells[0].size() > 3 || cells[1].empty() || cells[2].empty()) {
      log.error("games.tsv: line " + std::to_string(line_no) + " is not position, name, identifier and tagline");
      continue;
    }
    // The first row with an identifier wins; later ones are dropped without a log entry.
    if (!seen.insert(cells[2]).second) continue;
    engine::AdCreative game;
    game.name = cells[1];
    game.tagline = cells[3];
    game.store_url = "market://details?id=" + cells[2];
    // Position "7" looks for "ads/7Ad". A game without an icon is still listed.
    if (auto icon = resources.resolve("ads/" + cells[0] + "Ad", ".png")) game.icon_file = icon->string();
    games.push_back(std::move(game));
  }
  return games;
}

std::vector<engine::AdCreative> LoadPromoGames(const engine::Resources& resources, engine::Log& log) {
  std::ifstream file(resources.root() / "games.tsv", std::ios::binary);
  if (!file) {
    log.error("ads: no games.tsv in " + resources.root().string() + "; the ads show no game");
    return {};
  }
  std::ostringstream text;
  text << file.rdbuf();
  return ParsePromoGames(text.str(), resources, log);
}
