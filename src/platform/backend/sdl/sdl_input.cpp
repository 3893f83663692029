/*
 * Translates SDL events into input system calls while remembering which mouse button press and
 * fingers are in progress. The size and scale computed from the window bring both mouse and touch
 * positions into drawable pixels. A press records state that later motion and release events must
 * match, so strays are dropped.
 */
#include "platform/backend/sdl/sdl_input.h"

#include <algorithm>

#include <SDL.h>

namespace engine::sdl {

WindowPixels window_pixels(SDL_Window* window) {
  int w = 0, h = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  SDL_GetWindowSize(window, &ww, &wh);
  // Falling back to the window size makes the scale 1 for a non-empty window.
  if (w <= 0 || h <= 0) {
    w = ww;
    h = wh;
  }
  WindowPixels p;
  p.size = {std::max(w, 1), std::max(h, 1)};
  // A 540x960 window with a 1080x1920 drawable gives a scale of 2; the floor of 1 prevents
  // division by zero.
  p.mouse_scale = glm::vec2(p.size) / glm::max(glm::vec2(ww, wh), glm::vec2(1.0f));
  return p;
}

// Fingers still down afterwards have no slot, so their motion and release are ignored until they
// press again.
void SdlInput::forget() {
  mouse_held_ = false;
  fingers_.clear();
  finger_used_.clear();
}

int SdlInput::finger_slot(int64_t touch, int64_t finger, bool allocate) {
  const auto key = std::make_pair(touch, finger);
  for (size_t i = 0; i < fingers_.size(); ++i) {
    // A released slot keeps its old key, so the flag must be checked too.
    if (finger_used_[i] && fingers_[i] == key) return static_cast<int>(i);
  }
  if (!allocate) return -1;
  // The lowest free id, so that a lone finger is always pointer 0.
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (!finger_used_[i]) {
      fingers_[i] = key;
      finger_used_[i] = true;
      return static_cast<int>(i);
    }
  }
  // Both vectors grow together, because one index serves both and is the pointer id.
  fingers_.push_back(key);
  finger_used_.push_back(true);
  return static_cast<int>(fingers_.size()) - 1;
}

bool SdlInput::handle(const SDL_Event& e, glm::ivec2 size, glm::vec2 mouse_scale) {
  // Touch positions come normalised to the window.
  auto finger_at = [size](float x, float y) {
    return glm::vec2(std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)) * glm::vec2(size);
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouse_held_) break;
      mouse_held_ = true;
      input_.pointer_down(InputSystem::kMouse, glm::vec2(e.button.x, e.button.y) * mouse_scale);
      break;
    case SDL_MOUSEMOTION:
      // Without the button held the mouse only hovers.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_held_) break;
      input_.pointer_move(InputSystem::kMouse, glm::vec2(e.motion.x, e.motion.y) * mouse_scale);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_held_) break;
      mouse_held_ = false;
      input_.pointer_up(InputSystem::kMouse, glm::vec2(e.button.x, e.button.y) * mouse_scale);
      break;
    case SDL_FINGERDOWN:
      input_.pointer_down(finger_slot(e.tfinger.touchId, e.tfinger.fingerId, true),
                          finger_at(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (int id = finger_slot(e.tfinger.touchId, e.tfinger.fingerId, false); id >= 0) {
        input_.pointer_move(id, finger_at(e.tfinger.x, e.tfinger.y));
      }
      break;
    case SDL_FINGERUP:
      if (int id = finger_slot(e.tfinger.touchId, e.tfinger.fingerId, false); id >= 0) {
        input_.pointer_up(id, finger_at(e.tfinger.x, e.tfinger.y));
        // Slots are freed in place so other ids hold: if finger 0 lifts while 1 stays, the next
        // finger gets 0.
        finger_used_[static_cast<size_t>(id)] = false;
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK ||
          e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        input_.back_key();
      }
      break;
    default: return false;
  }
  // Also reached by ignored events of the types above, such as a right click.
  return true;
}

}  // namespace engine::sdl
