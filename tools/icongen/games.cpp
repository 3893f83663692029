/*
 * Turns the tab-separated list of games into checked Game records, or into one error message
 * naming the first fault found. load_games reads the whole file and hands its text to parse_games,
 * which takes it line by line: the header first, then rows whose positions count up from 0.
 * Parsing stops at the first bad line, so a caller gets either a complete list or nullopt with
 * `error` set; on success `error` is left untouched.
 */
#include "icongen/games.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace icongen {

namespace {

// Both limits count bytes, so a character that takes several bytes in UTF-8 uses up more than one.
constexpr std::size_t kMaxName = 16;  // what still reads on a 256-pixel icon
constexpr std::size_t kMaxTagline = 60;

// Keeps empty pieces: "a,,b" split at ',' gives "a", "" and "b", and an empty line gives one empty
// piece. The column count relies on this. The pieces point into `line`, so its text must outlive
// them.
std::vector<std::string_view> split(std::string_view line, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = line.find(sep, start);
    out.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// Drops everything but ASCII letters and digits, whatever the locale: "Pop It 2!" becomes
// "popit2".
std::string lowercase_letters(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z')
      out.push_back(char(c - 'A' + 'a'));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      out.push_back(c);
  }
  return out;
}

// Rejects control bytes below 0x20. The cast matters where char is signed: UTF-8 bytes from 0x80
// up would be negative there and be rejected too.
bool printable(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

std::optional<std::vector<Game>> parse_games(std::string_view text, std::string& error) {
  std::vector<Game> games;
  std::set<std::string> identifiers;
  std::vector<std::string_view> lines = split(text, '\n');
  int line_no = 0;
  bool header = false;
  for (std::string_view line : lines) {
    // Counted before blank lines are skipped, so messages give the line as an editor shows it.
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(line_no) + ": " + why;
      return std::nullopt;
    };
    if (!header) {
      if (line != kGamesHeader)
        return fail("the first line must be the header \"position<TAB>name<TAB>identifier<TAB>tagline\"");
      header = true;
      continue;
    }
    std::vector<std::string_view> cells = split(line, '\t');
    if (cells.size() != 4) return fail("expected 4 tab-separated columns, found " + std::to_string(cells.size()));
    Game g;
    auto [end, ec] = std::from_chars(cells[0].data(), cells[0].data() + cells[0].size(), g.position);
    // The whole cell must be consumed: "3x", " 3" and an empty cell fail here, as does a number
    // too big for the type.
    if (ec != std::errc() || end != cells[0].data() + cells[0].size())
      return fail("position \"" + std::string(cells[0]) + "\" is not a number");
    // Ties each position to its index in `games`; the position 1 check below relies on it to find
    // row 0 already stored.
    if (g.position != int(games.size()))
      return fail("position " + std::to_string(g.position) + " is out of order; expected " +
                  std::to_string(games.size()));
    if (g.position >= kPromoSlots)
      return fail("there are only " + std::to_string(kPromoSlots) + " tile positions (0 to " +
                  std::to_string(kPromoSlots - 1) + ")");
    g.name = cells[1];
    g.identifier = cells[2];
    g.tagline = cells[3];
    if (g.name.empty() || g.name.size() > kMaxName || !printable(g.name))
      return fail("the name must be 1 to " + std::to_string(kMaxName) + " printable characters");
    if (g.tagline.empty() || g.tagline.size() > kMaxTagline || !printable(g.tagline))
      return fail("the tagline must be 1 to " + std::to_string(kMaxTagline) + " printable characters");
    std::string expected = std::string(kIdentifierPrefix) + lowercase_letters(g.name);
    if (g.identifier != expected)
      return fail("identifier \"" + g.identifier + "\" should be \"" + expected +
                  "\" (the prefix and the name's letters and digits in lower case)");
    // Position 1 skips the duplicate check because it has to equal position 0, whose identifier is
    // already in the set.
    if (g.position == 1) {
      const Game& first = games.front();
      if (g.name != first.name || g.identifier != first.identifier || g.tagline != first.tagline)
        return fail("position 1 must repeat position 0");
    } else if (!identifiers.insert(g.identifier).second) {
      return fail("\"" + g.identifier + "\" is already listed; positions 1 to " + std::to_string(kPromoSlots - 1) +
                  " are all different games");
    }
    games.push_back(std::move(g));
  }
  if (!header) {
    error = "the list is empty; it needs the header line and " + std::to_string(kPromoSlots) + " rows";
    return std::nullopt;
  }
  // Only a short list gets here, since a row past the last slot has already failed above.
  if (int(games.size()) != kPromoSlots) {
    error = "the list has " + std::to_string(games.size()) + " positions; the tiles need exactly " +
            std::to_string(kPromoSlots);
    return std::nullopt;
  }
  return games;
}

std::optional<std::vector<Game>> load_games(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  auto games = parse_games(text.str(), error);
  if (!games) error = path + ": " + error;
  return games;
}

}  // namespace icongen
