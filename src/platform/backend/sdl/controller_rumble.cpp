/*
 * Keeps one game controller open in a function-local static between calls, and looks for another
 * once that one is detached.
 */
#include "platform/backend/sdl/controller_rumble.h"

#include <algorithm>

#include <SDL.h>

namespace engine::sdl {

bool rumble_controller(float low, float high, int ms) {
  static SDL_GameController* pad = nullptr;
  if (pad && !SDL_GameControllerGetAttached(pad)) {
    SDL_GameControllerClose(pad);
    pad = nullptr;
  }
  if (!pad) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i) {
      if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    }
    if (!pad) return false;
  }
  // Clamping first keeps the cast within 16 bits: 1.5 becomes 1.0 and gives 65535, while 0.5 gives
  // 32767.
  auto level = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 0xFFFF); };
  return SDL_GameControllerRumble(pad, level(low), level(high), static_cast<Uint32>(ms)) == 0;
}

}  // namespace engine::sdl
