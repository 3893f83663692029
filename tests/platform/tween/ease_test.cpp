// Every curve at a few points, against values worked out by hand from its formula: the Penner
// equations with an overshoot of 1.70158 for the back curves, and the game's spring and punch.
#include <gtest/gtest.h>

#include "platform/tween/ease.h"

namespace {

using engine::Ease;

const struct {
  Ease curve;
  float t;
  float k;  // the fraction of the way from start to end (for punch: of the amount)
} kPoints[] = {
    {Ease::Linear, 0.0f, 0.0f},
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::Linear, 1.0f, 1.0f},
    // -t (t - 2)
    {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 1.0f, 1.0f},
    // (t - 1)^3 + 1
    {Ease::OutCubic, 0.25f, 0.578125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::OutCubic, 1.0f, 1.0f},
    // 1 - 2^(-10 t), exactly 1 at the end
    {Ease::OutExpo, 0.0f, 0.0f},
    {Ease::OutExpo, 0.1f, 0.5f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::OutExpo, 1.0f, 1.0f},
    // t^2 ((s + 1) t - s)
    {Ease::InBack, 0.2f, -0.04645056f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::InBack, 1.0f, 1.0f},
    // u^2 ((s + 1) u + s) + 1 with u = t - 1
    {Ease::OutBack, 0.0f, 0.0f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::OutBack, 0.8f, 1.04645056f},
    {Ease::OutBack, 1.0f, 1.0f},
    // 2^(-10 t) sin((t - p/4) 2 pi / p) + 1 with p = 0.3
    {Ease::OutElastic, 0.0f, 0.0f},
    {Ease::OutElastic, 0.1f, 1.25f},
    {Ease::OutElastic, 0.25f, 0.91161165f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::OutElastic, 1.0f, 1.0f},
    // (sin(pi t (0.2 + 2.5 t^3)) (1 - t)^2.2 + t) (1 + 1.2 (1 - t))
    {Ease::Spring, 0.0f, 0.0f},
    {Ease::Spring, 0.25f, 0.66333671f},
    {Ease::Spring, 0.5f, 1.0510158f},
    {Ease::Spring, 0.75f, 0.98634514f},
    {Ease::Spring, 1.0f, 1.0f},
    // 2^(-10 t) sin(2 pi t / 0.3), 0 at both ends
    {Ease::Punch, 0.0f, 0.0f},
    {Ease::Punch, 0.075f, 0.59460356f},
    {Ease::Punch, 0.15f, 0.0f},
    {Ease::Punch, 0.25f, -0.15309311f},
    {Ease::Punch, 0.5f, -0.02706329f},
    {Ease::Punch, 1.0f, 0.0f},
};

TEST(Ease, EachCurveMatchesItsFormula) {
  for (const auto& p : kPoints) {
    EXPECT_NEAR(engine::ease_factor(p.curve, p.t), p.k, 2e-6f) << engine::ease_name(p.curve) << " at " << p.t;
  }
}

TEST(Ease, ValuesGoFromStartToEndAndPunchOffsetsTheStart) {
  // The panel pop-in half way overshoots 1; the pop-out first winds up past its start.
  EXPECT_NEAR(engine::ease(Ease::OutBack, 0.5f, 1.0f, 0.5f), 1.04384875f, 1e-6f);
  EXPECT_NEAR(engine::ease(Ease::InBack, 1.0f, 0.7f, 0.5f), 1.02630925f, 1e-6f);
  EXPECT_NEAR(engine::ease(Ease::OutQuad, 2.0f, -4.0f, 0.5f), -2.5f, 1e-6f);
  EXPECT_FLOAT_EQ(engine::ease(Ease::OutExpo, 3.0f, 5.0f, 1.0f), 5.0f);
  // Punch: the end is the amount, and the value comes back to the start.
  EXPECT_NEAR(engine::ease(Ease::Punch, 1.0f, 0.5f, 0.075f), 1.29730178f, 1e-6f);
  EXPECT_FLOAT_EQ(engine::ease(Ease::Punch, 1.0f, 0.5f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(engine::ease(Ease::Punch, 1.0f, 0.5f, 0.0f), 1.0f);
}

}  // namespace
