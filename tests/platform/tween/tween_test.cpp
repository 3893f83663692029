// Tweens: timing, replacement of scale/move/rotate tweens, dropped identical requests, value
// tweens, cancelling, targets that are gone, ping-pong, delays, and the panel pop-in and pop-out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/core_fixture.h"
#include "platform/routine/routine.h"
#include "platform/tween/panel_pop.h"
#include "platform/tween/tween.h"

namespace core_test {
namespace {

using engine::Ease;
using engine::TweenCall;
using engine::TweenId;
using engine::TweenOptions;
using engine::TweenUpdate;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Receives tween callbacks and writes them, with the frame, into the journal.
class Owner : public engine::Component {
 public:
  // The journal is kept by pointer, so it has to outlive this component; the fixture's journal is
  // handed in by reference.
  explicit Owner(Journal& journal) : journal(&journal) {}
  Journal* journal;
  // Takes each number on_value receives, in order, so a test can count the steps or look for the
  // final value.
  std::vector<float> values;

  void done() { note("done"); }
  void done_b() { note("done b"); }
  void landed(engine::Object* on) { note("landed on " + on->name()); }
  void on_value(float v) { values.push_back(v); }

  // The panel pop-in and pop-out, through the helper every screen calls.
  void openPanel(engine::Object* panel) { engine::pop_in(world(), *panel); }
  // The completion binds this owner and the panel as its argument. Two calls for the same panel
  // therefore build equal completions, which lets a repeated close count as the same request.
  void closepanel(engine::Object* panel) {
    engine::pop_out(world(), *panel, {.on_complete = TweenCall::to<&Owner::deactivePanel>(this, panel)});
  }
  void deactivePanel(engine::Object* panel) {
    note("deactivePanel");
    panel->set_active(false);
  }

  // The frame number comes first, so an entry such as "60:done" checks both what ran and when.
  void note(const std::string& what) { journal->push_back(std::to_string(world().time().frame()) + ":" + what); }
};

class TweenTest : public WorldTest {
 protected:
  // The owner sits on an object of its own, so cancelling or destroying the body's tweens leaves
  // the receiver of the callbacks alive.
  TweenTest() : body(world.create_object("Body")), owner(world.create_object("Owner").add_component<Owner>(journal)) {}

  engine::TweenService& tweens() { return world.tweens(); }
  TweenCall done() { return TweenCall::to<&Owner::done>(&owner); }
  // Runs frames until the journal grows or `limit` frames pass; returns the frames run.
  int frames_until_note(int limit = 600) {
    // Only entries added from here on count. The result is 1 when the very next frame writes a
    // note, and -1 when the limit passes in silence.
    const size_t before = journal.size();
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (journal.size() > before) return i;
    }
    return -1;
  }

  engine::Object& body;
  Owner& owner;
};

TEST_F(TweenTest, DefaultIsOneSecondOfEaseOutExpo) {
  const TweenId id = tweens().scale(body, glm::vec3(3.0f), {.on_complete = done()});
  frames(30);
  // A frame lasts 1/60 s, so 30 frames are t = 0.5, where OutExpo gives 1 - 2^-5 = 0.96875. From 1
  // to 3 that makes 2.9375.
  EXPECT_NEAR(body.local_scale().x, 1.0f + 2.0f * 0.96875f, 1e-4f);
  // This stops at frame 59, one short of the end, to show that the tween neither ends nor reports
  // early.
  frames(29);
  EXPECT_TRUE(tweens().running(id));
  EXPECT_THAT(journal, IsEmpty());
  frames(1);
  // The comparison is exact on purpose: the last step has to land on the target itself, with no
  // rounding left over.
  EXPECT_EQ(body.local_scale(), glm::vec3(3.0f));
  EXPECT_FALSE(tweens().running(id));
  EXPECT_THAT(journal, ElementsAre("60:done"));
  EXPECT_EQ(tweens().active_count(), 0u);
}

// A press tween, a routine wait and a delayed call of the same length, all started in one update,
// finish in the same frame, the tween after the routine and before the call.
class Press : public engine::Component {
 public:
  Owner* owner = nullptr;
  bool started = false;
  void update() override {
    // The update runs again in later frames. The flag keeps all three timers to one start in the
    // same update, which the comparison of their end frames depends on.
    if (started) return;
    started = true;
    owner->note("pressed");
    // No update callback is given because only the length matters here: 0.45 s is 27 frames, so a
    // start in frame 1 ends in frame 28.
    world().tweens().value(object(), 0, 100, {.duration = 0.45f, .on_complete = TweenCall::to<&Owner::done>(owner)});
    start_routine(wait());
    invoke(&Press::called, 0.45);
  }
  engine::Routine wait() {
    co_await engine::wait_seconds(0.45);
    owner->note("waited");
  }
  void called() { owner->note("called"); }
};

TEST_F(TweenTest, TweenEndsWithWaitsAndDelayedCallsOfTheSameLength) {
  // The owner pointer has to be set before the first frame, because update() uses it at once.
  body.add_component<Press>().owner = &owner;
  frames(40);
  EXPECT_THAT(journal, ElementsAre("1:pressed", "28:waited", "28:done", "28:called"));
}

TEST_F(TweenTest, ReplacedTweenNeverCompletes) {
  const TweenId first = tweens().scale(body, glm::vec3(2.0f), {.on_complete = done()});
  frames(10);
  // The target differs from the first request, so this one replaces it. It is asked after frame 10
  // and lasts 30 frames, hence the end at frame 40.
  tweens().scale(body, glm::vec3(3.0f), {.duration = 0.5f, .on_complete = TweenCall::to<&Owner::done_b>(&owner)});
  EXPECT_FALSE(tweens().running(first));
  // This runs on to frame 130, well past frame 60 where the first tween would have ended, so a
  // late completion from it would show in the journal.
  frames(120);
  EXPECT_THAT(journal, ElementsAre("40:done b"));
  EXPECT_EQ(body.local_scale(), glm::vec3(3.0f));
}

TEST_F(TweenTest, OnlyAnIdenticalRequestIsDropped) {
  // The request that each case is compared with. Apart from the first, every case changes one
  // thing about it, so a failure names the field that the comparison missed.
  const TweenOptions base{.duration = 0.5f, .ease = Ease::OutQuad, .on_complete = done()};
  const glm::vec3 target(1, 2, 3);
  const struct {
    const char* change;
    glm::vec3 to;
    TweenOptions options;
    bool dropped;
  } cases[] = {
      {"nothing", target, base, true},
      {"target", {1, 2, 4}, base, false},
      {"duration", target, {.duration = 0.6f, .ease = Ease::OutQuad, .on_complete = done()}, false},
      {"ease", target, {.duration = 0.5f, .ease = Ease::Linear, .on_complete = done()}, false},
      {"delay", target, {.duration = 0.5f, .ease = Ease::OutQuad, .delay = 0.1f, .on_complete = done()}, false},
      {"loop",
       target,
       {.duration = 0.5f, .ease = Ease::OutQuad, .loop = engine::Loop::PingPong, .on_complete = done()},
       false},
      {"completion",
       target,
       {.duration = 0.5f, .ease = Ease::OutQuad, .on_complete = TweenCall::to<&Owner::done_b>(&owner)},
       false},
      {"completion argument",
       target,
       {.duration = 0.5f, .ease = Ease::OutQuad, .on_complete = TweenCall::to<&Owner::done>(&owner, &body)},
       false},
      {"update callback",
       target,
       {.duration = 0.5f,
        .ease = Ease::OutQuad,
        .on_update = TweenUpdate::to<&Owner::on_value>(&owner),
        .on_complete = done()},
       false},
  };
  for (const auto& c : cases) {
    // The three methods share a signature, so one loop can put the same rule to each kind of
    // tween.
    for (auto request : {&engine::TweenService::move, &engine::TweenService::rotate, &engine::TweenService::scale}) {
      // A new object for each pairing keeps the tweens of earlier cases from being taken for the
      // first request.
      engine::Object& o = world.create_object("O");
      const TweenId first = (tweens().*request)(o, target, base);
      // A few frames pass so that the second request meets a tween already under way.
      frames(3);
      const TweenId second = (tweens().*request)(o, c.to, c.options);
      EXPECT_EQ(tweens().running(first), c.dropped) << "changed " << c.change;
      // A dropped request hands back the id of the running tween. Both parts are compared, since a
      // replacement may reuse the slot under another generation.
      EXPECT_EQ(second.slot == first.slot && second.generation == first.generation, c.dropped)
          << "changed " << c.change;
      tweens().cancel(o);
      world.destroy(&o);
    }
  }
}

TEST_F(TweenTest, IdenticalMoveRequestedEveryFrameLeavesTheRunningMoveAlone) {
  engine::Object& reference = world.create_object("Reference");
  const glm::vec3 target(4, 0, 0);
  const TweenOptions options{.duration = 0.5f, .ease = Ease::OutQuad, .on_complete = done()};
  // The yardstick is asked for once and has no completion, so the journal hears only from the
  // body.
  tweens().move(reference, target, {.duration = 0.5f, .ease = Ease::OutQuad});
  for (int i = 0; i < 29; ++i) {
    // If a repeat restarted the move, the body would keep taking its first step again and fall
    // behind the reference within a few frames.
    tweens().move(body, target, options);
    frames(1);
    ASSERT_FLOAT_EQ(body.position().x, reference.position().x) << "frame " << frame();
  }
  frames(1);
  EXPECT_EQ(body.position(), target);
  EXPECT_THAT(journal, ElementsAre("30:done"));
}

TEST_F(TweenTest, MoveTowardAnotherTargetStartsFromWhereTheObjectIs) {
  // Moves aim at world positions, also for an object under a moved and scaled parent.
  engine::Object& parent = world.create_object("Parent");
  parent.set_local_position({100, 0, 0});
  parent.set_local_scale(glm::vec3(2.0f));
  body.set_parent(&parent);
  // The world position is set after the parent, so the body starts at world 0 whatever the
  // parent's offset and scale. In the parent's space that is -50.
  body.set_position({0, 0, 0});
  tweens().move(body, {10, 0, 0}, {.duration = 1.0f, .ease = Ease::Linear, .on_complete = done()});
  frames(30);
  EXPECT_NEAR(body.position().x, 5.0f, 1e-3f);

  // The new target has the x the body has reached, so x must stay at 5 while y climbs 12/60 = 0.2
  // a frame. A start from the old origin would show up in x.
  tweens().move(body, {5, 12, 0},
                {.duration = 1.0f, .ease = Ease::Linear, .on_complete = TweenCall::to<&Owner::done_b>(&owner)});
  frames(1);
  EXPECT_NEAR(body.position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(body.position().y, 12.0f / 60, 1e-3f);
  frames(59);
  EXPECT_NEAR(body.position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(body.position().y, 12.0f, 1e-3f);
  // World x 5 under a parent at 100 with scale 2 is (5 - 100) / 2 = -47.5, so the move has to
  // convert its world values to local ones.
  EXPECT_NEAR(body.local_position().x, -47.5f, 1e-3f);
  EXPECT_THAT(journal, ElementsAre("90:done b"));
}

TEST_F(TweenTest, RotationsAimAtWorldAnglesUnderAnyParent) {
  // Under an unturned parent and under one turned a quarter about y, the object ends facing
  // the asked world angles and is halfway there at half time.
  for (float parent_yaw : {0.0f, 90.0f}) {
    SCOPED_TRACE(parent_yaw);
    engine::Object& parent = world.create_object("Parent");
    parent.set_local_position({3, 0, 0});
    parent.set_local_euler({0, parent_yaw, 0});
    engine::Object& child = parent.create_child("Child");
    // This sets the world angles, so the child starts unturned even under the parent that is
    // turned by 90 degrees.
    child.set_euler({0, 0, 0});
    tweens().rotate(child, {0, 0, 60}, {.duration = 1.0f, .ease = Ease::Linear});
    frames(30);
    EXPECT_NEAR(child.euler().z, 30.0f, 0.05f);
    frames(30);
    EXPECT_NEAR(child.euler().z, 60.0f, 0.05f);
    // Adding a full turn before the remainder brings a y of 360 or -360 back to 0, as both
    // describe the same facing.
    EXPECT_NEAR(std::fmod(child.euler().y + 360.0f, 360.0f), 0.0f, 0.05f);
    world.destroy(&parent);
    frames(1);
  }
}

TEST_F(TweenTest, KindsOnOneObjectAndValueTweensRunSideBySide) {
  const TweenOptions options{
      .duration = 0.5f, .on_update = TweenUpdate::to<&Owner::on_value>(&owner), .on_complete = done()};
  tweens().value(body, 0, 1, options);
  // The same value request a second time is not dropped, unlike a scale, move or rotate. That
  // makes five tweens: two values and one of each other kind.
  tweens().value(body, 0, 1, options);
  tweens().scale(body, glm::vec3(2.0f), {.duration = 0.5f, .on_complete = done()});
  tweens().move(body, {1, 0, 0}, {.duration = 0.5f, .on_complete = done()});
  tweens().rotate(body, {0, 90, 0}, {.duration = 0.5f, .on_complete = done()});
  EXPECT_EQ(tweens().active_count(), 5u);
  frames(30);
  EXPECT_EQ(journal.size(), 5u);
  // Each value tween delivers its end value exactly once. The step before it, at t = 29/30, is
  // still only about 0.9988.
  EXPECT_EQ(std::count(owner.values.begin(), owner.values.end(), 1.0f), 2);
  EXPECT_EQ(body.local_scale(), glm::vec3(2.0f));
  EXPECT_EQ(body.position(), glm::vec3(1, 0, 0));
  EXPECT_EQ(body.local_euler(), glm::vec3(0, 90, 0));
}

TEST_F(TweenTest, CancelEndsTweensWithoutCompletion) {
  engine::Object& other = world.create_object("Other");
  tweens().scale(body, glm::vec3(2.0f), {.duration = 0.5f, .on_complete = done()});
  tweens().value(body, 0, 1, {.duration = 0.5f, .on_complete = done()});
  const TweenId kept = tweens().scale(other, glm::vec3(2.0f), {.duration = 0.5f});
  const TweenId cancelled = tweens().move(other, {1, 1, 1}, {.duration = 0.5f, .on_complete = done()});
  frames(10);
  // Cancelling must leave the scale where it stood after ten frames, neither back at the start nor
  // moved on to the target.
  const glm::vec3 scale_then = body.local_scale();
  tweens().cancel(body);
  tweens().cancel(cancelled);
  EXPECT_FALSE(tweens().is_tweening(body));
  EXPECT_TRUE(tweens().running(kept));
  frames(60);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(body.local_scale(), scale_then);
  EXPECT_EQ(other.local_scale(), glm::vec3(2.0f));

  // With the cancelled one gone, the same request starts afresh.
  tweens().scale(body, glm::vec3(2.0f), {.duration = 0.5f, .on_complete = done()});
  frames(30);
  // The frames add up as 10 + 60 + 30 = 100, so the new tween ran its full half second.
  EXPECT_THAT(journal, ElementsAre("100:done"));
}

TEST_F(TweenTest, DestroyedObjectEndsItsTweensSilently) {
  tweens().value(body, 0, 1,
                 {.duration = 0.5f, .on_update = TweenUpdate::to<&Owner::on_value>(&owner), .on_complete = done()});
  tweens().scale(body, glm::vec3(2.0f), {.duration = 0.5f, .on_complete = done()});
  frames(10);
  world.destroy(&body);
  frames(1);
  // The count is taken one frame after the destroy, so any growth from here on would come from a
  // tween that outlived its object.
  const size_t updates = owner.values.size();
  frames(60);
  EXPECT_EQ(owner.values.size(), updates);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(tweens().active_count(), 0u);
}

TEST_F(TweenTest, CompletionIsSkippedWhenItsTargetOrArgumentIsGone) {
  engine::Object& other = world.create_object("Other");
  auto& gone = other.add_component<Owner>(journal);
  engine::Object& pad = world.create_object("Pad");
  tweens().scale(body, glm::vec3(2.0f), {.duration = 0.5f, .on_complete = TweenCall::to<&Owner::done>(&gone)});
  tweens().move(body, {1, 0, 0}, {.duration = 0.5f, .on_complete = TweenCall::to<&Owner::landed>(&owner, &pad)});
  tweens().rotate(body, {0, 0, 90}, {.duration = 0.5f, .on_complete = TweenCall::to<&Owner::landed>(&owner, &body)});
  frames(10);
  // Only the component goes here, not the object that carries it; losing the receiver is enough to
  // drop the call.
  world.destroy(&gone);
  world.destroy(&pad);
  frames(30);
  EXPECT_EQ(body.local_scale(), glm::vec3(2.0f)) << "the tween itself runs to its end";
  // Of the three completions one has lost its receiver and one its argument. Only the rotation's,
  // with both still there, is heard.
  EXPECT_THAT(journal, ElementsAre("30:landed on Body"));
}

TEST_F(TweenTest, PingPongGoesBackAndForthAndNeverCompletes) {
  const TweenId id =
      tweens().scale(body, glm::vec3(2.0f),
                     {.duration = 0.5f, .ease = Ease::Linear, .loop = engine::Loop::PingPong, .on_complete = done()});
  const struct {
    int frame;
    // One way takes 30 frames and a round trip 60. Frame 45 is therefore halfway back, and frame
    // 300, after five round trips, is at the start again.
    float scale;
  } points[] = {{15, 1.5f}, {30, 2.0f}, {45, 1.5f}, {60, 1.0f}, {75, 1.5f}, {300, 1.0f}};
  for (const auto& p : points) {
    // The points hold absolute frame numbers, so only the difference from the present frame is
    // run.
    frames(static_cast<int>(p.frame - frame()));
    EXPECT_NEAR(body.local_scale().x, p.scale, 1e-4f) << "frame " << p.frame;
  }
  EXPECT_TRUE(tweens().running(id));
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(TweenTest, DelayHoldsTheTweenThenRunsItsFullDuration) {
  tweens().scale(body, glm::vec3(2.0f), {.duration = 0.5f, .ease = Ease::Linear, .delay = 0.5f, .on_complete = done()});
  frames(30);
  EXPECT_NEAR(body.local_scale().x, 1.0f, 1e-6f);
  frames(15);
  // At frame 45 the delay has used 30 frames and the tween 15 of its 30, so the linear scale is
  // halfway from 1 to 2.
  EXPECT_NEAR(body.local_scale().x, 1.5f, 1e-4f);
  EXPECT_EQ(frames_until_note(), 15);
  EXPECT_THAT(journal, ElementsAre("60:done"));
}

// A callback may end its own tween and start another, which can take the freed place.
class Restarter : public engine::Component {
 public:
  Owner* owner = nullptr;
  TweenId first;
  TweenId second;
  void on_step(float v) {
    // Nothing happens before the final step, where v reaches 1. The check on second keeps a later
    // call from starting another tween.
    if (v < 1.0f || second) return;
    // The tween is cancelled from inside its own update callback on its last step, so its
    // completion must no longer run, even though the end value was reached.
    world().tweens().cancel(first);
    second =
        world().tweens().value(object(), 0, 1, {.duration = 0.5f, .on_complete = TweenCall::to<&Owner::done_b>(owner)});
  }
  void chain() {
    owner->note("first done");
    // This starts from within the completion of a scale on the same object. The finished tween
    // must not get in the way of the new one or silence its completion.
    second = world().tweens().scale(object(), glm::vec3(1.0f),
                                    {.duration = 0.5f, .on_complete = TweenCall::to<&Owner::done_b>(owner)});
  }
};

TEST_F(TweenTest, TweenStartedByACallbackRunsItsOwnCourse) {
  auto& r = body.add_component<Restarter>();
  r.owner = &owner;
  // The id has to be stored before the last step, since on_step cancels by it.
  r.first = tweens().value(
      body, 0, 1, {.duration = 0.5f, .on_update = TweenUpdate::to<&Restarter::on_step>(&r), .on_complete = done()});
  frames(100);
  // The first tween reaches 1 at frame 30 and the second ends 30 frames later. A plain "done" here
  // would mean that the cancelled tween still completed.
  EXPECT_THAT(journal, ElementsAre("60:done b"));
}

TEST_F(TweenTest, CompletionMayStartTheNextTweenOfTheSameKind) {
  auto& r = body.add_component<Restarter>();
  r.owner = &owner;
  tweens().scale(body, glm::vec3(2.0f), {.duration = 0.5f, .on_complete = TweenCall::to<&Restarter::chain>(&r)});
  frames(30);
  EXPECT_EQ(body.local_scale(), glm::vec3(2.0f)) << "the next tween takes its first step a frame later";
  frames(100);
  EXPECT_THAT(journal, ElementsAre("30:first done", "60:done b"));
  EXPECT_EQ(body.local_scale(), glm::vec3(1.0f));
}

// The panel pop-in and pop-out rely on the replacement rule.
class PanelTest : public TweenTest {
 protected:
  PanelTest() : panel(world.create_object("ratingPanel")), panel_body(panel.create_child("Body")) {
    // The panel starts switched off, so a test can see that opening turns it on.
    panel.set_active(false);
  }
  float scale() const { return panel_body.local_scale().x; }
  engine::Object& panel;
  engine::Object& panel_body;
};

TEST_F(PanelTest, PopInGrowsFromHalfWithOvershootAndPopOutEndsOnceAfterItsDuration) {
  owner.openPanel(&panel);
  EXPECT_TRUE(panel.active_self());
  frames(1);
  // The pop-in lasts 0.35 s, so the first frame is t = 0.0476. OutBack gives about 0.21 there, and
  // the scale from 0.5 to 1 is about 0.605.
  EXPECT_NEAR(scale(), engine::ease(Ease::OutBack, 0.5f, 1.0f, 1.0f / 60 / 0.35f), 1e-5f);
  float peak = 0;
  // With the frame before, this makes 31 frames, past the 21 that the pop-in takes, so the loop
  // sees both the overshoot and the settled end.
  for (int i = 0; i < 30; ++i) {
    frames(1);
    peak = std::max(peak, scale());
  }
  EXPECT_GT(peak, 1.0f);
  EXPECT_EQ(scale(), 1.0f);

  owner.closepanel(&panel);
  owner.closepanel(&panel);  // asked twice: the second is the same request
  frames(1);
  // InBack is negative at first, and the way from 1 to 0.7 is negative too, so the scale rises
  // slightly, to about 1.0014.
  EXPECT_GT(scale(), 1.0f) << "easeInBack winds up first";
  EXPECT_TRUE(panel.active_self()) << "the panel stays on while its body shrinks";
  EXPECT_EQ(frames_until_note(), 17) << "the end step runs 0.3 s after the close was asked";
  // Closed after frame 31, the 0.3 s take 18 frames and end at 49. The single entry shows that the
  // second close added no second end step.
  EXPECT_THAT(journal, ElementsAre("49:deactivePanel"));
  EXPECT_FALSE(panel.active_self());
  EXPECT_FLOAT_EQ(scale(), 0.7f);
  frames(60);
  EXPECT_EQ(journal.size(), 1u);

  // Opening again starts from half size, not from where the pop-out left the body.
  owner.openPanel(&panel);
  frames(1);
  // Starting from the 0.7 left by the pop-out would give about 0.763 here instead of 0.605.
  EXPECT_NEAR(scale(), engine::ease(Ease::OutBack, 0.5f, 1.0f, 1.0f / 60 / 0.35f), 1e-5f);
}

TEST_F(PanelTest, PopOutDuringPopInShrinksFromThePresentScaleAndEndsOnce) {
  owner.openPanel(&panel);
  frames(5);
  const float present = scale();
  // Makes sure the body has clearly left its starting size of 0.5; after five frames it is near
  // 0.9.
  ASSERT_GT(present, 0.6f);
  owner.closepanel(&panel);
  frames(1);
  EXPECT_NEAR(scale(), engine::ease(Ease::InBack, present, 0.7f, 1.0f / 60 / 0.3f), 1e-5f);
  frames(60);
  // Five frames of opening and 18 of closing make 23.
  EXPECT_THAT(journal, ElementsAre("23:deactivePanel"));
  EXPECT_FALSE(panel.active_self());
}

TEST_F(PanelTest, PopInDuringPopOutRestartsAtHalfAndTheEndStepNeverRuns) {
  owner.openPanel(&panel);
  frames(30);
  owner.closepanel(&panel);
  frames(10);
  owner.openPanel(&panel);
  // No frame has run since the call, so opening itself sets the half size and does not wait for
  // the first step.
  EXPECT_EQ(scale(), 0.5f);
  // The pop-out would have ended at frame 48. Running on to frame 160 shows that its end step,
  // which would switch the reopened panel off, is gone for good.
  frames(120);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_TRUE(panel.active_self());
  EXPECT_EQ(scale(), 1.0f);
}

}  // namespace
}  // namespace core_test
