// The gallery list's data source: one row record per row of two cells, the row views made from
// the row template and filled by CellView, and the jump back to the entry chosen last.
#pragma once

#include <vector>

#include "gallery/CellView.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/scroll_list.h"

class SimpleDemo : public engine::Component, public engine::ScrollListDelegate {
 public:
  // Fields, in order; the scene sets the list and the row template.
  std::vector<Data> _data;
  engine::Ref<engine::ScrollList> scroller;
  engine::Ref<engine::Object> cellViewPrefab;
  int totalCells = 0;

  // Every row is this high.
  static constexpr float kRowHeight = 190.0f;
  // The jump to the chosen entry's row.
  static constexpr float kJumpSeconds = 0.3f;

  void loadData();
  void LoadLargeData();
  void jumpToRequiredIndex();
  void LoadLargeDataButton_OnClick() {}

  // The row the list jumps to for the entry chosen last.
  static int RequiredRow();

  int GetNumberOfCells(engine::ScrollList& list);
  float GetCellViewSize(engine::ScrollList& list, int dataIndex);
  engine::Object* GetCellView(engine::ScrollList& list, int dataIndex, int cellIndex, engine::Object* reusable);

  int row_count(engine::ScrollList& list) override { return GetNumberOfCells(list); }
  float row_height(engine::ScrollList& list, int row) override { return GetCellViewSize(list, row); }
  engine::Object* row_view(engine::ScrollList& list, int row, engine::Object* reusable) override {
    return GetCellView(list, row, row, reusable);
  }

 protected:
  void awake() override;
};
