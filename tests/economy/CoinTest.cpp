// The coin wallet: the stored balance is written before any animation, five coins fly on every
// gain, a spend counts down one coin a frame, overlapping animations end on the stored balance,
// and a scene load halfway through either leaves the bar right.
#include <climits>
#include <set>
#include "gameplay/PlayWorld.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "state/PrefKeys.h"

namespace play_test {
namespace {

// Plays gains and spends on the coin bar and compares two numbers: the stored balance, which
// changes within the call, and the counter on screen, which catches up over the following frames.
// A test calls StartRun first, then acts through coin() and moves time with step and wait, sixty
// frames to the second. With nothing stored the balance is 200, and the expected totals build on
// that. The coin holder's first child is a template that stays, so a child count of 1 means no
// coin is in flight. Reading the played sounds empties their record, so coin_sounds counts those
// since the last reading.
class Wallet : public PlayWorld {
 protected:
  std::string shown() const { return coin().coinText->text; }
  engine::Object& holder() const { return *coin().coinAnimParent.get(); }
  size_t coin_sounds() {
    size_t n = 0;
    for (const auto& clip : played_clips()) n += clip == "coin";
    return n;
  }
};

// One start of the game: what the store has beforehand and the text the bar should show.
struct FreshCase {
  int stored;  // -1: absent
  const char* shown;
};

class WalletStart : public Wallet, public ::testing::WithParamInterface<FreshCase> {};

TEST_P(WalletStart, ShowsTheStoredBalance) {
  // Has to be written before the run starts, because the bar reads it then. For -1 the key is left
  // out altogether.
  if (GetParam().stored >= 0) prefs->set_int(PrefKeys::coinsValue, GetParam().stored);
  StartRun();
  EXPECT_EQ(shown(), GetParam().shown);
  // The bar outlives scene loads, which the tests that load a scene halfway through rely on.
  EXPECT_TRUE(world.is_persistent(coin().object()));
  EXPECT_EQ(coin().object().name(), "Coin");
}

// An absent key gives 200 but a stored 0 stays 0, so a player who has spent everything is not
// given the starting coins again.
INSTANTIATE_TEST_SUITE_P(Store, WalletStart,
                         ::testing::Values(FreshCase{-1, "200"}, FreshCase{75, "75"}, FreshCase{0, "0"}));

TEST_F(Wallet, AGainStoresAtOnceFliesFiveCoinsAndJumpsTheCounterAtOneSecond) {
  StartRun();
  coin().AddCoins(5, false);
  EXPECT_EQ(prefs->get_int(PrefKeys::coinsValue, -1), 205) << "stored before any frame of the animation";
  EXPECT_TRUE(holder().active_self());

  // Frame by frame: copies leaving, coin sounds, the counter.
  std::vector<int> leave_frames, land_frames;
  int counter_frame = -1;
  std::set<const engine::Object*> seen;
  auto note_new_copies = [&](int f) {
    // Starts at 1 to pass over the template.
    for (size_t i = 1; i < holder().child_count(); ++i) {
      // The insert succeeds only for an object not yet in the set, so a copy is noted in the frame
      // it first appears and not again.
      if (seen.insert(holder().child(i)).second) leave_frames.push_back(f);
    }
  };
  // The first copy leaves inside AddCoins itself, before any frame has run, and is therefore noted
  // as frame 0.
  note_new_copies(0);
  for (int f = 1; f <= 110; ++f) {
    step();
    note_new_copies(f);
    // The count is read once, in the loop's start, because reading it empties the record; each
    // sound then adds one entry for this frame.
    for (size_t i = coin_sounds(); i > 0; --i) land_frames.push_back(f);
    if (counter_frame < 0 && shown() == "205") counter_frame = f;
    if (f < 60) {
      ASSERT_EQ(shown(), "200") << "frame " << f;
    }
  }
  // Copies leave 12 frames (0.2 s) apart and fly for 48 (0.8 s), so the last one leaves at 48 and
  // lands at 96.
  EXPECT_EQ(leave_frames, (std::vector<int>{0, 12, 24, 36, 48}));
  EXPECT_EQ(land_frames, (std::vector<int>{48, 60, 72, 84, 96}));
  // The counter jumps in one go at frame 60, as the second coin lands; it does not wait for the
  // fifth.
  EXPECT_EQ(counter_frame, 60);
  EXPECT_EQ(holder().child_count(), 1u) << "every flown coin is gone, the template stays";
}

TEST_F(Wallet, AGainOfNothingStillFliesFiveCoinsWithFiveSounds) {
  StartRun();
  coin().AddCoins(0, false);
  // 1.7 s is 102 frames, just past the last landing at frame 96.
  wait(1.7);
  EXPECT_EQ(coin_sounds(), 5u);
  EXPECT_EQ(prefs->get_int(PrefKeys::coinsValue, -1), 200);
  EXPECT_EQ(shown(), "200");
}

TEST_F(Wallet, ASpendCountsDownOneCoinAFrameFromTheNumberShown) {
  StartRun();
  coin().DeductCoins(30);
  EXPECT_EQ(prefs->get_int(PrefKeys::coinsValue, -1), 170);
  EXPECT_EQ(shown(), "200") << "the first step, before any frame";
  step(10);
  EXPECT_EQ(shown(), "190");
  // A second spend starts from the number on display; both finish on the stored balance.
  coin().DeductCoins(50);
  EXPECT_EQ(prefs->get_int(PrefKeys::coinsValue, -1), 120);
  // From 190 to 120 is 70 coins but only 60 frames pass, so a single count of one coin a frame
  // would not get there; the display settles on the stored balance.
  step(60);
  EXPECT_EQ(shown(), "120");
}

// Gains and spends stop at the ends of the int range; a negative stored balance is used as it is.
TEST_F(Wallet, GainsAndSpendsSaturateInsteadOfWrapping) {
  // A gain or spend of 0 means that call is left out of the case.
  struct Case {
    int stored;
    int gain, spend;
    int after;
  };
  // With INT_MAX - 2 stored there is room for 2 of the 5 coins, and with INT_MIN + 3 for 3 of the
  // 10. A negative spend adds and a negative gain takes away, so both limits are tried from either
  // call.
  const Case cases[] = {{INT_MAX, 5, 0, INT_MAX}, {INT_MAX - 2, 5, 0, INT_MAX}, {INT_MIN + 3, 0, 10, INT_MIN},
                        {-50, 5, 0, -45},         {INT_MAX, 0, -10, INT_MAX},   {INT_MIN, -5, 0, INT_MIN},
                        {-50, 0, 30, -80}};
  StartRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stored << " +" << c.gain << " -" << c.spend);
    prefs->set_int(PrefKeys::coinsValue, c.stored);
    if (c.gain) coin().AddCoins(c.gain, false);
    if (c.spend) coin().DeductCoins(c.spend);
    EXPECT_EQ(prefs->get_int(PrefKeys::coinsValue, 0), c.after);
    // Long enough for a gain's jump at 1 s and for the longest spend here, 30 frames.
    wait(1.2);
    EXPECT_EQ(shown(), std::to_string(c.after));
  }
}

TEST_F(Wallet, ASpendOfNothingPunchesTheIconAndShowsTheBalanceAtOnce) {
  StartRun();
  // Changes the store without telling the bar, which goes on showing 200 until the empty spend
  // makes it read the balance.
  prefs->set_int(PrefKeys::coinsValue, 140);
  coin().DeductCoins(0);
  EXPECT_EQ(shown(), "140");
  // Taken before a frame has run, while the icon still has its normal size; the animation must
  // return to exactly this.
  const glm::vec3 rest = coin().coinImage->local_scale();
  step(10);
  EXPECT_NE(coin().coinImage->local_scale(), rest);
  wait(1.5);
  EXPECT_EQ(coin().coinImage->local_scale(), rest);
}

TEST_F(Wallet, OverlappingGainsAndSpendsEndOnTheStoredBalance) {
  StartRun();
  coin().AddCoins(30, false);
  // Each call comes while the earlier animations are still running: a gain needs 60 frames to
  // reach the counter and the spend of 50 counts for many more than 5.
  step(20);
  coin().DeductCoins(50);
  step(5);
  coin().AddCoins(5, false);
  step(3);
  coin().DeductCoins(4);
  wait(2.0);
  EXPECT_EQ(prefs->get_int(PrefKeys::coinsValue, -1), 200 + 30 - 50 + 5 - 4);
  EXPECT_EQ(shown(), "181");
}

TEST_F(Wallet, ASceneLoadHalfwayThroughASpendStopsTheCountAndShowsTheBalance) {
  StartRun();
  coin().DeductCoins(100);
  step(20);
  ASSERT_EQ(shown(), "180");
  world.load_scene("Gallery");
  step();
  EXPECT_EQ(shown(), "100");
  // A count that had survived the load would have moved the number during these frames.
  step(30);
  EXPECT_EQ(shown(), "100");
}

TEST_F(Wallet, ASceneLoadHalfwayThroughAGainDestroysTheFlyingCoinsButTheGainEnds) {
  StartRun();
  coin().AddCoins(20, false);
  wait(0.5);
  // After 30 frames the copies of frames 0, 12 and 24 are out and none has landed: three coins and
  // the template.
  ASSERT_EQ(holder().child_count(), 1u + 3u);
  world.load_scene("Gallery");
  step();  // loaded at the end of this frame
  EXPECT_FALSE(holder().active_self());
  EXPECT_EQ(shown(), "220");
  // The destroyed coins are gone from the holder one frame later, so they are counted after this
  // step.
  step();
  ASSERT_EQ(holder().child_count(), 1u) << "only the template is left";
  EXPECT_EQ(holder().child(0)->name(), "coinTemplate");

  // The routine goes on into the hidden holder: two more coins, which land with their sounds.
  audio.take_played();
  // The last two copies leave at frames 36 and 48 and land at 84 and 96; this wait runs to about
  // frame 104.
  wait(1.2);
  EXPECT_EQ(coin_sounds(), 2u);
  EXPECT_EQ(shown(), "220");
}

TEST_F(Wallet, TheAddButtonIsOffWhileTheColorPanelIsOpen) {
  StartRun();
  engine::Button& add = *coin().CoinAddBtn.get();
  GlobalValues::IsColorPanel = true;
  // The button is brought in line with the flag during a frame, so setting the flag alone changes
  // nothing yet.
  step();
  EXPECT_FALSE(add.interactable);
  GlobalValues::IsColorPanel = false;
  step();
  EXPECT_TRUE(add.interactable);
}

TEST_F(Wallet, ThePlaySceneShowsTheBarAgainAndACompletionPaysFive) {
  StartRun();
  // Hidden first, so that the full alpha below must come from entering the play scene.
  coin().HideCoins();
  Play(2);
  EXPECT_FLOAT_EQ(coin().object().get_component<engine::CanvasGroup>()->alpha, 1.0f);
  CompleteSide();
  EXPECT_EQ(prefs->get_int(PrefKeys::coinsValue, -1), 205);
}

}  // namespace
}  // namespace play_test
