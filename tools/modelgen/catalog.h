// The toy table (assets/models.tsv): its category rows, then one row per toy of the catalog with
// its recipe, read and checked before anything is generated.
//
//   Catalog catalog;
//   std::string error;
//   if (!read_catalog("assets/models.tsv", catalog, error)) { log(error); return 1; }
#pragma once

#include <array>
#include <string>
#include <vector>

#include "state/Catalog.h"

namespace modelgen {

// The categories, their counts and rules are the game's (state/Catalog.h, from the table's
// category rows); the reader checks that the table it reads has the same.
constexpr int kCategoryCount = ::Catalog::kCategoryCount;

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

struct ToyRecipe {
  int category = 0;
  int index = 0;
  std::string name;
  int bubbles = 0;            // exact number of bubbles the layout must place
  int parts = 0;              // colour parts (material slots)
  std::string shape;          // key into the silhouette library
  std::string layout;         // hex, square, diamond, rings, rings-open or fixed
  std::string paint;          // main mode plus name=part assignments
  std::vector<Rgba> palette;  // linear colours, one per part
  int line = 0;               // line in the table, for messages

  bool two_sided() const { return ::Catalog::TurnsOver(category); }
};

struct Catalog {
  std::vector<ToyRecipe> toys;        // in table order: by category, then index
  std::vector<std::string> warnings;  // rows that work but need attention (a shape not yet drawn)
};

// Parses the table text; `source` names it in messages.
bool parse_catalog(const std::string& text, const std::string& source, Catalog& out, std::string& error);
bool read_catalog(const std::string& path, Catalog& out, std::string& error);

// sRGB hex "#rrggbb" to linear colour.
bool parse_colour(const std::string& hex, Rgba& out);

}  // namespace modelgen
