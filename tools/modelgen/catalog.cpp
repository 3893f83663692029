/*
 * Turns the text of the toy table into checked recipes, stopping at the first error with a message
 * that gives the source and line. Reading a file only loads its bytes and hands them to the
 * parser, which makes one pass: category rows compared with the game's compiled ones, then a
 * header, then toy rows. Each toy row is split into cells, checked cell by cell and appended only
 * once it has passed. Totals per category can be checked only after the last row. Inside this
 * namespace a leading :: picks the game's Catalog over the struct that holds the parsed toys.
 */
#include "modelgen/catalog.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "modelgen/shapes.h"

namespace modelgen {

namespace {

// Keeps empty cells, so n separators give n + 1 cells: "a\t\tb" becomes "a", "", "b", and an empty
// string becomes one empty cell. The column count check relies on this.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::string trim(const std::string& s) {
  // Tabs are left out of the set on purpose: stripping them from a whole line would drop empty
  // cells at its ends and shift or shorten the row.
  size_t a = s.find_first_not_of(" \r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \r\n");
  return s.substr(a, b - a + 1);
}

bool parse_int(const std::string& s, int& out) {
  // Six digits at most keeps v within int, up to 999999. Signs are refused, so a parsed value is
  // never negative, while leading zeros pass: "007" gives 7. On failure out is left untouched.
  if (s.empty() || s.size() > 6) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// The sRGB curve has a straight part near black: a channel of 10 (0.0392) is divided, one of 11
// (0.0431) takes the power branch.
double srgb_to_linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// A category row as the table writes it, from the categories the game was built with.
std::string category_row(int c) {
  const CatalogCategory& row = ::Catalog::Row(c);
  std::string rules;
  for (auto [on, name] :
       {std::pair{row.turns_over, "turns-over"}, std::pair{row.soft_sound, "soft-sound"},
        std::pair{row.own_materials, "own-materials"}, std::pair{row.hides_swatches, "hides-swatches"}}) {
    // Names are joined in the fixed order of the list above, for example
    // "turns-over,hides-swatches". The result is compared as text, so a table row must use the
    // same order.
    if (on) rules += (rules.empty() ? "" : ",") + std::string(name);
  }
  return std::to_string(c) + "\t" + row.name + "\t" + std::to_string(row.models) + "\t" +
         std::to_string(row.bubbles_min) + "-" + std::to_string(row.bubbles_max) + "\t" + (row.bold ? "bold" : "flat") +
         "\t" + (row.glossy ? "glossy" : "matte") + "\t" + (rules.empty() ? "-" : rules);
}

}  // namespace

bool parse_colour(const std::string& hex, Rgba& out) {
  if (hex.size() != 7 || hex[0] != '#') return false;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    int x = 0;
    for (int k = 0; k < 2; ++k) {
      char c = hex[1 + i * 2 + k];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      x = x * 16 + d;
    }
    v[i] = x;
  }
  // Rounded to 4 decimals so the numbers in the files stay short.
  auto lin = [](int c) { return std::round(srgb_to_linear(c / 255.0) * 10000.0) / 10000.0; };
  // "#ff8000" gives 255, 128, 0 and so 1.0, 0.2159, 0.0. Alpha is always 1, and out is written
  // only once all six digits have passed.
  out = {lin(v[0]), lin(v[1]), lin(v[2]), 1.0};
  return true;
}

bool parse_catalog(const std::string& text, const std::string& source, Catalog& out, std::string& error) {
  // Drops the results of an earlier call. After a failure out still holds the rows accepted before
  // the bad one, so use it only when the return value is true.
  out = {};
  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  bool header = false;
  const std::vector<std::string> columns = {"category", "index",  "name",  "bubbles", "parts",
                                            "shape",    "layout", "paint", "palette"};
  const std::set<std::string> layouts = {"hex", "square", "diamond", "rings", "rings-open", "fixed"};
  auto fail = [&](const std::string& what) {
    error = source + ":" + std::to_string(line_no) + ": " + what;
    return false;
  };
  std::array<std::set<std::string>, kCategoryCount> names;
  std::array<int, kCategoryCount> next_index{};
  // The category rows come first, as the build read them into the game (cmake/catalog.cmake).
  const std::vector<std::string> category_columns = {"category", "name",   "models", "bubbles",
                                                     "style",    "finish", "rules"};
  bool in_categories = false;
  int category_rows = 0;
  while (std::getline(in, raw)) {
    ++line_no;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = split(line, '\t');
    for (auto& c : cells) c = trim(c);
    if (!header && !in_categories && cells == category_columns) {
      in_categories = true;
      continue;
    }
    // Until a second line starting with "category" appears, which is the toy header, every row
    // belongs to the category section.
    if (in_categories && !(cells.size() > 1 && cells[0] == "category")) {
      // The count is tested first so that category_row is never asked for a category past the
      // last. The whole line is compared, not the trimmed cells, so extra spaces around a cell
      // count as a difference.
      if (category_rows >= kCategoryCount || line != category_row(category_rows)) {
        return fail(
            "the category rows differ from the ones the game was built with; build the game again "
            "after changing them");
      }
      ++category_rows;
      continue;
    }
    if (in_categories) {
      if (category_rows != kCategoryCount) return fail("the table lists fewer categories than the game was built with");
      in_categories = false;
    }
    if (!header) {
      if (cells != columns) {
        std::string want;
        for (const auto& c : columns) want += (want.empty() ? "" : " ") + c;
        return fail("the header must name the columns " + want + " (tab-separated)");
      }
      header = true;
      continue;
    }
    if (cells.size() != columns.size()) {
      return fail("expected " + std::to_string(columns.size()) + " tab-separated cells, found " +
                  std::to_string(cells.size()));
    }
    ToyRecipe t;
    t.line = line_no;
    // This range check must come before the category is used to index next_index and names below.
    if (!parse_int(cells[0], t.category) || t.category >= kCategoryCount)
      return fail("category '" + cells[0] + "' is not a number from 0 to " + std::to_string(kCategoryCount - 1));
    if (!parse_int(cells[1], t.index)) return fail("index '" + cells[1] + "' is not a number");
    // Indexes run from 0 without gaps in each category, so this one test catches skipped, repeated
    // and swapped rows: after model 2 only 3 is accepted.
    if (t.index != next_index[t.category]) {
      return fail("model " + cells[1] + " of category " + cells[0] + " is out of order (expected " +
                  std::to_string(next_index[t.category]) + ")");
    }
    if (!out.toys.empty() && out.toys.back().category > t.category) return fail("categories must come in order");
    t.name = cells[2];
    if (t.name.empty()) return fail("empty name");
    // insert reports false for a name already present. The sets are per category, so two
    // categories may share a name.
    if (!names[t.category].insert(t.name).second)
      return fail("name '" + t.name + "' appears twice in category " + cells[0]);
    if (!parse_int(cells[3], t.bubbles)) return fail("bubbles '" + cells[3] + "' is not a number");
    const int lo = ::Catalog::MinBubbles(t.category), hi = ::Catalog::MaxBubbles(t.category);
    if (t.bubbles < lo || t.bubbles > hi) {
      return fail(t.name + " asks for " + cells[3] + " bubbles; category " + cells[0] + " takes " + std::to_string(lo) +
                  " to " + std::to_string(hi));
    }
    if (!parse_int(cells[4], t.parts) || t.parts < 2 || t.parts > 7)
      return fail("parts '" + cells[4] + "' must be a number from 2 to 7");
    t.shape = cells[5];
    if (t.shape.empty()) return fail("empty shape");
    // An unknown shape is only a warning, so the toy stays in the catalog, unlike an unknown
    // layout, which ends the parse.
    if (!shape_table().count(t.shape)) {
      out.warnings.push_back(source + ":" + std::to_string(line_no) + ": shape '" + t.shape +
                             "' is not in the library yet; " + t.name + " gets a rounded blob");
    }
    t.layout = cells[6];
    if (!layouts.count(t.layout)) return fail("unknown layout '" + t.layout + "'");
    t.paint = cells[7];
    if (t.paint.empty()) return fail("empty paint");
    std::istringstream colours(cells[8]);
    std::string hex;
    while (colours >> hex) {
      Rgba c;
      if (!parse_colour(hex, c)) return fail("colour '" + hex + "' is not #rrggbb");
      t.palette.push_back(c);
    }
    if (static_cast<int>(t.palette.size()) != t.parts) {
      return fail(t.name + " has " + std::to_string(t.parts) + " parts but " + std::to_string(t.palette.size()) +
                  " colours");
    }
    ++next_index[t.category];
    out.toys.push_back(std::move(t));
  }
  if (!header) {
    line_no = 0;
    return fail("no header line");
  }
  for (int c = 0; c < kCategoryCount; ++c) {
    // Rows missing from the end of a category leave no gap in the indexes, so only this final
    // count finds them.
    if (next_index[c] != ::Catalog::Models(c)) {
      error = source + ": category " + std::to_string(c) + " (" + ::Catalog::Name(c) + ") has " +
              std::to_string(next_index[c]) + " models, expected " + std::to_string(::Catalog::Models(c));
      return false;
    }
  }
  return true;
}

bool read_catalog(const std::string& path, Catalog& out, std::string& error) {
  // Binary mode leaves line endings as they are; trim removes the carriage return that getline
  // would leave behind.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the toy table";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_catalog(ss.str(), path, out, error);
}

}  // namespace modelgen
