// The gallery's contact sheet: every toy's picture on a cell-like card, labelled with its
// resource path and grouped under its category's name, for looking the whole set over at once.
#pragma once

#include <string>
#include <vector>

#include "icongen/image.h"
#include "icongen/text.h"

namespace pictures {

struct SheetEntry {
  int category = 0;
  int model = 0;
  const icongen::Image* picture = nullptr;  // nullptr: the toy could not be drawn
};

icongen::Image contact_sheet(const std::vector<SheetEntry>& entries, const std::vector<std::string>& category_names,
                             icongen::Fonts& fonts);

}  // namespace pictures
