/*
 * Stacks rows from heights the delegate gives, and keeps views just for the rows that cross the
 * viewport, widened by overscan. rebuild_heights() fills heights_ and tops_, on which the other
 * methods rely for every position. Drags, coasting and jump tweens all end in
 * set_scroll_position(), which clamps the offset, moves the content object and calls layout() to
 * pool the views that left and request the missing ones. A new delegate or a changed row count
 * shows after reload().
 */
#include "platform/ui/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace engine {

namespace {

// Below this speed (reference pixels a second) coasting stops.
constexpr float kRestSpeed = 1.0f;
// How fast the drag velocity follows the finger, per second.
constexpr float kVelocityFollow = 10.0f;

}  // namespace

ScrollList::ScrollList(const ScrollList& other)
    : Cloneable<ScrollList>(other),
      spacing(other.spacing),
      padding_top(other.padding_top),
      padding_bottom(other.padding_bottom),
      inertia(other.inertia),
      deceleration_rate(other.deceleration_rate),
      clip(other.clip),
      overscan(other.overscan) {}

// With an owner, delegate() checks its life token at each use and yields nullptr once it has died.
// Without one, the caller must keep the delegate alive or clear it here.
void ScrollList::set_delegate(ScrollListDelegate* delegate, const Tracked* owner) {
  delegate_ = delegate;
  has_owner_ = owner != nullptr;
  delegate_token_ = owner ? owner->life_token() : nullptr;
}

ScrollListDelegate* ScrollList::delegate() const {
  if (has_owner_ && !(delegate_token_ && delegate_token_->alive)) return nullptr;
  return delegate_;
}

void ScrollList::awake() {
  Object& self = object();
  if (!self.get_component<UiRect>()) self.add_component<UiRect>();
  // Empty space between rows takes the pointer too, so the whole viewport drags.
  if (!self.get_component<Image>()) self.add_component<Image>().color = glm::vec4(0.0f);
  Object* content = self.find_child("Content");
  if (content) {
    // A copied list brings copies of the rows it showed; they belong to no one here.
    for (const auto& child : content->children()) {
      child->set_active(false);
      world().destroy(child.get());
    }
  } else {
    content = &self.create_child("Content");
  }
  content_ = content;
  set_scroll_position(scroll_);
}

Object& ScrollList::content() {
  if (!content_) {
    Object* found = object().find_child("Content");
    content_ = found ? found : &object().create_child("Content");
  }
  return *content_;
}

float ScrollList::viewport_height() const {
  const auto* rect = object().get_component<UiRect>();
  return rect ? std::max(rect->size.y, 0.0f) : 0.0f;
}

float ScrollList::content_height() const {
  if (heights_.empty()) return padding_top + padding_bottom;
  // tops_ already holds the top padding and the gaps, and no gap follows the last row. Paddings 10
  // and 20, spacing 5 and two rows of 100 give tops 10 and 115, and a height of 235.
  return tops_.back() + heights_.back() + padding_bottom;
}

float ScrollList::max_scroll() const { return std::max(0.0f, content_height() - viewport_height()); }

float ScrollList::row_top(int row) const {
  if (row < 0 || row >= row_count()) return 0.0f;
  return tops_[static_cast<size_t>(row)];
}

Object* ScrollList::view_of_row(int row) const {
  for (const Row& r : shown_) {
    if (r.row == row) return r.view.get();
  }
  return nullptr;
}

int ScrollList::row_of(const Object& view) const {
  for (const Row& r : shown_) {
    if (r.view.get() == &view) return r.row;
  }
  return -1;
}

void ScrollList::rebuild_heights() {
  heights_.clear();
  tops_.clear();
  ScrollListDelegate* d = delegate();
  if (!d) return;
  const int n = std::max(0, d->row_count(*this));
  heights_.reserve(static_cast<size_t>(n));
  tops_.reserve(static_cast<size_t>(n));
  float top = padding_top;
  for (int i = 0; i < n; ++i) {
    float h = d->row_height(*this, i);
    // One NaN or infinite height would spoil the top of every later row. With spacing of 0 or
    // more, this also keeps tops_ ascending, as the binary search in layout() needs.
    if (!std::isfinite(h) || h < 0.0f) h = 0.0f;
    tops_.push_back(top);
    heights_.push_back(h);
    top += h + spacing;
  }
}

void ScrollList::reload() {
  world().tweens().cancel(jump_);
  jump_ = {};
  velocity_ = 0.0f;
  release_views();
  rebuild_heights();
  scroll_ = 0.0f;
  set_scroll_position(0.0f);
}

// layout() skips rows that have a view, so all views are released first to make the delegate fill
// each again. Count and heights are not asked for again.
void ScrollList::refresh() {
  release_views();
  layout();
}

void ScrollList::release_views() {
  for (Row& r : shown_) {
    if (Object* v = r.view.get()) {
      v->set_active(false);
      pool_.push_back(r.view);
    }
  }
  shown_.clear();
  first_ = last_ = -1;
}

void ScrollList::set_scroll_position(float position) {
  // std::clamp would let a NaN through.
  if (!std::isfinite(position)) position = 0.0f;
  scroll_ = std::clamp(position, 0.0f, max_scroll());
  const auto* rect = object().get_component<UiRect>();
  const glm::vec2 top = rect ? glm::vec2(rect->local_center().x, rect->local_max().y) : glm::vec2(0.0f);
  // Y grows upward, so raising the content by scroll_ brings lower rows into sight.
  content().set_local_position(glm::vec3(top.x, top.y + scroll_, 0.0f));
  layout();
}

void ScrollList::tween_scroll(float position) { set_scroll_position(position); }

void ScrollList::place(Object& view, int row) const {
  const float h = heights_[static_cast<size_t>(row)];
  glm::vec2 offset(0.0f);
  if (const auto* rect = view.get_component<UiRect>()) offset = rect->local_center();
  // Rows hang below the content's origin: top 115 and height 100 put the centre at -165.
  // Subtracting the offset lands the rect's centre there, wherever its pivot is.
  view.set_local_position(glm::vec3(-offset.x, -(tops_[static_cast<size_t>(row)] + h * 0.5f) - offset.y, 0.0f));
}

void ScrollList::layout() {
  const int n = row_count();
  int first = -1;
  int last = -1;
  if (n > 0) {
    const float reach = std::max(overscan, 0.0f);
    const float view_top = scroll_ - reach;
    const float view_bottom = scroll_ + viewport_height() + reach;
    // The first row whose bottom lies below the viewport's top, then every row that starts
    // above the viewport's bottom.
    auto it = std::upper_bound(tops_.begin(), tops_.end(), view_top);
    // Steps back to the last row starting at or above view_top, which may still reach into sight.
    // With tops 10 and 115, heights 100 and view_top 112, it starts at row 0, which ends at 110,
    // so the loop moves on to row 1.
    int i = std::max(0, static_cast<int>(it - tops_.begin()) - 1);
    while (i < n && tops_[static_cast<size_t>(i)] + heights_[static_cast<size_t>(i)] <= view_top) ++i;
    if (i < n && tops_[static_cast<size_t>(i)] < view_bottom) {
      first = i;
      last = i;
      while (last + 1 < n && tops_[static_cast<size_t>(last + 1)] < view_bottom) ++last;
    }
  }

  // Views of rows that left the viewport, or were destroyed, go back to the pool.
  std::vector<Row> kept;
  for (Row& r : shown_) {
    Object* v = r.view.get();
    // A destroyed view is dropped, not pooled; its row, if still in sight, is requested again
    // below.
    if (!v) continue;
    if (first >= 0 && r.row >= first && r.row <= last) {
      kept.push_back(r);
    } else {
      v->set_active(false);
      pool_.push_back(r.view);
    }
  }
  shown_ = std::move(kept);
  first_ = first;
  last_ = last;
  if (first < 0) return;

  ScrollListDelegate* d = delegate();
  if (!d) return;
  Object& holder = content();
  for (int row = first; row <= last; ++row) {
    if (view_of_row(row)) continue;
    Object* reusable = nullptr;
    // Pooled views may have been destroyed meanwhile, so dead references are discarded until a
    // live one turns up.
    while (!pool_.empty() && !reusable) {
      reusable = pool_.back().get();
      pool_.pop_back();
    }
    Object* view = d->row_view(*this, row, reusable);
    // A pooled view the delegate did not use stays available for the next row.
    if (reusable && view != reusable) pool_.emplace_back(reusable);
    if (!view) continue;
    if (view->parent() != &holder) view->set_parent(&holder);
    view->set_active(true);
    place(*view, row);
    shown_.push_back({row, Ref<Object>(view)});
  }
}

void ScrollList::jump_to_row(int row, const ScrollJump& jump) {
  const int n = row_count();
  if (n == 0) return;
  row = std::clamp(row, 0, n - 1);
  float top = tops_[static_cast<size_t>(row)];
  // tops_ counts one gap for each earlier row, so row 12 with spacing 5 moves up by 60.
  if (!jump.use_spacing) top -= spacing * static_cast<float>(row);
  // Offsets of 0.5 and 0.5 centre the row: top 1000, height 100 and viewport 600 give 1000 + 50 -
  // 300 = 750.
  const float target =
      std::clamp(top + jump.row_offset * heights_[static_cast<size_t>(row)] - jump.list_offset * viewport_height(),
                 0.0f, max_scroll());
  TweenService& tweens = world().tweens();
  tweens.cancel(jump_);
  jump_ = {};
  velocity_ = 0.0f;
  if (!(jump.duration > 0.0f)) {
    set_scroll_position(target);
    return;
  }
  jump_ = tweens.value(
      object(), scroll_, target,
      {.duration = jump.duration, .ease = jump.ease, .on_update = TweenUpdate::to<&ScrollList::tween_scroll>(this)});
}

void ScrollList::on_ui_begin_drag(const UiPointer&) {
  world().tweens().cancel(jump_);
  jump_ = {};
  dragging_ = true;
  velocity_ = 0.0f;
  drag_accumulated_ = 0.0f;
}

void ScrollList::on_ui_drag(const UiPointer& p) {
  if (!dragging_) return;
  // A finger moving up (+y) pulls the rows below into sight.
  set_scroll_position(scroll_ + p.delta.y);
  // Several drag events can arrive between updates, so update() takes the speed from their sum.
  drag_accumulated_ += p.delta.y;
}

void ScrollList::on_ui_end_drag(const UiPointer&) {
  dragging_ = false;
  if (!inertia) velocity_ = 0.0f;
}

void ScrollList::update() {
  const float dt = world().time().delta();
  // Also keeps the division below from dividing by zero; the summed drag waits for the next update
  // with time in it.
  if (!(dt > 0.0f)) return;
  if (dragging_) {
    const float speed = drag_accumulated_ / dt;
    // Smooths the speed: 20 pixels in 0.02 s is 1000 a second, and velocity_ covers a fifth of the
    // gap to it. Updates without movement pull it toward 0, so a finger that rests before lifting
    // hardly coasts.
    velocity_ += (speed - velocity_) * std::min(1.0f, dt * kVelocityFollow);
    drag_accumulated_ = 0.0f;
    return;
  }
  if (velocity_ == 0.0f) return;
  const float before = scroll_;
  set_scroll_position(scroll_ + velocity_ * dt);
  // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a speed of 1000
  // falls to 135 after a second, in however many steps.
  velocity_ *= std::pow(std::clamp(deceleration_rate, 0.0f, 1.0f), dt);
  const bool stuck = scroll_ == before || scroll_ <= 0.0f || scroll_ >= max_scroll();
  if (stuck || std::abs(velocity_) < kRestSpeed) velocity_ = 0.0f;
}

}  // namespace engine
