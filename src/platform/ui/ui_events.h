// The pointer as UI components see it, and the interfaces through which the input system
// hands them presses and drags. A component inherits engine::Component and one of these.
//
//   class Slider : public engine::Cloneable<Slider>, public engine::UiPressHandler,
//                  public engine::UiDragHandler { ... };
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct UiPointer {
  int id = 0;              // the finger, or the mouse
  glm::vec2 window{0.0f};  // window pixels, top-left origin
  glm::vec2 canvas{0.0f};  // canvas pixels, centre origin, +y up
  glm::vec2 delta{0.0f};   // canvas pixels moved since the last event of this pointer
  glm::vec2 press{0.0f};   // canvas pixels where the pointer went down
};

// The pointer went down on the component's object or a child of it, and came up again
// (wherever it is then).
class UiPressHandler {
 public:
  virtual ~UiPressHandler() = default;
  virtual void on_ui_press(const UiPointer&) {}
  virtual void on_ui_release(const UiPointer&) {}
};

// A drag that began on the component's object or a child of it. It begins once the pointer has
// moved past the drag threshold, which cancels the click of any control under it.
class UiDragHandler {
 public:
  virtual ~UiDragHandler() = default;
  virtual void on_ui_begin_drag(const UiPointer&) {}
  virtual void on_ui_drag(const UiPointer&) {}
  virtual void on_ui_end_drag(const UiPointer&) {}
  // A handler that wants only drags along one axis lets others pass to the handler above it:
  // return false for a drag that starts mostly along the other axis.
  virtual bool accepts_drag(glm::vec2 /*start_delta*/) const { return true; }
};

}  // namespace engine
