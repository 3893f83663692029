// One row of the gallery list: two cells, each with its children in this order: background,
// picture, lock mark, title, tile mark, "new" mark. A cell is named with the index it stands for
// (a category, a model, or a tile's number) and tagged "Ads" when it is a cross-promotion tile.
#pragma once

#include <string>

#include "platform/core/component.h"

// One row record of the gallery list.
struct Data {
  // The row number in decimal.
  std::string someText;
};

class CellView : public engine::Cloneable<CellView> {
 public:
  // The children of a cell, by index.
  enum Child : size_t { kBackground = 0, kPicture = 1, kLock = 2, kTitle = 3, kTile = 4, kNew = 5 };
  static inline const char* const kTileTag = "Ads";

  void SetData(const Data& row);

 private:
  void FillCell(engine::Object& cell, int i);
};
