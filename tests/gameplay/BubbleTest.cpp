// Bubble presses: the guards of touch-down and pointer-enter for both variants, a tap and a slide
// through the real input routing, the haptic pulse, and which pop sound plays.
#include <algorithm>

#include "gameplay/PlayWorld.h"
#include "state/PrefKeys.h"

namespace play_test {
namespace {

// Presses bubbles and reads the outcome from the bubble's side, the sounds, the haptic pulses and
// the controller's count. The guard cases call the two handlers directly, because a real touch
// sends both events in one frame and would hide which of them pressed. The other tests go through
// touch and slide, so they also show that the pair of events gives a single press. Play(category)
// comes first in each test and picks the bubble variant as well as the kind of pop sound.
enum class Event { TouchDown, PointerEnter };
// One blocking condition at a time, with the rest left as Play set it, so a failing case points at
// a single guard.
enum class Block { Nothing, ControlSelected, CanPopOff, OtherSide };

struct GuardCase {
  const char* name;
  int category;  // 0: Pop, 4: PopRotate
  Event event;
  Block block;
  bool presses;
};

class BubbleGuards : public PlayWorld, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(BubbleGuards, PressOrIgnore) {
  const GuardCase& c = GetParam();
  Play(c.category);
  switch (c.block) {
    case Block::Nothing: break;
    case Block::ControlSelected: input.set_selected(world.find("Back")); break;
    case Block::CanPopOff: gc().canPop = false; break;
    // An untouched bubble has side 1, so -1 on the controller makes the two disagree.
    case Block::OtherSide: gc().side = -1; break;
  }
  engine::Object& b = *bubbles()[1];
  if (c.event == Event::TouchDown) {
    bubble_of(b).on_touch_down();
  } else {
    bubble_of(b).on_pointer_enter();
  }
  // Read before the wait: the sound and the side change must come from the handler call itself,
  // not from a later frame.
  const size_t sounds = played_clips().size();
  if (c.presses) {
    EXPECT_EQ(bubble_of(b).side, -1);
    EXPECT_EQ(sounds, 1u);
  } else {
    EXPECT_EQ(bubble_of(b).side, 1);
    EXPECT_EQ(sounds, 0u);
  }
  // Gives a press time to be counted, and an ignored event time to show that nothing was left
  // pending.
  wait(0.5);
  EXPECT_EQ(gc().PopBubbles(), c.presses ? 1 : 0);
}

// Touch-down is stopped by any of the three blocks in both variants. Pointer-enter ignores a
// selected control, so a slide can go on pressing, and it is stopped by the other side in both
// variants. The variants differ in one place: with canPop off, pointer-enter still presses in
// category 0 but not in category 4.
INSTANTIATE_TEST_SUITE_P(
    BothVariants, BubbleGuards,
    ::testing::Values(GuardCase{"PopDown", 0, Event::TouchDown, Block::Nothing, true},
                      GuardCase{"PopDownSelected", 0, Event::TouchDown, Block::ControlSelected, false},
                      GuardCase{"PopDownNoCanPop", 0, Event::TouchDown, Block::CanPopOff, false},
                      GuardCase{"PopDownOtherSide", 0, Event::TouchDown, Block::OtherSide, false},
                      GuardCase{"PopEnter", 0, Event::PointerEnter, Block::Nothing, true},
                      GuardCase{"PopEnterSelected", 0, Event::PointerEnter, Block::ControlSelected, true},
                      GuardCase{"PopEnterNoCanPop", 0, Event::PointerEnter, Block::CanPopOff, true},
                      GuardCase{"PopEnterOtherSide", 0, Event::PointerEnter, Block::OtherSide, false},
                      GuardCase{"RotDown", 4, Event::TouchDown, Block::Nothing, true},
                      GuardCase{"RotDownSelected", 4, Event::TouchDown, Block::ControlSelected, false},
                      GuardCase{"RotDownNoCanPop", 4, Event::TouchDown, Block::CanPopOff, false},
                      GuardCase{"RotDownOtherSide", 4, Event::TouchDown, Block::OtherSide, false},
                      GuardCase{"RotEnter", 4, Event::PointerEnter, Block::Nothing, true},
                      GuardCase{"RotEnterSelected", 4, Event::PointerEnter, Block::ControlSelected, true},
                      GuardCase{"RotEnterNoCanPop", 4, Event::PointerEnter, Block::CanPopOff, false},
                      GuardCase{"RotEnterOtherSide", 4, Event::PointerEnter, Block::OtherSide, false}),
    [](const auto& info) { return std::string(info.param.name); });

class Bubbles : public PlayWorld {};

TEST_F(Bubbles, ATapPressesOnceAndASecondTapOnTheSameSideDoesNothing) {
  prefs->set_int(PrefKeys::IsVibrationOn, 1);
  Play(0);
  engine::Object& b = *bubbles()[2];
  touch(b);  // touch-down and pointer-enter in one frame
  touch(b);
  wait(0.5);
  EXPECT_EQ(gc().PopBubbles(), 1);
  EXPECT_EQ(played_clips().size(), 1u);
  const auto pulses = haptics.take();
  // Fatal, because the lines below read the first pulse.
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_EQ(pulses[0].kind, "softImpact");
  EXPECT_FALSE(pulses[0].vibrate_fallback);
  EXPECT_TRUE(pulses[0].controller_rumble);
  // The press must also have run to its full weight, not merely been counted.
  EXPECT_FLOAT_EQ(weight_of(b), 100.0f);
}

TEST_F(Bubbles, ASlideAcrossTheRowPressesEachOnceWithItsOwnPulseAndSound) {
  prefs->set_int(PrefKeys::IsVibrationOn, 1);
  Play(1);
  auto row = bubbles();
  slide(row);
  EXPECT_EQ(played_clips().size(), 4u);
  EXPECT_EQ(haptics.take().size(), 4u);
  for (engine::Object* b : row) EXPECT_EQ(bubble_of(*b).side, -1) << b->name();
  wait(0.5);
  // The four bubbles are already at -1 while the controller is still at 1, so the two sides
  // disagree until the turn is finished.
  EXPECT_EQ(gc().side, 1) << "the side completed and is still being closed";
  EXPECT_FALSE(gc().canPop);
}

TEST_F(Bubbles, WithTheVibrationSwitchOffNoPulseIsAskedForButTheSoundPlays) {
  // An absent key has to read as off, so nothing is written to the prefs here.
  Play(0);  // a fresh install: "IsVibrationOn" absent
  touch(*bubbles()[0]);
  EXPECT_EQ(played_clips().size(), 1u);
  EXPECT_TRUE(haptics.take().empty());
}

struct SoundCase {
  int category;
  bool soft;
};

class PopSounds : public PlayWorld, public ::testing::WithParamInterface<SoundCase> {};

// Which clip plays is random outside the soft categories, so the test accepts a range of names
// instead of one.
TEST_P(PopSounds, SoftPopForSimpleDimpleAndSquidRandomPopsElsewhere) {
  Play(GetParam().category);
  for (engine::Object* b : bubbles()) touch(*b);
  const auto sounds = audio.take_played();
  ASSERT_EQ(sounds.size(), 4u);
  for (const auto& s : sounds) {
    EXPECT_EQ(s.source, "popSource");
    if (GetParam().soft) {
      EXPECT_EQ(s.clip, "pop0");
      EXPECT_GE(s.volume, 0.25f);
      EXPECT_LE(s.volume, 0.55f);
    } else {
      EXPECT_NE(s.clip, "pop0");
      // The length is checked first, so index 3 is valid when it is read; "pop1" to "pop7" pass,
      // and "pop10" fails on its length.
      EXPECT_TRUE(s.clip.size() == 4 && s.clip[3] >= '1' && s.clip[3] <= '7') << s.clip;
      EXPECT_FLOAT_EQ(s.volume, 0.9f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ByCategory, PopSounds,
                         ::testing::Values(SoundCase{0, false}, SoundCase{3, false}, SoundCase{4, false},
                                           SoundCase{5, true}, SoundCase{6, true}),
                         [](const auto& info) { return "Category" + std::to_string(info.param.category); });

}  // namespace
}  // namespace play_test
