// The lifecycle of components and the order of one frame, recorded call by call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/core_fixture.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs a world and compares everything that components, hooks, pumps and scene callbacks write
// into one shared journal with an exact list, so an extra or missing call fails as surely as a
// wrong order. The first test combines the recorders that prefix entries with the frame number,
// while a Sequencer starts work in each later stage of the frame. The remaining tests leave the
// number out and check when waking, enabling and starting happen as build scopes close, flags
// change and parents move.
class RecordingPump : public engine::EventPump {
 public:
  explicit RecordingPump(engine::World& world, Journal& journal) : world_(world), journal_(journal) {}
  void pump() override { journal_.push_back(std::to_string(world_.time().frame()) + ":pump"); }

 private:
  engine::World& world_;
  Journal& journal_;
};

class RecordingHooks : public engine::FrameHooks {
 public:
  explicit RecordingHooks(Journal& journal) : journal_(journal) {}
  void input(engine::World& w) override { journal_.push_back(stamp(w, "input")); }
  void render(engine::World& w) override { journal_.push_back(stamp(w, "render")); }
  // Static, so that Sequencer and the scene builder can share the format without a hooks object:
  // in frame 2, "render" becomes "2:render".
  static std::string stamp(const engine::World& w, const char* what) {
    return std::to_string(w.time().frame()) + ":" + what;
  }

 private:
  Journal& journal_;
};

// On its first update it starts one of everything the loop runs later in the frame: a routine,
// a one-frame value tween, a delayed call; its routine destroys it and changes scene.
class Sequencer : public engine::Component {
 public:
  explicit Sequencer(Journal& journal) : journal_(journal) {}

  // The cast drops fractions, so the entries stay exact text: 0 gives "tween 0" and 1 gives "tween
  // 1".
  void tweened(float v) { note("tween " + std::to_string(static_cast<int>(v))); }
  void tween_done() { note("tween.done"); }
  void delayed() { note("delayed"); }

 protected:
  void awake() override { note("awake"); }
  void on_enable() override { note("on_enable"); }
  void start() override { note("start"); }
  void update() override {
    note("update");
    // Later updates are still noted but start nothing more; without this, frame 2 would begin a
    // second routine, tween and delayed call, and the expected list would no longer match.
    if (started_) return;
    started_ = true;
    start_routine(run());
    // The duration equals one step of the fixture, so the tween reports 0 in frame 1, where it was
    // created, then 1 and its completion in frame 2.
    world().tweens().value(object(), 0, 1,
                           {.duration = 1.0f / 60,
                            .ease = engine::Ease::Linear,
                            .on_update = engine::TweenUpdate::to<&Sequencer::tweened>(this),
                            .on_complete = engine::TweenCall::to<&Sequencer::tween_done>(this)});
    // The delay is also one step, so it falls due in frame 2, and the journal shows it after the
    // tween's completion.
    invoke(&Sequencer::delayed, 1.0 / 60);
  }
  void on_disable() override { note("on_disable"); }
  void on_destroy() override { note("on_destroy"); }

 private:
  // Each co_await moves the rest to a later point: the first to frame 2 after update, the second
  // past that frame's render. The last two calls are requests, and world() is still used after the
  // object's own destruction was asked for, so that destruction must not happen on the spot. The
  // journal then shows the object torn down before the next scene is built.
  engine::Routine run() {
    note("routine.begin");
    co_await engine::next_frame();
    note("routine.next_frame");
    co_await engine::end_of_frame();
    note("routine.end_of_frame");
    world().destroy(&object());
    world().load_scene("Next");
  }
  void note(const std::string& what) { journal_.push_back(RecordingHooks::stamp(world(), what.c_str())); }

  Journal& journal_;
  bool started_ = false;
};

class LifecycleTest : public WorldTest {};

TEST_F(LifecycleTest, OneFrameRunsEveryStageInTheWrittenOrder) {
  RecordingHooks hooks(journal);
  world.set_hooks(&hooks);
  RecordingPump pump(world, journal);
  world.add_event_pump(&pump);
  world.register_scene("Next",
                       [this](engine::World& w) { journal.push_back(RecordingHooks::stamp(w, "scene.build")); });
  world.scene_loaded.add([this](const std::string& name) { journal.push_back(at("scene_loaded " + name)); });
  // Added outside any frame and any build scope, the component awakes and is enabled at once,
  // hence the "0:" entries; start waits for frame 1.
  world.create_object("Sequencer").add_component<Sequencer>(journal);
  // The third frame shows that nothing of the Sequencer is left: just input, pump and render.
  frames(3);
  EXPECT_THAT(journal,
              ElementsAre("0:awake", "0:on_enable", "1:input", "1:pump", "1:start", "1:update", "1:routine.begin",
                          "1:tween 0", "1:render", "2:input", "2:pump", "2:update", "2:routine.next_frame", "2:tween 1",
                          "2:tween.done", "2:delayed", "2:render", "2:routine.end_of_frame", "2:on_disable",
                          "2:on_destroy", "2:scene.build", "2:scene_loaded Next", "3:input", "3:pump", "3:render"));
  // The pump is local to this test and the world belongs to the fixture, which outlives it, so the
  // registration is taken back here.
  world.remove_event_pump(&pump);
}

// A builder sets fields after add_component; awake must see them.
class Fielded : public engine::Component {
 public:
  explicit Fielded(Journal& journal) : journal_(journal) {}
  // The default exposes a component woken too early, whose entry would read "awake 0".
  int value = 0;

 protected:
  void awake() override { journal_.push_back("awake " + std::to_string(value)); }
  void on_enable() override { journal_.push_back("on_enable " + std::to_string(value)); }

 private:
  Journal& journal_;
};

TEST_F(LifecycleTest, BuildScopeWakesComponentsWhenItClosesWithTheirFieldsSet) {
  {
    engine::World::BuildScope outer(world);
    world.create_object("A").add_component<Fielded>(journal).value = 1;
    {
      engine::World::BuildScope inner(world);
      world.create_object("B").add_component<Fielded>(journal).value = 2;
      EXPECT_THAT(journal, IsEmpty());
    }
    // Closing the inner scope wakes what it built, not what the outer one holds.
    EXPECT_THAT(journal, ElementsAre("awake 2", "on_enable 2"));
    journal.clear();
  }
  EXPECT_THAT(journal, ElementsAre("awake 1", "on_enable 1"));
}

TEST_F(LifecycleTest, ComponentOfAnInactiveObjectWakesOnlyWhenActivated) {
  engine::Object& parent = world.create_object("Panel");
  // Turned off before the child exists: Body's own flag is never touched, so its sleep comes from
  // the parent alone.
  parent.set_active(false);
  engine::Object& body = parent.create_child("Body");
  auto& probe = body.add_component<Probe>(journal, "body", true);
  frames(2);
  EXPECT_THAT(journal, IsEmpty());

  parent.set_active(true);
  EXPECT_THAT(journal, ElementsAre("body.awake", "body.on_enable"));
  frames(1);
  parent.set_active(false);
  frames(1);  // no update while off
  parent.set_active(true);
  frames(1);
  EXPECT_THAT(journal, ElementsAre("body.awake", "body.on_enable", "body.start", "body.update", "body.on_disable",
                                   "body.on_enable", "body.update"));
  // One update for each of the two frames run while active. The second activation repeats
  // on_enable but neither awake nor start.
  EXPECT_EQ(probe.updates, 2);
}

TEST_F(LifecycleTest, InactiveObjectBuiltInAScopeStaysAsleep) {
  {
    engine::World::BuildScope scope(world);
    engine::Object& panel = world.create_object("Panel");
    panel.add_component<Probe>(journal, "panel");
    // This comes after add_component, so it is the open scope that keeps the probe from waking
    // first.
    panel.set_active(false);
  }
  EXPECT_THAT(journal, IsEmpty());
  world.find("Panel")->set_active(true);
  EXPECT_THAT(journal, ElementsAre("panel.awake", "panel.on_enable"));
}

// Unlike an inactive object, a disabled component on an active object does get its awake when the
// scope closes; on_enable and start are what wait for set_enabled(true).
TEST_F(LifecycleTest, DisabledComponentAwakesButEnablesAndStartsOnlyWhenEnabled) {
  Probe* p = nullptr;
  {
    engine::World::BuildScope scope(world);
    auto& probe = world.create_object("A").add_component<Probe>(journal, "a", true);
    probe.set_enabled(false);
    p = &probe;
  }
  frames(1);
  EXPECT_THAT(journal, ElementsAre("a.awake"));
  p->set_enabled(true);
  frames(1);
  p->set_enabled(false);
  EXPECT_THAT(journal, ElementsAre("a.awake", "a.on_enable", "a.start", "a.update", "a.on_disable"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
  struct Spawner : engine::Component {
    Journal* journal;
    bool done = false;
    void update() override {
      if (done) return;
      done = true;
      // awake and on_enable run inside this call, which puts them ahead of "spawned". With
      // every_update on, an update in the same frame would show up as a second "late.update" after
      // two frames.
      object().add_component<Probe>(*journal, "late", true);
      journal->push_back("spawned");
    }
  };
  world.create_object("A").add_component<Spawner>().journal = &journal;
  frames(2);
  EXPECT_THAT(journal, ElementsAre("late.awake", "late.on_enable", "spawned", "late.start", "late.update"));
}

// No frame runs here, so both moves must take effect inside set_parent. Returning to the root with
// nullptr enables the component again without a second awake.
TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
  engine::Object& off = world.create_object("Off");
  off.set_active(false);
  engine::Object& a = world.create_object("A");
  a.add_component<Probe>(journal, "a");
  a.set_parent(&off);
  a.set_parent(nullptr);
  EXPECT_THAT(journal, ElementsAre("a.awake", "a.on_enable", "a.on_disable", "a.on_enable"));
}

}  // namespace
}  // namespace core_test
