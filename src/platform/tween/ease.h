// Easing curves: the Penner equations plus spring and punch.
//
//   float v = engine::ease(engine::Ease::OutBack, 0.5f, 1.0f, t);   // t in [0, 1]
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : uint8_t { Linear, OutQuad, OutCubic, OutExpo, InBack, OutBack, OutElastic, Spring, Punch };

// The value at t (0..1) going from start to end. For Punch, `end` is the punch amount and the
// result is start plus an offset that is 0 at both ends.
float ease(Ease curve, float start, float end, float t);

// The curve's fraction k(t) such that value = start + (end - start) * k(t); for Punch the offset
// factor, value = start + amount * k(t).
float ease_factor(Ease curve, float t);

const char* ease_name(Ease curve);

}  // namespace engine
