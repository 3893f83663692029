// What 3D objects hear of the pointer. A component that inherits engine::Component and
// PointerHandler, on an object with a SphereCollider or BoxCollider, receives:
//   on_touch_down     a touch begins on the object;
//   on_pointer_enter  the object under the pointer becomes this one: the finger slides onto it,
//                     or a touch begins on it while the pointer was last over another object
//                     or over nothing. In the frame a touch begins, touch-down comes first.
// A lifted finger leaves the pointer where it was, so a new touch on the object the last one
// ended on gives only touch-down, while a touch on any other object gives both. While the
// finger is held over UI, it is over no 3D object.
//
//   class Pop : public engine::Component, public engine::PointerHandler {
//     void on_touch_down() override { ... }
//     void on_pointer_enter() override { ... }
//   };
#pragma once

namespace engine {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void on_touch_down() {}
  virtual void on_pointer_enter() {}
};

}  // namespace engine
