// The headless backend: no window, no GPU, no sound device. It joins the loop's input step so
// that queued pointer events (from the drive interface or tests) reach the input system, and
// keeps a fixed window size for the mapping between window pixels and the canvas.
//
//   engine::InputSystem input(world, {540, 960});
//   engine::headless::HeadlessBackend backend(input);
//   world.set_hooks(&backend);
#pragma once

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace engine::headless {

class HeadlessBackend final : public FrameHooks {
 public:
  explicit HeadlessBackend(InputSystem& input) : input_(input) {}
  void input(World&) override { input_.process(); }
  void render(World&) override {}

 private:
  InputSystem& input_;
};

}  // namespace engine::headless
