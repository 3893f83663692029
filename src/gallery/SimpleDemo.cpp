/*
 * Feeds a recycling list with numbered row records and scrolls it to the entry chosen last. On
 * waking it becomes the list's delegate, takes the row count from GlobalValues, rebuilds the
 * records and then jumps. The list calls back for the count, the height and the view of a row, and
 * CellView fills that view from its record.
 */
#include "gallery/SimpleDemo.h"

#include "platform/core/world.h"
#include "state/GlobalValues.h"

void SimpleDemo::awake() {
  if (engine::ScrollList* list = scroller.get()) list->set_delegate(this, this);
  loadData();
}

void SimpleDemo::loadData() {
  // The count comes first because LoadLargeData builds that many records, and the jump comes last
  // because it needs the reloaded rows.
  totalCells = GlobalValues::requiredDataBlocks();
  LoadLargeData();
  jumpToRequiredIndex();
}

void SimpleDemo::LoadLargeData() {
  _data.clear();
  for (int i = 0; i < totalCells; ++i) _data.push_back({std::to_string(i)});
  if (engine::ScrollList* list = scroller.get()) list->reload();
}

int SimpleDemo::RequiredRow() {
  int index = 0;
  int count = 0;
  if (GlobalValues::isCategoryScene()) {
    index = GlobalValues::currentCategory;
    count = GlobalValues::kCategoryCount;
  } else {
    const auto c = static_cast<size_t>(GlobalValues::currentCategory);
    index = GlobalValues::selectedModelsIndex[c];
    count = c < GlobalValues::listofList.size() ? static_cast<int>(GlobalValues::listofList[c].size()) : 0;
  }
  // The tiles before the entry are counted in before halving.
  const int row = (index / GlobalValues::adsOffset + index) / 2;
  // Lists of up to seven entries stay at the top.
  return count <= 7 ? 0 : row;
}

void SimpleDemo::jumpToRequiredIndex() {
  if (engine::ScrollList* list = scroller.get()) {
    list->jump_to_row(RequiredRow(), {.list_offset = 0.0f,
                                      .row_offset = 0.0f,
                                      .use_spacing = true,
                                      .duration = kJumpSeconds,
                                      .ease = engine::Ease::Linear});
  }
}

int SimpleDemo::GetNumberOfCells(engine::ScrollList&) { return static_cast<int>(_data.size()); }

float SimpleDemo::GetCellViewSize(engine::ScrollList&, int) { return kRowHeight; }

engine::Object* SimpleDemo::GetCellView(engine::ScrollList& list, int dataIndex, int, engine::Object* reusable) {
  engine::Object* view = reusable;
  if (!view) {
    engine::Object* prefab = cellViewPrefab.get();
    if (!prefab) return nullptr;
    view = &world().instantiate(*prefab, &list.content());
  }
  // A reused view still carries its former row's name and data, so both are set again.
  view->set_name(std::to_string(dataIndex));
  if (auto* cells = view->get_component<CellView>();
      cells && dataIndex >= 0 && dataIndex < static_cast<int>(_data.size())) {
    cells->SetData(_data[static_cast<size_t>(dataIndex)]);
  }
  return view;
}
