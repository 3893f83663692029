// "Last pop loses" in the play scene through real presses: one row a turn, "Done", the last
// bubble loses, Poptoy's turns, the mode kept for the next toy, and nothing paid for a match.
// The synthetic toy has two rows (color groups) of two bubbles: a position lost for the player
// who opens it.
#include "gameplay/Match.h"

#include "gameplay/PlayWorld.h"
#include "platform/ui/text.h"
#include "state/PrefKeys.h"

namespace play_test {
namespace {

class MatchPlay : public PlayWorld {
 protected:
  Match& match() const { return *gc().match.get(); }
  bool down(size_t i) { return bubble_of(*bubbles()[i]).side != gc().side; }
  std::string end_title() const { return match().endTitle->text; }
  bool end_shown() const { return match().endPanel->active_self(); }
  int soft_clips() {
    int n = 0;
    for (const auto& c : played_clips()) n += c == "pop0" ? 1 : 0;
    return n;
  }
};

TEST_F(MatchPlay, WithAFriendOneRowATurnAndWhoeverPressesTheLastBubbleLoses) {
  Play(2, 5);
  const int coins = Coin::Balance();
  match().Choose(MatchMode::Friend);
  EXPECT_TRUE(match().running());
  EXPECT_EQ(match().rows(), (lastpop::Position{2, 2}));
  EXPECT_EQ(match().bannerText->text, "Player 1's turn");
  EXPECT_FALSE(match().doneButton->active_self()) << "nothing pressed yet";

  touch(*bubbles()[0]);
  EXPECT_TRUE(down(0));
  EXPECT_TRUE(match().doneButton->active_self());
  played_clips();
  // Another row in the same turn: refused, the bubble stays up and the soft sound says no.
  touch(*bubbles()[2]);
  wait(0.5);
  EXPECT_FALSE(down(2));
  EXPECT_FLOAT_EQ(weight_of(*bubbles()[2]), 0.0f);
  EXPECT_EQ(soft_clips(), 1) << "one refusal, one sound, though the finger went down and entered";
  EXPECT_EQ(match().bannerText->text, "One row a turn!");
  wait(1.0);
  EXPECT_EQ(match().bannerText->text, "Player 1's turn");
  EXPECT_EQ(match().turn(), 0);

  match().Done();
  EXPECT_EQ(match().bannerText->text, "Player 2's turn");
  touch(*bubbles()[1]);  // empties row 0: the turn ends by itself
  EXPECT_EQ(match().turn(), 0);
  touch(*bubbles()[2]);
  match().Done();
  played_clips();
  touch(*bubbles()[3]);  // player 2 presses the last bubble
  EXPECT_EQ(match().WinnerText(), "Player 1 wins!");
  EXPECT_EQ(soft_clips(), 1) << "the loser's last press plays the soft sound";
  Settle();
  EXPECT_TRUE(end_shown());
  EXPECT_EQ(end_title(), "Player 1 wins!");
  EXPECT_EQ(Coin::Balance(), coins) << "a match pays nothing";
  for (const auto& e : analytics.events) EXPECT_EQ(e.id.find("ModelCompleted"), std::string::npos);
  EXPECT_EQ(gc().side, -1) << "the side springs back as after a completed one";
}

TEST_F(MatchPlay, HardWinsWhenThePlayerOpensALostPositionPressingItsBubblesOneByOne) {
  Play(2, 5);
  match().Choose(MatchMode::Hard);
  touch(*bubbles()[0]);
  match().Done();
  EXPECT_EQ(match().bannerText->text, "Poptoy's turn");
  // The player's presses are refused while Poptoy plays.
  touch(*bubbles()[2]);
  EXPECT_FALSE(down(2));

  // Poptoy thinks, then takes the whole second row, one bubble every 0.35 s; the emptied row
  // ends its turn.
  std::vector<Milestone> m = {{"first", [&] { return down(2) || down(3); }},
                              {"second", [&] { return down(2) && down(3); }}};
  run_watching(m, 90);
  ASSERT_GT(m[0].frame, 0);
  EXPECT_EQ(m[1].frame - m[0].frame, frames_in(Match::kPressGap));
  EXPECT_EQ(match().turn(), 0);
  EXPECT_EQ(match().rows(), (lastpop::Position{1, 0}));

  touch(*bubbles()[1]);
  EXPECT_EQ(match().WinnerText(), "Poptoy wins!");
  Settle();
  EXPECT_EQ(end_title(), "Poptoy wins!");
  EXPECT_EQ(match().HardWins(), 0);
}

TEST_F(MatchPlay, PoptoyTapsDoneItselfAndWaitsWhileTheShopIsOpen) {
  // Three rows of one, two and two: after the player takes the single bubble, Hard has to
  // take one of a row of two and leave the other, then tap "Done".
  toys.build = [this](engine::World& w, int, int) {
    engine::Object& root = BuildToy(w);
    engine::Object& extra = root.create_child("group2");
    engine::Object& b = extra.create_child("bubble4");
    b.set_local_position({0.0f, 0.6f, 0.3f});
    b.add_component<engine::SkinnedMeshRenderer>().materials = {authored[2]};
    b.add_component<engine::SphereCollider>(glm::vec3(0.0f), 0.22f);
    b.create_child("ring").add_component<engine::MeshRenderer>().materials = {authored[2]};
    return &root;
  };
  Play(2, 5);
  match().Choose(MatchMode::Hard);
  ASSERT_EQ(match().rows(), (lastpop::Position{2, 2, 1}));
  touch(*bubbles()[4]);  // the single one: the row is empty, the turn goes to Poptoy
  EXPECT_TRUE(match().PoptoysTurn());
  // While the shop covers the toy, Poptoy waits.
  coin().ShowShopPanel();
  wait(2.0);
  EXPECT_EQ(lastpop::Remaining(match().rows()), 4);
  coin().HideShopPanel();
  wait(3.0);
  // From {2, 2, 0} every move loses for Hard; it takes one from the largest row and taps "Done".
  EXPECT_EQ(lastpop::Remaining(match().rows()), 3);
  EXPECT_EQ(match().turn(), 0);
  EXPECT_EQ(match().bannerText->text, "Your turn");

  // The player plays on perfectly and wins: the win is counted for this toy and shown.
  for (int guard = 0; guard < 20 && match().winner() < 0; ++guard) {
    if (match().turn() == 1) {
      wait(0.5);
      continue;
    }
    const lastpop::Move move = lastpop::HardMove(match().rows());
    int left = move.count;
    // The toy's rows are its groups, "group0" to "group2".
    std::vector<engine::Object*> all = bubbles();
    for (size_t i = 0; i < all.size() && left > 0; ++i) {
      const int g = std::stoi(all[i]->parent()->name().substr(5));
      if (g == move.row && !down(i)) {
        touch(*all[i]);
        --left;
      }
    }
    if (match().turn() == 0 && match().winner() < 0) match().Done();
  }
  EXPECT_EQ(match().WinnerText(), "You win!");
  Settle();
  EXPECT_EQ(match().HardWins(), 1);
  EXPECT_EQ(match().endNote->text, "Wins against Hard on this toy: 1");
}

TEST_F(MatchPlay, TheModeStaysForTheNextToyAndPopAloneEndsTheMatch) {
  Play(2, 5);
  match().Choose(MatchMode::Easy);
  touch(*bubbles()[0]);
  EXPECT_EQ(prefs->get_int(PrefKeys::PlayMode, 0), 2);
  Play(2, 1);
  EXPECT_EQ(match().mode(), MatchMode::Easy);
  EXPECT_TRUE(match().running());
  EXPECT_EQ(match().rows(), (lastpop::Position{2, 2})) << "a new toy, a new match";

  match().Choose(MatchMode::Alone);
  EXPECT_FALSE(match().running());
  EXPECT_FALSE(match().banner->active_self());
  const int coins = Coin::Balance();
  CompleteSide();
  EXPECT_EQ(Coin::Balance(), coins + 5) << "a side completed alone pays as ever";
}

TEST_F(MatchPlay, ChoosingAMatchRaisesTheSidePressedSoFar) {
  Play(4, 0);  // a toy that turns over
  ASSERT_TRUE(Catalog::TurnsOver(4));
  touch(*bubbles()[0]);
  touch(*bubbles()[3]);
  wait(0.5);
  EXPECT_EQ(gc().PopBubbles(), 2);
  match().Choose(MatchMode::Friend);
  wait(0.5);
  EXPECT_EQ(gc().PopBubbles(), 0);
  for (engine::Object* b : bubbles()) EXPECT_FLOAT_EQ(weight_of(*b), 0.0f);
  EXPECT_EQ(match().rows(), (lastpop::Position{2, 2}));

  // A whole match on the front; the toy turns over and a rematch is played on the back.
  for (size_t i : {0u, 1u}) touch(*bubbles()[i]);
  for (size_t i : {2u}) touch(*bubbles()[i]);
  match().Done();
  touch(*bubbles()[3]);
  EXPECT_EQ(match().WinnerText(), "Player 2 wins!");
  wait(2.0);
  EXPECT_EQ(gc().side, -1);
  ASSERT_TRUE(end_shown());
  match().Rematch();
  EXPECT_EQ(match().rows(), (lastpop::Position{2, 2}));
  wait(0.5);  // the end panel pops out
  touch(*bubbles()[0]);
  wait(0.5);
  EXPECT_FLOAT_EQ(weight_of(*bubbles()[0]), 0.0f) << "pressed from the back, the front weight returns to 0";
  EXPECT_EQ(match().rows(), (lastpop::Position{1, 2}));
}

TEST_F(MatchPlay, AToyWithoutColorGroupsIsSplitIntoRowsByHeight) {
  toys.build = [this](engine::World& w, int, int) {
    engine::Object& root = w.create_object("toy");
    root.add_component<engine::MeshRenderer>();
    engine::Object& group = root.create_child("group0");
    const glm::vec2 at[] = {{-0.5f, -0.5f}, {0.0f, -0.45f}, {0.5f, -0.52f}, {-0.3f, 0.3f}, {0.3f, 0.32f}};
    for (int i = 0; i < 5; ++i) {
      engine::Object& b = group.create_child("bubble" + std::to_string(i));
      b.set_local_position({at[i].x, at[i].y, 0.3f});
      b.add_component<engine::SkinnedMeshRenderer>();
      b.add_component<engine::SphereCollider>(glm::vec3(0.0f), 0.2f);
      b.create_child("ring").add_component<engine::MeshRenderer>();
    }
    return &root;
  };
  Play(2, 5);
  match().Choose(MatchMode::Friend);
  EXPECT_EQ(match().rows(), (lastpop::Position{3, 2}));
  touch(*bubbles()[0]);
  touch(*bubbles()[3]);  // the upper band: refused
  EXPECT_FALSE(down(3));
  touch(*bubbles()[2]);
  EXPECT_TRUE(down(2));
}

}  // namespace
}  // namespace play_test
