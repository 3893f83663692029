#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/collider.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/pointer_handler.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/text.h"

namespace engine {

namespace {

// The first component on `o` or above it (up to its canvas root) of type T, enabled and active.
template <class T>
Component* handler_above(Object* o) {
  for (; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (dynamic_cast<T*>(c.get()) && c->is_active_and_enabled()) return c.get();
    }
    if (o->get_component<Canvas>()) break;
  }
  return nullptr;
}

// The nearest control on `o` or above it, whatever its state: a press on a disabled control
// still lands on that control rather than on whatever lies above it.
Control* control_above(Object* o) {
  for (; o; o = o->parent()) {
    if (Control* c = o->get_component<Control>(); c && c->is_active_and_enabled()) return c;
    if (o->get_component<Canvas>()) break;
  }
  return nullptr;
}

// The top-most raycast target of `o`'s subtree at `p`: later siblings above earlier ones,
// children above their parent.
Object* hit_subtree(Object& o, glm::vec2 p) {
  if (!o.active_self() || o.destroying()) return nullptr;
  if (const auto* g = o.get_component<CanvasGroup>();
      g && g->enabled() && (!g->blocks_raycasts || !(g->alpha > 0.0f))) {
    return nullptr;
  }
  if (const auto* list = o.get_component<ScrollList>(); list && list->enabled() && list->clip && !ui_contains(o, p)) {
    return nullptr;
  }
  const auto& children = o.children();
  for (size_t i = children.size(); i-- > 0;) {
    if (Object* hit = hit_subtree(*children[i], p)) return hit;
  }
  const auto* img = o.get_component<Image>();
  const auto* txt = o.get_component<Text>();
  const bool target = (img && img->enabled() && img->raycast_target) || (txt && txt->enabled() && txt->raycast_target);
  return target && ui_contains(o, p) ? &o : nullptr;
}

// The ray parameter at which the ray enters the collider, or a negative number for a miss. A ray
// that starts inside a collider does not hit it.
float ray_sphere(glm::vec3 o, glm::vec3 d, const SphereCollider& s) {
  const glm::vec3 oc = o - s.center;
  const float a = glm::dot(d, d);
  const float b = glm::dot(oc, d);
  const float c = glm::dot(oc, oc) - s.radius * s.radius;
  if (!(a > 0.0f) || c < 0.0f) return -1.0f;
  const float disc = b * b - a * c;
  if (disc < 0.0f) return -1.0f;
  return (-b - std::sqrt(disc)) / a;
}

float ray_box(glm::vec3 o, glm::vec3 d, const BoxCollider& box) {
  const glm::vec3 lo = box.center - glm::abs(box.size) * 0.5f;
  const glm::vec3 hi = box.center + glm::abs(box.size) * 0.5f;
  float t_in = -std::numeric_limits<float>::infinity();
  float t_out = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return -1.0f;
      continue;
    }
    float t0 = (lo[i] - o[i]) / d[i];
    float t1 = (hi[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    t_in = std::max(t_in, t0);
    t_out = std::min(t_out, t1);
  }
  if (t_in > t_out || t_in < 0.0f) return -1.0f;
  return t_in;
}

void pick_subtree(const Object& o, glm::vec3 origin, glm::vec3 dir, Object*& best, float& best_t) {
  if (!o.active_self() || o.destroying()) return;
  const auto* sphere = o.get_component<SphereCollider>();
  const auto* box = o.get_component<BoxCollider>();
  if ((sphere && sphere->enabled()) || (box && box->enabled())) {
    const glm::mat4 m = o.world_matrix();
    if (std::abs(glm::determinant(m)) > 1e-18f) {
      // In the collider's local space the ray keeps its parameter: o + t d maps to lo + t ld.
      const glm::mat4 inv = glm::inverse(m);
      const glm::vec3 lo(inv * glm::vec4(origin, 1.0f));
      const glm::vec3 ld(inv * glm::vec4(dir, 0.0f));
      for (float t : {sphere && sphere->enabled() ? ray_sphere(lo, ld, *sphere) : -1.0f,
                      box && box->enabled() ? ray_box(lo, ld, *box) : -1.0f}) {
        if (t >= 0.0f && std::isfinite(t) && t < best_t) {
          best_t = t;
          best = const_cast<Object*>(&o);
        }
      }
    }
  }
  for (const auto& child : o.children()) pick_subtree(*child, origin, dir, best, best_t);
}

template <class Call>
void deliver_3d(Object* target, Call call) {
  if (!target) return;
  // Handlers may destroy things or add components while they run: call a list made first.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components()) {
    if (dynamic_cast<PointerHandler*>(c.get()) && c->is_active_and_enabled()) handlers.emplace_back(c.get());
  }
  for (const auto& h : handlers) {
    if (Component* c = h.get(); c && c->is_active_and_enabled()) call(*dynamic_cast<PointerHandler*>(c));
  }
}

}  // namespace

InputSystem::InputSystem(World& world, glm::vec2 window_size) : world_(world), window_(window_size) {
  view_.size = mapping().canvas_size();
  world_.provide<CanvasView>(&view_);
}

InputSystem::~InputSystem() {
  if (world_.service<CanvasView>() == &view_) world_.provide<CanvasView>(nullptr);
}

void InputSystem::pointer_down(int id, glm::vec2 window_px) { queue_.push_back({Kind::Down, id, window_px}); }
void InputSystem::pointer_move(int id, glm::vec2 window_px) { queue_.push_back({Kind::Move, id, window_px}); }
void InputSystem::pointer_up(int id, glm::vec2 window_px) { queue_.push_back({Kind::Up, id, window_px}); }
void InputSystem::cancel_all() { queue_.push_back({Kind::Cancel, 0, glm::vec2(0.0f)}); }
void InputSystem::back_key() { queue_.push_back({Kind::Back, 0, glm::vec2(0.0f)}); }

void InputSystem::set_window_size(glm::vec2 size) {
  window_ = size;
  view_.size = mapping().canvas_size();
}

Object* InputSystem::selected() const { return selected_.get(); }
void InputSystem::set_selected(Object* object) { selected_ = Ref<Object>(object); }

glm::vec2 InputSystem::pointer_position() const {
  return pointers_.empty() ? glm::vec2(0.0f) : pointers_.front().window;
}
Object* InputSystem::ui_under_pointer() const { return pointers_.empty() ? nullptr : pointers_.front().ui_over.get(); }
Object* InputSystem::object_under_pointer() const {
  return pointers_.empty() ? nullptr : pointers_.front().over_3d.get();
}

InputSystem::Pointer* InputSystem::find(int id) {
  for (Pointer& p : pointers_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

void InputSystem::process() {
  back_this_frame_ = false;
  // Handlers may queue more events (a drive command in a callback); those wait for next frame.
  std::vector<RawEvent> events;
  events.swap(queue_);
  events_handled_ += events.size();
  for (const RawEvent& e : events) {
    if (!std::isfinite(e.window.x) || !std::isfinite(e.window.y)) continue;
    switch (e.kind) {
      case Kind::Down: handle_down(e); break;
      case Kind::Move: handle_move(e); break;
      case Kind::Up: handle_up(e, false); break;
      case Kind::Cancel:
        while (!pointers_.empty()) handle_up({Kind::Up, pointers_.front().id, pointers_.front().window}, true);
        break;
      case Kind::Back:
        if (!(back_handler_ && back_handler_())) back_this_frame_ = true;
        break;
    }
  }
  // The world may have moved under a finger that stands still.
  for (Pointer& p : pointers_) {
    if (!p.looked) hover(p);
    p.looked = false;
  }
}

Object* InputSystem::raycast_ui(glm::vec2 window_px) const {
  const glm::vec2 p = mapping().window_to_canvas(window_px);
  std::vector<std::pair<int, Object*>> canvases;
  for (const auto& root : world_.roots()) {
    const auto* canvas = root->get_component<Canvas>();
    if (canvas && canvas->enabled() && root->active_self() && !root->destroying()) {
      canvases.emplace_back(canvas->sort_order, root.get());
    }
  }
  std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = canvases.size(); i-- > 0;) {
    if (Object* hit = hit_subtree(*canvases[i].second, p)) return hit;
  }
  return nullptr;
}

Object* InputSystem::raycast_3d(glm::vec2 window_px, float* distance) const {
  Camera* cam = Camera::main(world_);
  if (!cam || !cam->is_active_and_enabled()) return nullptr;
  const CanvasMapping map = mapping();
  if (!map.in_viewport(window_px)) return nullptr;
  glm::vec3 origin;
  glm::vec3 dir;
  cam->screen_ray(map.window_to_viewport(window_px), map.viewport_size(), origin, dir);
  if (!std::isfinite(dir.x) || !std::isfinite(dir.y) || !std::isfinite(dir.z)) return nullptr;
  Object* best = nullptr;
  float best_t = std::numeric_limits<float>::infinity();
  for (const auto& root : world_.roots()) pick_subtree(*root, origin, dir, best, best_t);
  if (distance) *distance = best ? best_t : -1.0f;
  return best;
}

UiPointer InputSystem::ui_pointer(const Pointer& p, glm::vec2 delta) const {
  return {.id = p.id, .window = p.window, .canvas = p.canvas, .delta = delta, .press = p.press_canvas};
}

void InputSystem::handle_down(const RawEvent& e) {
  if (find(e.id)) return;
  if (!multi_touch_ && !pointers_.empty()) return;
  pointers_.emplace_back();
  Pointer& p = pointers_.back();
  p.id = e.id;
  p.window = e.window;
  p.canvas = p.press_canvas = mapping().window_to_canvas(e.window);
  p.looked = true;

  // The pointer is where it was last lifted: a touch of the only pointer starts over the object
  // the previous touch ended on, an extra finger over nothing.
  const bool first = pointers_.size() == 1;
  Object* was_over = first ? last_over_3d_.get() : nullptr;
  Object* ui = raycast_ui(e.window);
  if (!ui) {
    Object* hit = raycast_3d(e.window);
    p.over_3d = hit;
    deliver_3d(hit, [](PointerHandler& h) { h.on_touch_down(); });
    // Landing on the object the pointer was last over is no enter; the touch-down above may
    // have destroyed it, so look at the pointer's own reference.
    if (p.over_3d.get() != was_over) deliver_3d(p.over_3d.get(), [](PointerHandler& h) { h.on_pointer_enter(); });
    // Only now does the press leave any selected control: the touch-down above still saw it.
    clear_selection();
    return;
  }

  p.on_ui = true;
  p.ui_over = ui;
  p.press_element = ui;
  Control* control = control_above(ui);
  if (!control || selected() != &control->object()) clear_selection();
  if (control && control->is_interactable()) {
    control->set_pressed(true);
    p.pressed = control;
    set_selected(&control->object());
  }
  if (Component* h = handler_above<UiPressHandler>(ui)) {
    p.press_handler = h;
    dynamic_cast<UiPressHandler*>(h)->on_ui_press(ui_pointer(p, glm::vec2(0.0f)));
  }
}

void InputSystem::begin_drag(Pointer& p, glm::vec2 delta) {
  for (Object* o = p.press_element.get(); o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* h = dynamic_cast<UiDragHandler*>(c.get());
      if (!h || !c->is_active_and_enabled() || !h->accepts_drag(delta)) continue;
      p.dragging = true;
      p.drag_handler = c.get();
      // The drag takes over the press: no click follows.
      if (Control* pressed = p.pressed.get()) pressed->set_pressed(false);
      p.pressed.reset();
      h->on_ui_begin_drag(ui_pointer(p, glm::vec2(0.0f)));
      if (Component* still = p.drag_handler.get())
        dynamic_cast<UiDragHandler*>(still)->on_ui_drag(ui_pointer(p, delta));
      return;
    }
    if (o->get_component<Canvas>()) break;
  }
}

void InputSystem::handle_move(const RawEvent& e) {
  Pointer* p = find(e.id);
  if (!p) return;
  const glm::vec2 canvas = mapping().window_to_canvas(e.window);
  const glm::vec2 delta = canvas - p->canvas;
  p->window = e.window;
  p->canvas = canvas;
  const int id = p->id;
  if (p->dragging) {
    if (Component* h = p->drag_handler.get()) dynamic_cast<UiDragHandler*>(h)->on_ui_drag(ui_pointer(*p, delta));
  } else if (p->on_ui && glm::length(canvas - p->press_canvas) > kDragThreshold) {
    begin_drag(*p, canvas - p->press_canvas);
  }
  // Handlers may have pressed or lifted pointers of their own; look the pointer up again.
  if (Pointer* again = find(id)) hover(*again);
}

void InputSystem::hover(Pointer& p) {
  p.looked = true;
  Object* ui = raycast_ui(p.window);
  p.ui_over = ui;
  if (Control* pressed = p.pressed.get()) {
    // A pressed control shows it only while the pointer is over it.
    pressed->set_pressed(ui && control_above(ui) == pressed);
  }
  if (ui) {
    p.over_3d.reset();
    return;
  }
  Object* hit = raycast_3d(p.window);
  if (hit == p.over_3d.get()) return;
  p.over_3d = hit;
  deliver_3d(hit, [](PointerHandler& h) { h.on_pointer_enter(); });
}

void InputSystem::handle_up(const RawEvent& e, bool cancelled) {
  Pointer* found = find(e.id);
  if (!found) return;
  if (!cancelled && e.window != found->window) {
    handle_move({Kind::Move, e.id, e.window});
    found = find(e.id);
    if (!found) return;
  }
  Pointer p = *found;
  pointers_.erase(pointers_.begin() + (found - pointers_.data()));
  if (pointers_.empty()) last_over_3d_ = p.over_3d;

  if (p.dragging) {
    if (Component* h = p.drag_handler.get())
      dynamic_cast<UiDragHandler*>(h)->on_ui_end_drag(ui_pointer(p, glm::vec2(0.0f)));
  }
  if (Component* h = p.press_handler.get())
    dynamic_cast<UiPressHandler*>(h)->on_ui_release(ui_pointer(p, glm::vec2(0.0f)));
  if (Control* control = p.pressed.get()) {
    control->set_pressed(false);
    Object* ui = cancelled ? nullptr : raycast_ui(p.window);
    if (ui && control_above(ui) == control && control->is_interactable()) {
      set_selected(&control->object());
      control->click();
    }
  }
}

}  // namespace engine
