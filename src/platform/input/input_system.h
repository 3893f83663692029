// The input system: the pointer, picking, UI event routing, the selection and the back key.
// A backend (or the drive interface) queues raw events in window pixels; the frame's input step
// calls process(), which handles them in order and then looks again under a held pointer (the
// world may have moved under a still finger).
//
// One pointer drives the game: a finger, or the mouse while its button is held (a hovering
// mouse presses nothing). With multi-touch off only the first finger counts until it lifts;
// with it on every finger is a pointer of its own. Each pointer hits the UI first (the top-most
// raycast target of the canvases), then the 3D colliders through the main camera. A lifted
// pointer stays where it was: the next touch that lands on the object it was last over gives
// that object a touch-down but no enter.
//
// UI: a control (button, toggle, slider) pressed and released under the same pointer clicks;
// a drag past the threshold goes to the nearest drag handler above the pressed element (a scroll
// list) and cancels the click. A press on an interactable control gives it the selection; a
// press on anything else (other UI, a 3D object, nothing) clears it, after the 3D touch-down
// of that press was delivered, so a bubble touched right after a button tap still sees the
// button selected.
//
//   engine::InputSystem input(world, {540, 960});
//   world.provide<engine::InputSystem>(&input);
//   input.pointer_down(0, {270, 480});   // from the backend or the drive interface
//   world.frame(step);                    // the backend's FrameHooks::input calls process()
//   if (input.back_pressed_this_frame()) ...
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_events.h"

namespace engine {

class World;
class Object;
class Component;
class Control;

class InputSystem {
 public:
  // The finger id of the mouse.
  static constexpr int kMouse = -1;
  // Canvas pixels the pointer moves before a press becomes a drag.
  static constexpr float kDragThreshold = 24.0f;

  // Provides the world's CanvasView, which it keeps at the window's visible canvas.
  InputSystem(World& world, glm::vec2 window_size);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // Raw events, handled in order at the next process(). A move or up of a pointer that is not
  // down is ignored, and so is a down of a pointer already down.
  void pointer_down(int id, glm::vec2 window_px);
  void pointer_move(int id, glm::vec2 window_px);
  void pointer_up(int id, glm::vec2 window_px);
  // Every pointer comes up where it is (the window lost focus).
  void cancel_all();
  void back_key();
  // Asked first when the back key comes: true when it took the key (a full-screen ad or dialog
  // over the game), so the game does not see it this frame.
  void set_back_handler(std::function<bool()> handler) { back_handler_ = std::move(handler); }

  void set_window_size(glm::vec2 size);
  glm::vec2 window_size() const { return window_; }
  CanvasMapping mapping() const { return canvas_mapping(window_); }

  void set_multi_touch(bool on) { multi_touch_ = on; }
  bool multi_touch() const { return multi_touch_; }

  // The frame's input step.
  void process();

  bool back_pressed_this_frame() const { return back_this_frame_; }
  // Raw events process() has handled since the start: a frame that moved it was touched.
  uint64_t events_handled() const { return events_handled_; }

  // The selected control's object (nullptr when none).
  Object* selected() const;
  bool control_selected() const { return selected() != nullptr; }
  void set_selected(Object* object);
  void clear_selection() { selected_.reset(); }

  // The primary pointer: the first one down.
  bool pointer_held() const { return !pointers_.empty(); }
  glm::vec2 pointer_position() const;
  size_t pointer_count() const { return pointers_.size(); }
  // What the primary pointer is over now.
  Object* ui_under_pointer() const;
  Object* object_under_pointer() const;

  // Picking, usable on its own: the top-most UI raycast target at a window pixel, and the
  // nearest 3D collider's object along the main camera's ray through it (nullptr for none; 3D
  // picking does not look at the UI).
  Object* raycast_ui(glm::vec2 window_px) const;
  Object* raycast_3d(glm::vec2 window_px, float* distance = nullptr) const;

 private:
  enum class Kind : uint8_t { Down, Move, Up, Cancel, Back };
  struct RawEvent {
    Kind kind;
    int id;
    glm::vec2 window;
  };
  struct Pointer {
    int id = 0;
    glm::vec2 window{0.0f};
    glm::vec2 canvas{0.0f};
    glm::vec2 press_canvas{0.0f};
    Ref<Object> ui_over;
    Ref<Object> over_3d;
    Ref<Control> pressed;
    Ref<Component> press_handler;
    Ref<Component> drag_handler;
    Ref<Object> press_element;
    bool on_ui = false;   // went down on the UI
    bool looked = false;  // looked under this frame already
    bool dragging = false;
  };

  Pointer* find(int id);
  void handle_down(const RawEvent& e);
  void handle_move(const RawEvent& e);
  void handle_up(const RawEvent& e, bool cancelled);
  void hover(Pointer& p);
  void enter_3d(Pointer& p, Object* hit);
  UiPointer ui_pointer(const Pointer& p, glm::vec2 delta) const;
  void begin_drag(Pointer& p, glm::vec2 delta);

  World& world_;
  CanvasView view_;
  glm::vec2 window_;
  bool multi_touch_ = false;
  bool back_this_frame_ = false;
  std::function<bool()> back_handler_;
  std::vector<RawEvent> queue_;
  uint64_t events_handled_ = 0;
  std::vector<Pointer> pointers_;
  // The 3D object the pointer was over when the last finger lifted.
  Ref<Object> last_over_3d_;
  Ref<Object> selected_;
};

}  // namespace engine
