// SDL's mouse, finger and key events as the input system's pointers and back key, shared by the
// desktop window and the page.
//
//   engine::sdl::SdlInput pointers(input);
//   while (SDL_PollEvent(&e)) if (!pointers.handle(e, drawable_size, mouse_scale)) ...;
//
// The mouse presses only while its left button is held (motion without it is hover and presses
// nothing); fingers are pointers 0, 1, ... in the order they touch, a lone finger always 0 (the
// input system's multi-touch switch decides whether more than the first counts); Escape and
// AC_BACK are the back key. SDL's mouse copies of fingers are left out: they would press twice.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input_system.h"

union SDL_Event;
struct SDL_Window;

namespace engine::sdl {

// A window's drawable size in pixels (at least 1x1), and the scale from its window coordinates
// (the mouse's) to those pixels: more than 1 on a high-density display or a phone's page.
struct WindowPixels {
  glm::ivec2 size{1};
  glm::vec2 mouse_scale{1.0f};
};
WindowPixels window_pixels(SDL_Window* window);

class SdlInput {
 public:
  explicit SdlInput(InputSystem& input) : input_(input) {}

  // Passes a mouse, finger or key event on to the input system; false for any other event.
  // `size` is the drawable size fingers are scaled to, `mouse_scale` turns window
  // coordinates into drawable pixels.
  bool handle(const SDL_Event& event, glm::ivec2 size, glm::vec2 mouse_scale);
  // Forgets every pointer held (the window lost focus or closed; the input system is told
  // separately).
  void forget();

 private:
  int finger_slot(int64_t touch, int64_t finger, bool allocate);

  InputSystem& input_;
  bool mouse_held_ = false;
  // Fingers down, by (touch device, finger), in pointer id order of their slot.
  std::vector<std::pair<int64_t, int64_t>> fingers_;
  std::vector<bool> finger_used_;
};

}  // namespace engine::sdl
