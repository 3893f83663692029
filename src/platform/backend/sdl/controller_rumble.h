// The haptics' rumble hook on a desktop: a short rumble on the first connected game controller.
//
//   haptics.set_rumble(engine::sdl::rumble_controller);   // a player's window only
#pragma once

namespace engine::sdl {

// Rumbles the first connected controller at `low` and `high` strength (0 to 1) for `ms`
// milliseconds; whether one did. Opens the controller subsystem the first time it is asked,
// and picks up a controller connected later. Main thread only.
bool rumble_controller(float low, float high, int ms);

}  // namespace engine::sdl
