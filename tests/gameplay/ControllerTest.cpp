// The gameplay controller around the side cycle: the design event, the interstitial pacing, the
// rating prompt and its review flow, the back key, coloring by category and the color controls
// that keep clear of the banner.
#include "coloring/ChangeColor.h"
#include "gameplay/PlayWorld.h"
#include "state/PrefKeys.h"

namespace play_test {
namespace {

// Plays whole sides with CompleteSide and checks what the controller does around them: the
// analytics event, the ads, the rating prompt, the back key, the materials and the panel
// animations. Two counts with different lifetimes matter. The interstitial count starts again with
// each visit to the play scene, while GlobalValues::modelCompleted goes on across visits. Panels
// open and close over time, so a test waits, or steps an exact number of frames, before it reads
// their state. The last fixture checks those timings on the rating panel.
struct EventCase {
  int category;
  int model;
  const char* expected;
};

class DesignEvent : public PlayWorld, public ::testing::WithParamInterface<EventCase> {};

TEST_P(DesignEvent, NamesProductVersionCategoryAndModel) {
  Play(GetParam().category, GetParam().model);
  CompleteSide();
  // Exactly one event also proves that loading the toy sends none of its own.
  ASSERT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(analytics.events[0].kind, "design");
  EXPECT_EQ(analytics.events[0].id, GetParam().expected);
}

// The id is joined with colons and ends in the category's name and the model's index: category 4
// with model 12 gives "New Cases:12".
INSTANTIATE_TEST_SUITE_P(Catalog, DesignEvent,
                         ::testing::Values(EventCase{0, 3, "Poptoy:2.7:ModelCompleted:Animals Case:3"},
                                           EventCase{2, 8, "Poptoy:2.7:ModelCompleted:Plain Case:8"},
                                           EventCase{4, 12, "Poptoy:2.7:ModelCompleted:New Cases:12"},
                                           EventCase{6, 0, "Poptoy:2.7:ModelCompleted:Squid:0"}),
                         [](const auto& info) { return "Category" + std::to_string(info.param.category); });

class Controller : public PlayWorld {
 protected:
  // Interstitials asked for by the side cycle alone, side after side.
  std::vector<int> PlaySides(int n) {
    std::vector<int> asked;
    for (int i = 0; i < n; ++i) {
      // Takes the difference, since leaving the scene also asks for an interstitial and the total
      // carries over from earlier visits.
      const int before = ads->interstitials;
      CompleteSide();
      asked.push_back(ads->interstitials - before);
    }
    return asked;
  }
  void Leave() {
    gc().Back();
    step();
    ASSERT_EQ(world.active_scene(), "Gallery");
  }
};

TEST_F(Controller, EverySixthSideOfAVisitAsksForAnInterstitialAndAVisitStartsTheCountAgain) {
  Play(0);
  // The seventh side shows that the count starts again after an ad. It also leaves the count at 1,
  // so if that survived Leave(), the next visit would ask at its fifth side instead of its sixth.
  EXPECT_EQ(PlaySides(7), (std::vector<int>{0, 0, 0, 0, 0, 1, 0}));
  Leave();
  Play(4);
  EXPECT_EQ(PlaySides(6), (std::vector<int>{0, 0, 0, 0, 0, 1}));
  Leave();

  // With ads removed the sixth side asks nothing.
  prefs->set_int(PrefKeys::removeAds, 1);
  Play(1);
  EXPECT_EQ(PlaySides(6), (std::vector<int>(6, 0)));
}

class RatingPrompt : public Controller, public ::testing::WithParamInterface<int> {};

TEST_P(RatingPrompt, OpensAtTheThirteenthSideSinceStartUpUnlessRemindLaterIsSet) {
  const int remind_later = GetParam();
  // With 0 the key stays absent, as on a fresh install.
  if (remind_later) prefs->set_int(PrefKeys::remindLater, remind_later);
  std::vector<int> opened_at;
  Play(1, 4);
  for (int side = 1; side <= 14; ++side) {
    // Seven sides belong to the first visit, so the thirteenth is the sixth of the second: 7 + 6 =
    // 13.
    if (side == 8) {  // the count goes on over visits and models
      Leave();
      Play(5, 2);
    }
    CompleteSide();
    engine::Object* panel = world.find("ratingPanel");
    if (panel->active_self()) {
      opened_at.push_back(side);
      EXPECT_FALSE(model()->active_self()) << "the prompt hides the toy";
      for (const auto& star : world.find("starPanel")->children()) EXPECT_TRUE(star->active_self());
      gc().noRating();
      wait(0.35);
      EXPECT_FALSE(panel->active_self());
      EXPECT_TRUE(model()->active_self());
      // The stars are hidden again on closing, so that a later opening can bring them in from
      // none.
      for (const auto& star : world.find("starPanel")->children()) EXPECT_FALSE(star->active_self());
    }
  }
  if (remind_later == 0) {
    EXPECT_EQ(opened_at, std::vector<int>{13});
    // The count runs past 13 and the prompt does not open again at 14, although declining was the
    // only answer given.
    EXPECT_EQ(GlobalValues::modelCompleted, 14);
  } else {
    EXPECT_TRUE(opened_at.empty());
    // With the flag set the sides are not even counted, so the total stays at 0.
    EXPECT_EQ(GlobalValues::modelCompleted, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(RemindLater, RatingPrompt, ::testing::Values(0, 1));

struct ReviewCase {
  const char* name;
  engine::ReviewOutcome outcome;
  bool opens_store_page;
};

class ReviewRoutine : public PlayWorld, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewRoutine, AFailingStepSendsThePlayerToTheStorePage) {
  Play(0);
  // The outcome has to be set before yesRating starts the review flow.
  review.set_next_outcome(GetParam().outcome);
  gc().openRatingPanel();
  wait(0.4);
  gc().yesRating();
  // Checked before the outcome is known: the flag is set by the answer itself, so a failed review
  // does not bring the prompt back.
  EXPECT_EQ(prefs->get_int(PrefKeys::remindLater, 0), 1);
  wait(0.4);
  EXPECT_FALSE(world.find("ratingPanel")->active_self());
  // The flow waits for an open dialog to be closed; in the failing cases there may be none to
  // close.
  if (review.dialog_open()) review.close_dialog();
  step(3);
  const auto urls = links.take();
  if (GetParam().opens_store_page) {
    // No store app on this device: the web page of the game.
    EXPECT_EQ(urls, std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.wendlemoor.poptoy"});
  } else {
    EXPECT_TRUE(urls.empty());
    EXPECT_EQ(review.launches(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ReviewRoutine,
                         ::testing::Values(ReviewCase{"Ok", engine::ReviewOutcome::Ok, false},
                                           ReviewCase{"RequestFails", engine::ReviewOutcome::FailRequest, true},
                                           ReviewCase{"LaunchFails", engine::ReviewOutcome::FailLaunch, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One press closes one layer, in a fixed order, even with three of them open. If the order
// changed, a press could leave the scene under an open panel.
TEST_F(Controller, TheBackKeyClosesTheShopThenThePromptThenTheColorDialogThenLeaves) {
  StartRun();
  // The shop of the wallet, found through its tag when the controller starts.
  Play(3);
  // Both must point at the same panel, or the back key would test one shop while the wallet shows
  // another.
  ASSERT_EQ(gc().shopPanel.get(), coin().shopPanel.get());
  engine::Object& shop = *coin().shopPanel;
  // The color panel open on the first part.
  engine::Object& picker = *world.find("ColorPanel");
  gc().object().get_component<ChangeColor>()->ColorSelection(world.find_path("Canvas/colorsBtns/0"));

  gc().openRatingPanel();
  coin().ShowShopPanel();
  wait(0.4);
  engine::Object* rating = world.find("ratingPanel");
  ASSERT_TRUE(shop.active_self() && rating->active_self() && picker.active_self());
  EXPECT_FALSE(model()->active_self());

  // One frame handles the key, and the wait covers the 0.3 s pop-out, after which the panel
  // becomes inactive.
  auto back = [&] {
    input.back_key();
    step();
    wait(0.35);
  };
  back();
  EXPECT_FALSE(shop.active_self());
  EXPECT_TRUE(rating->active_self());
  EXPECT_TRUE(picker.active_self());
  EXPECT_TRUE(model()->active_self()) << "the shop gives the toy back when it closes in the play scene";

  // Closing the shop has shown the toy although the prompt is still open. Hiding it again makes
  // the next check prove that closing the prompt shows it too.
  model()->set_active(false);  // the prompt keeps it hidden
  back();
  EXPECT_FALSE(rating->active_self());
  EXPECT_TRUE(picker.active_self());
  EXPECT_TRUE(model()->active_self());

  model()->set_active(false);  // as the color dialog keeps it
  // No wait here: unlike the two panels above, the color dialog must be gone after a single frame.
  input.back_key();
  step();
  EXPECT_FALSE(picker.active_self());
  EXPECT_TRUE(model()->active_self());
  EXPECT_FALSE(GlobalValues::IsColorPanel) << "the coin bar's add button works again";
  EXPECT_EQ(world.active_scene(), "Main");
  // Closing a layer costs no interstitial; only the press that leaves the scene asks for one.
  EXPECT_EQ(ads->interstitials, 0);

  input.back_key();
  step();
  EXPECT_EQ(world.active_scene(), "Gallery");
  EXPECT_EQ(ads->interstitials, 1);
}

TEST_F(Controller, TheBackButtonClicksAndLeavesWithAnInterstitialUnlessAdsAreRemoved) {
  Play(0);
  gc().Back();
  step();
  EXPECT_EQ(world.active_scene(), "Gallery");
  EXPECT_EQ(ads->interstitials, 1);
  EXPECT_EQ(played_clips(), std::vector<std::string>{"click"});

  prefs->set_int(PrefKeys::removeAds, 1);
  Play(0);
  gc().Back();
  step();
  // Still 1 from the first visit, so the second Back added nothing.
  EXPECT_EQ(ads->interstitials, 1);
}

TEST_F(Controller, TheColorControlsMoveToTheBannerAnchorWhileABannerShows) {
  Play(0);
  engine::Object* btns = world.find("colorsBtns");
  const glm::vec3 off = world.find("OffAdPos")->position();
  const glm::vec3 on = world.find("Onadpos")->position();
  ads->isBannerVisible = true;
  step();  // the frame whose update sees the banner starts the move
  wait(0.25);
  EXPECT_NEAR(btns->position().y, (off.y + on.y) / 2, 0.01f) << "linear, 0.5 s";
  wait(0.25);
  // Exact equality: the move has to end on the anchor itself, not merely close to it.
  EXPECT_EQ(btns->position(), on);
  ads->isBannerVisible = false;
  step();
  wait(0.5);
  EXPECT_EQ(btns->position(), off);
}

struct ColorCase {
  int category;
  bool recolored;
  bool swatches_shown;
};

class Coloring : public PlayWorld, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(Coloring, ByCategory) {
  const ColorCase& c = GetParam();
  Play(c.category);
  // The color panel the scene carries beside the controller.
  auto& change = *gc().object().get_component<ChangeColor>();

  auto* base = model()->get_component<engine::Renderer>();
  EXPECT_EQ(change.ColorButtons->active_self(), c.swatches_shown);
  // A null renderer marks a toy that the color panel must not recolor.
  EXPECT_EQ(change.Myrenderer.get(), c.recolored ? base : nullptr);
  if (!c.recolored) {
    EXPECT_EQ(base->materials, authored);
    EXPECT_TRUE(gc().materials.empty());
    return;
  }
  // One copy per slot, colored from the color list and shared by the part's bubbles and rings.
  ASSERT_EQ(base->materials.size(), 3u);
  EXPECT_EQ(base->materials, gc().materials);
  // Slot i takes entry i of the color list: red, green, blue.
  const glm::vec4 colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (size_t i = 0; i < 3; ++i) {
    // A separate copy is needed, because coloring the authored material would change it for
    // whatever else uses it.
    EXPECT_NE(base->materials[i], authored[i]);
    EXPECT_EQ(base->materials[i]->color, colors[i]);
  }
  for (size_t g = 0; g < 2; ++g) {
    for (const auto& b : model()->child(g)->children()) {
      // Compares the material itself, not its color: the bubbles and rings of part g share slot g,
      // so one later color change reaches them together.
      EXPECT_EQ(b->get_component<engine::SkinnedMeshRenderer>()->materials[0], base->materials[g]);
      EXPECT_EQ(b->child(0)->get_component<engine::MeshRenderer>()->materials[0], base->materials[g]);
    }
  }
}

// Category 5 is recolored but hides its swatches, which is why the two flags are separate;
// category 6 has neither.
INSTANTIATE_TEST_SUITE_P(Categories, Coloring,
                         ::testing::Values(ColorCase{0, true, true}, ColorCase{4, true, true},
                                           ColorCase{5, true, false}, ColorCase{6, false, false}),
                         [](const auto& info) { return "Category" + std::to_string(info.param.category); });

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

class Panels : public PlayWorld {
 protected:
  engine::Object& panel() const { return *world.find("ratingPanel"); }
  // The scale animation runs on this first child, while the panel itself is only switched on and
  // off.
  engine::Object& body() const { return *panel().child(0); }
};

TEST_F(Panels, PopInFromHalfPopOutToSevenTenthsThenTheModelComesBackAndThePanelGoes) {
  Play(0);
  // Hidden by hand, so that its return can only come from the end of the pop-out.
  model()->set_active(false);
  gc().openPanel(&panel());
  EXPECT_TRUE(panel().active_self());
  EXPECT_EQ(body().local_scale(), glm::vec3(0.5f));
  wait(0.2);
  EXPECT_GT(body().local_scale().x, 1.0f) << "easeOutBack overshoots";
  wait(0.15);
  EXPECT_EQ(body().local_scale(), glm::vec3(1.0f));

  gc().closepanel(&panel());
  wait(0.28);
  EXPECT_TRUE(panel().active_self()) << "live while it shrinks";
  EXPECT_FALSE(model()->active_self());
  // 0.28 + 0.02 reaches the 0.3 s of the pop-out, and its end step both shows the toy and switches
  // the panel off.
  wait(0.02);
  EXPECT_FALSE(panel().active_self());
  EXPECT_TRUE(model()->active_self());
  EXPECT_EQ(body().local_scale(), glm::vec3(0.7f));

  // The next pop-in starts again from half size.
  gc().openPanel(&panel());
  EXPECT_EQ(body().local_scale(), glm::vec3(0.5f));
}

TEST_F(Panels, ClosingDuringThePopInShrinksFromWhereItIsAndEndsOnce) {
  Play(0);
  gc().openPanel(&panel());
  wait(0.1);
  const float at_close = body().local_scale().x;
  gc().closepanel(&panel());
  step();
  // The shrink starts from the scale reached so far; a jump to full size first would be visible.
  EXPECT_NEAR(body().local_scale().x, at_close, 0.05f);
  // 1 + 16 frames are still short of the end and the next one is the 18th: at 60 frames a second,
  // 18 / 60 = 0.3 s.
  step(16);
  EXPECT_TRUE(panel().active_self());
  step();
  EXPECT_FALSE(panel().active_self()) << "18 frames, 0.3 s after the close";
  EXPECT_EQ(body().local_scale(), glm::vec3(0.7f));
}

TEST_F(Panels, OpeningAgainDuringThePopOutKeepsItOpen) {
  Play(0);
  gc().openPanel(&panel());
  wait(0.4);
  gc().closepanel(&panel());
  wait(0.15);
  gc().openPanel(&panel());
  EXPECT_EQ(body().local_scale(), glm::vec3(0.5f));
  // Well past the 0.15 s the first pop-out had left, so an end step that was still alive would
  // have closed the panel by now.
  wait(0.5);
  EXPECT_TRUE(panel().active_self()) << "the replaced pop-out's end step never ran";
  EXPECT_EQ(body().local_scale(), glm::vec3(1.0f));
}

}  // namespace
}  // namespace play_test
