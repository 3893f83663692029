// The games table behind the cross-promotion icons: the shipped table, and rows that must be
// refused with the line they are on.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "icongen/games.h"
#include "icongen/pictures.h"
#include "support/build_paths.h"
#include "support/text_file.h"

namespace {

// A table that cannot be read gives an empty text, which parse_games refuses, so the first test
// then fails with the parser's message.
std::string shipped_text() { return ReadFileText(SourceDir() / "assets/games.tsv"); }

// Puts back the line ends that SplitLines took off, the last line's included.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(GamesTable, ShippedTableFollowsTheCrossPromotionList) {
  std::string error;
  auto games = icongen::parse_games(shipped_text(), error);
  ASSERT_TRUE(games) << error;
  // Asserted before positions 0 and 1 are indexed. The header line is not among the 25.
  ASSERT_EQ(games->size(), 25u);
  // Position 0 repeats position 1; positions 1 to 24 are 24 different games, by name and by id.
  EXPECT_EQ((*games)[0].identifier, (*games)[1].identifier);
  EXPECT_EQ((*games)[0].name, (*games)[1].name);
  std::set<std::string> names, ids;
  // Starts at 1 because position 0 repeats position 1 and would count as a duplicate in both sets.
  for (size_t k = 1; k < games->size(); ++k) {
    const icongen::Game& g = (*games)[k];
    EXPECT_EQ(g.position, static_cast<int>(k));
    EXPECT_TRUE(names.insert(g.name).second) << "name used twice: " << g.name;
    EXPECT_TRUE(ids.insert(g.identifier).second) << "identifier used twice: " << g.identifier;
    // Searching backwards from index 0 can match only at the start, so a result of 0 means the
    // identifier has this prefix.
    EXPECT_EQ(g.identifier.rfind("com.wendlemoor.", 0), 0u) << g.identifier;
    EXPECT_TRUE(icongen::has_emblem(g.identifier)) << g.identifier;
  }
  EXPECT_EQ(names.size(), 24u);
}

TEST(GamesTable, BadRowsAreRefusedWithTheirLine) {
  const std::vector<std::string> good = SplitLines(shipped_text());
  // The header and 25 positions make 26 lines, and the last case below needs index 25 to exist.
  ASSERT_GE(good.size(), 26u);
  struct Case {
    const char* what;
    size_t line;         // 0-based line to replace (the header is line 0)
    std::string row;     // its replacement; empty deletes the line
    const char* expect;  // part of the message
  };
  const Case cases[] = {
      {"wrong header", 0, "position\tname\tidentifier", "line 1: the first line must be the header"},
      {"three columns", 5, "4\tSnailpost\tcom.wendlemoor.snailpost", "line 6: expected 4 tab-separated columns"},
      {"position not a number", 5, "four\tSnailpost\tcom.wendlemoor.snailpost\tx", "line 6: position \"four\""},
      {"out of order", 5, "7\tSnailpost\tcom.wendlemoor.snailpost\tx", "line 6: position 7 is out of order"},
      {"identifier not from the name", 5, "4\tSnailpost\tcom.wendlemoor.snail\tx", "line 6: identifier"},
      {"foreign identifier", 5, "4\tSnailpost\tcom.example.snailpost\tx", "line 6: identifier"},
      {"game listed twice", 5, "4\tCloudnap\tcom.wendlemoor.cloudnap\tx",
       "line 6: \"com.wendlemoor.cloudnap\" is already listed"},
      {"position 1 not repeating 0", 2, "1\tCloudnap\tcom.wendlemoor.cloudnap\tx",
       "line 3: position 1 must repeat position 0"},
      {"empty name", 5, "4\t\tcom.wendlemoor.\tx", "line 6: the name must be"},
      {"name too long", 5, "4\tSnailpostmasterpiece\tcom.wendlemoor.snailpostmasterpiece\tx",
       "line 6: the name must be"},
      {"control character", 5, "4\tSnail\x01post\tcom.wendlemoor.snailpost\tx", "line 6: the name must be"},
      {"row missing", 25, "", "has 24 positions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes a fresh copy of the good table, so its fault is the only one.
    std::vector<std::string> lines = good;
    if (c.row.empty()) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(c.line));
    } else {
      lines[c.line] = c.row;
    }
    std::string error;
    EXPECT_FALSE(icongen::parse_games(joined(lines), error));
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  std::vector<std::string> extra = good;
  // Position 25 is the next in order, so this row is refused for being one too many and not for
  // its number.
  extra.push_back("25\tRaindrift\tcom.wendlemoor.raindrift\tx");
  std::string error;
  EXPECT_FALSE(icongen::parse_games(joined(extra), error));
  EXPECT_NE(error.find("only 25 tile positions"), std::string::npos) << error;
  EXPECT_FALSE(icongen::parse_games("", error));
  EXPECT_NE(error.find("the list is empty"), std::string::npos) << error;
  // Windows line ends and blank lines are tolerated.
  std::string crlf;
  // Each line gets a Windows line end and then a blank line with one of its own, so a lone
  // carriage return must count as blank.
  for (const std::string& l : good) crlf += l + "\r\n\r\n";
  EXPECT_TRUE(icongen::parse_games(crlf, error)) << error;
}

TEST(GamesTable, MissingFileSaysWhich) {
  std::string error;
  EXPECT_FALSE(icongen::load_games("/nonexistent/games.tsv", error));
  // The message has to carry the path, since the caller gets no other account of the failure.
  EXPECT_NE(error.find("/nonexistent/games.tsv"), std::string::npos);
}

}  // namespace
