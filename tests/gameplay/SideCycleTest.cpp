// The side cycle of the play scene, frame by frame: a press counts when its tween ends, a flat
// toy springs back and changes side 0.2 s after the completion, a toy with two faces turns for
// 1 s and changes side only then.
#include "gameplay/PlayWorld.h"

namespace play_test {
namespace {

class SideCycle : public PlayWorld {
 protected:
  // Touches every bubble but the last, then puts a finger on the last one for one frame: the
  // frame of the last press.
  void PressAllButLastThenLast() {
    auto bs = bubbles();
    for (size_t i = 0; i + 1 < bs.size(); ++i) touch(*bs[i]);
    const glm::vec2 at = screen_of(*bs.back());
    input.pointer_down(0, at);
    step();
    input.pointer_up(0, at);
  }
  bool AllWeights(float w) const {
    for (engine::Object* b : bubbles()) {
      if (std::abs(weight_of(*b) - w) > 1e-3f) return false;
    }
    return true;
  }
};

TEST_F(SideCycle, AFlatToyCompletesAfterThePressSpringsBackAndChangesSideAFifthOfASecondLater) {
  Play(2, 5);
  EXPECT_EQ(gc().totalBubble, 4);
  PressAllButLastThenLast();
  const int coins_before = Coin::Balance();

  float peak_scale = 0.0f;
  std::vector<Milestone> m = {
      {"counted", [&] { return !analytics.events.empty(); }},
      {"all in", [&] { return AllWeights(100.0f); }},
      {"sprung back", [&] { return !analytics.events.empty() && AllWeights(0.0f); }},
      {"other side", [&] { return gc().side == -1; }},
      {"shrunk back",
       [&] {
         peak_scale = std::max(peak_scale, model()->local_scale().x);
         return gc().side == -1 && model()->local_scale() == gc().Modelscale;
       }},
  };
  run_watching(m, 90);
  // 0.45 s of press = 27 frames; the spring-back takes 0.25 s = 15; the side changes 0.2 s = 12
  // frames after the completion and the model then shrinks back over 0.5 s = 30.
  EXPECT_EQ(m[0].frame, 27);
  EXPECT_EQ(m[1].frame, 27);
  EXPECT_EQ(m[2].frame, 27 + 15);
  EXPECT_EQ(m[3].frame, 27 + 12);
  EXPECT_EQ(m[4].frame, 27 + 12 + 30);
  // Growing toward 1.2 over 0.5 s, it is stopped at 0.2 s, about 1.08.
  EXPECT_NEAR(peak_scale, 1.08f, 0.01f);

  EXPECT_EQ(Coin::Balance(), coins_before + 5);
  EXPECT_EQ(gc().PopBubbles(), 0);
  EXPECT_FALSE(gc().canPop) << "touch-down presses stop after the first side of a flat toy";

  // New touches still press through their pointer-enter, and the other side completes the
  // same way; canPop stays off.
  CompleteSide();
  EXPECT_EQ(gc().side, 1);
  EXPECT_FALSE(gc().canPop);
  EXPECT_EQ(analytics.events.size(), 2u);
}

TEST_F(SideCycle, ATurningToyTurnsHalfARoundInOneSecondAndOnlyThenChangesSide) {
  Play(4, 2);
  PressAllButLastThenLast();

  std::vector<Milestone> m = {
      {"counted", [&] { return !analytics.events.empty(); }},
      {"grown", [&] { return std::abs(model()->local_scale().x - 1.2f) < 1e-4f; }},
      {"turned", [&] { return std::abs(model()->euler().y - 180.0f) < 1e-3f; }},
      {"other side", [&] { return gc().side == -1; }},
      {"can pop", [&] { return !analytics.events.empty() && gc().canPop; }},
      {"shrunk back", [&] { return gc().side == -1 && model()->local_scale() == gc().Modelscale; }},
  };
  run_watching(m, 40);
  // Halfway through the turn no bubble responds, neither to a touch nor to a slide.
  Bubble& first = bubble_of(*bubbles()[0]);
  first.on_touch_down();
  first.on_pointer_enter();
  EXPECT_EQ(first.side, -1) << "still as its press on the first side left it";
  run_watching(m, 80, 40);

  // A press of 0.3 s = 18 frames; the model grows for 0.5 s and turns for 1 s from the
  // completion, changes side and takes touch-down presses again at the end of the turn, and
  // shrinks back over 0.5 s after it.
  EXPECT_EQ(m[0].frame, 18);
  EXPECT_EQ(m[1].frame, 18 + 30);
  EXPECT_EQ(m[2].frame, 18 + 60);
  EXPECT_EQ(m[3].frame, 18 + 60);
  EXPECT_EQ(m[4].frame, 18 + 60);
  EXPECT_EQ(m[5].frame, 18 + 60 + 30);
  EXPECT_TRUE(AllWeights(100.0f));

  // From the back every press takes a bubble out again, and the model turns back.
  CompleteSide();
  EXPECT_EQ(gc().side, 1);
  EXPECT_NEAR(model()->euler().y, 0.0f, 1e-3f);
  EXPECT_TRUE(AllWeights(0.0f));
  EXPECT_TRUE(gc().canPop);
}

// Hundreds of sides with nobody reading the pulses: the record keeps the latest ones and no
// more, and a run that keeps none (a player's) records nothing.
TEST_F(SideCycle, ALongPlayKeepsTheHapticRecordBounded) {
  GlobalValues::SetIsVibrationOn(true);
  Play(4, 2);
  auto play_side = [&] {
    CompleteSide();
    // The rating prompt comes now and then over the toy: "no" puts it away.
    if (world.find("ratingPanel")->active_self()) {
      gc().noRating();
      wait(0.35);
    }
  };
  play_side();
  const size_t per_side = haptics.records_kept();
  ASSERT_GT(per_side, 0u) << "a press pulses";
  const size_t sides = engine::Records<engine::HapticPulse>::kMaxRecords / per_side + 20;
  for (size_t i = 0; i < sides; ++i) play_side();
  EXPECT_EQ(haptics.records_kept(), engine::Records<engine::HapticPulse>::kMaxRecords);
  EXPECT_EQ(haptics.take().size(), engine::Records<engine::HapticPulse>::kMaxRecords);
  EXPECT_EQ(haptics.records_kept(), 0u) << "what was read is dropped";
  haptics.keep_records(false);
  for (int i = 0; i < 4; ++i) play_side();
  EXPECT_EQ(haptics.records_kept(), 0u);
}

}  // namespace
}  // namespace play_test
