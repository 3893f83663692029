// The recycling scroll list: a vertical list of rows whose views a delegate fills. Only the
// rows in sight have views; a row that scrolls out gives its view back to a pool, and the next
// row that comes into sight gets a pooled view to refill (or nullptr, when the pool is empty,
// to make a new one). The list's own UiRect is the viewport; row views live under its child
// "Content", are laid out top-down at the rows' heights plus `spacing`, and are clipped to the
// viewport. A drag scrolls the list, with inertia after the finger lifts.
//
//   class Rows : public engine::Component, public engine::ScrollListDelegate {
//     int row_count(engine::ScrollList&) override { return 40; }
//     float row_height(engine::ScrollList&, int) override { return 190; }
//     engine::Object* row_view(engine::ScrollList& list, int row, engine::Object* reuse) override {
//       engine::Object* view = reuse ? reuse : &world().instantiate(*row_template_, &list.content());
//       fill(*view, row);
//       return view;
//     }
//   };
//   list.set_delegate(&rows, &rows);
//   list.reload();
//   list.jump_to_row(12, {.duration = 0.3f, .ease = engine::Ease::Linear});
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_events.h"

namespace engine {

class Object;
class ScrollList;

class ScrollListDelegate {
 public:
  virtual ~ScrollListDelegate() = default;
  virtual int row_count(ScrollList& list) = 0;
  virtual float row_height(ScrollList& list, int row) = 0;
  // The view of `row`: `reusable` (a pooled view of an earlier row, or nullptr) filled for this
  // row, or a new object. The list moves the view under its content and places it.
  virtual Object* row_view(ScrollList& list, int row, Object* reusable) = 0;
};

struct ScrollJump {
  // Where the row lands: 0 puts its top at the viewport's top, 1 at the viewport's bottom.
  float list_offset = 0.0f;
  // Which point of the row lands there: 0 its top, 1 its bottom.
  float row_offset = 0.0f;
  // Whether the spacing between rows counts toward the row's position.
  bool use_spacing = true;
  // 0 jumps at once.
  float duration = 0.3f;
  Ease ease = Ease::Linear;
};

class ScrollList : public Cloneable<ScrollList>, public UiDragHandler {
 public:
  ScrollList() = default;
  // A copy takes the settings, not the rows, the delegate or the motion.
  ScrollList(const ScrollList& other);

  float spacing = 0.0f;
  float padding_top = 0.0f;
  float padding_bottom = 0.0f;
  bool inertia = true;
  // The fraction of the velocity left after one second of coasting.
  float deceleration_rate = 0.135f;
  bool clip = true;
  // Rows this far beyond the viewport's edges get views too, so that row views drawn larger
  // than their rows stay whole while they scroll in and out.
  float overscan = 0.0f;

  // `owner` (usually the delegate itself, when it is a component) ends the link when destroyed.
  void set_delegate(ScrollListDelegate* delegate, const Tracked* owner = nullptr);

  // Asks the delegate again for the row count and heights, scrolls to the top and refills the
  // rows in sight.
  void reload();
  // Refills the rows in sight where they are.
  void refresh();
  // Scrolls so that `row` sits where `jump` says, clamped to the list's ends.
  void jump_to_row(int row, const ScrollJump& jump = {});

  // Reference pixels scrolled from the top: 0 shows the first row at the top.
  float scroll_position() const { return scroll_; }
  void set_scroll_position(float position);
  float max_scroll() const;
  float content_height() const;
  float viewport_height() const;
  // The distance from the content's top to the row's top (spacing counted).
  float row_top(int row) const;
  int row_count() const { return static_cast<int>(heights_.size()); }
  // The rows that have views now, first to last; -1 for both when none.
  int first_visible_row() const { return first_; }
  int last_visible_row() const { return last_; }
  Object* view_of_row(int row) const;
  // The row a view shows now; -1 for a view in the pool or one that is not this list's.
  int row_of(const Object& view) const;
  size_t pooled_view_count() const { return pool_.size(); }
  float velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  Object& content();

  void on_ui_begin_drag(const UiPointer& p) override;
  void on_ui_drag(const UiPointer& p) override;
  void on_ui_end_drag(const UiPointer& p) override;

  // The per-update callback of the jump tween.
  void tween_scroll(float position);

 protected:
  void awake() override;
  void update() override;

 private:
  struct Row {
    int row;
    Ref<Object> view;
  };

  ScrollListDelegate* delegate() const;
  void rebuild_heights();
  void layout();
  void place(Object& view, int row) const;
  void release_views();

  ScrollListDelegate* delegate_ = nullptr;
  std::shared_ptr<LifeToken> delegate_token_;
  bool has_owner_ = false;
  Ref<Object> content_;
  std::vector<float> heights_;
  std::vector<float> tops_;
  std::vector<Row> shown_;
  std::vector<Ref<Object>> pool_;
  int first_ = -1;
  int last_ = -1;
  float scroll_ = 0.0f;
  float velocity_ = 0.0f;
  float drag_accumulated_ = 0.0f;  // this frame's drag, for the velocity
  bool dragging_ = false;
  TweenId jump_;
};

}  // namespace engine
