// The catalog's categories as the game and its tools see them: how many there are, their names
// and model counts, and one question per rule that sets a category's toys apart. All of it comes
// from the category rows of assets/models.tsv, which the build compiles in.
//
//   if (Catalog::TurnsOver(GlobalValues::currentCategory)) ...   // PopRotate bubbles, two faces
//   for (int c = 0; c < Catalog::kCategoryCount; ++c) Catalog::Name(c);
#pragma once

#include <iterator>

#include "catalog_table.h"

class Catalog {
 public:
  Catalog() = delete;

  static constexpr int kCategoryCount = static_cast<int>(std::size(kCatalogCategories));

  static constexpr bool IsCategory(int c) { return c >= 0 && c < kCategoryCount; }
  // The category's row; category 0's for a number outside the catalog.
  static constexpr const CatalogCategory& Row(int c) { return kCatalogCategories[IsCategory(c) ? c : 0]; }

  static constexpr const char* Name(int c) { return Row(c).name; }
  static constexpr int Models(int c) { return IsCategory(c) ? Row(c).models : 0; }
  // The bubbles a toy of the category takes.
  static constexpr int MinBubbles(int c) { return Row(c).bubbles_min; }
  static constexpr int MaxBubbles(int c) { return Row(c).bubbles_max; }
  // A raised rim around a thinner plate, rather than a bevelled slab.
  static constexpr bool IsBold(int c) { return IsCategory(c) && Row(c).bold; }
  static constexpr bool IsGlossy(int c) { return IsCategory(c) && Row(c).glossy; }

  // A finished side turns the toy over and the back plays on: its bubbles are PopRotate, and
  // the toy is made with two faces.
  static constexpr bool TurnsOver(int c) { return IsCategory(c) && Row(c).turns_over; }
  // Its bubbles pop with the soft sound instead of the pops.
  static constexpr bool PlaysSoftSound(int c) { return IsCategory(c) && Row(c).soft_sound; }
  // It keeps the colours it was made with: no colour list is put on, and the swatches do not
  // recolour it.
  static constexpr bool KeepsOwnMaterials(int c) { return IsCategory(c) && Row(c).own_materials; }
  // The play screen shows no colour swatches for it.
  static constexpr bool HidesSwatches(int c) { return IsCategory(c) && Row(c).hides_swatches; }
};
