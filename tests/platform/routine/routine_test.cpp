// Routines and delayed calls at a fixed step of 1/60 s: the frame each wait resumes on, stopping,
// and ending with the component.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/core_fixture.h"
#include "platform/routine/delayed.h"
#include "platform/routine/routine.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sets a flag when the routine's frame is freed, however the routine ends.
struct FrameGuard {
  bool* freed;
  ~FrameGuard() { *freed = true; }
};

// Runs `first_update` on its first update, so routines start inside a frame as the game's do.
class Runner : public engine::Component {
 public:
  // Only the address of the journal is kept, so the journal must outlive the component.
  explicit Runner(Journal& journal) : journal(&journal) {}
  Journal* journal;
  std::function<void(Runner&)> first_update;
  // Kept as a member so that a routine can stop itself and a test can stop it from outside.
  engine::RoutineHandle handle;

  // Entries read "frame:text", such as "16:resumed", so one comparison checks both the order of
  // events and the frame each fell on.
  void note(const std::string& what) { journal->push_back(std::to_string(world().time().frame()) + ":" + what); }

  engine::Routine seconds(double s) {
    co_await engine::wait_seconds(s);
    note("resumed");
  }
  engine::Routine frame_waits() {
    note("begin");
    co_await engine::next_frame();
    note("next_frame");
    co_await engine::end_of_frame();
    note("end_of_frame");
    co_await engine::end_of_frame();
    note("end_of_frame");
    co_await engine::next_frame();
    note("next_frame");
  }
  engine::Routine end_of_frame_loop(int n) {
    for (int i = 0; i < n; ++i) {
      co_await engine::end_of_frame();
      note("end_of_frame");
    }
  }
  // The condition is taken by value, so the coroutine's frame owns it while suspended; a reference
  // to the caller's temporary would dangle by the time it is checked.
  engine::Routine until(std::function<bool()> condition) {
    co_await engine::wait_until(std::move(condition));
    note("until");
  }
  engine::Routine ticking(bool* freed) {
    // A local of the coroutine, so it is destroyed with the frame even though the loop below never
    // ends by itself.
    FrameGuard guard{freed};
    for (;;) {
      co_await engine::next_frame();
      note("tick");
    }
  }
  engine::Routine stops_itself() {
    co_await engine::next_frame();
    note("stopping");
    // Called from within the running body, which still goes on to its next co_await; the note
    // after that wait must never appear.
    stop_routine(handle);
    co_await engine::next_frame();
    note("after stop");
  }
  void called() { note("called"); }
  void called_too() { note("called too"); }
  void cancels() {
    note("cancels");
    cancel_invokes();
  }

 protected:
  void update() override {
    // The exchange empties the member before the call, so the function runs once, and the local
    // copy keeps it alive while it runs.
    if (auto fn = std::exchange(first_update, nullptr)) fn(*this);
  }
};

class RoutineTest : public WorldTest {
 protected:
  // The function is set after the component is added, so it must be in place before the next frame
  // is run; that frame's update then calls it.
  Runner& runner(std::function<void(Runner&)> first_update) {
    auto& r = world.create_object("Runner").add_component<Runner>(journal);
    r.first_update = std::move(first_update);
    return r;
  }
};

TEST_F(RoutineTest, WaitSecondsResumesOnTheFrameItFallsDue) {
  // Frames are seconds times 60: 0.45 s is 27 frames and 2.5 s is 150. Values that binary
  // fractions can't hold exactly, such as 0.45 and 1/60, must not slip by a frame.
  const struct {
    double seconds;
    int frames_later;
  } cases[] = {{0.5, 30}, {1.0 / 60, 1}, {0.45, 27}, {1.0, 60}, {2.5, 150}};
  for (const auto& c : cases) {
    journal.clear();
    auto& r = runner([&](Runner& self) { self.start_routine(self.seconds(c.seconds)); });
    frames(1);
    // The routine began during the frame just run, so waits count from here: started on frame 1, a
    // wait of 0.5 s ends on frame 31.
    const int64_t started = frame();
    // The five spare frames would show a late or a second resume.
    frames(c.frames_later + 5);
    EXPECT_THAT(journal, ElementsAre(std::to_string(started + c.frames_later) + ":resumed")) << c.seconds << " s";
    // The destroy takes effect at the end of a frame, so one more is run to have this runner gone
    // before the next case.
    world.destroy(&r.object());
    frames(1);
  }
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameWaits) {
  runner([](Runner& self) { self.start_routine(self.frame_waits()); });
  frames(6);
  // A wait for the end of the frame begun during frame 2's update ends in frame 2 itself; the next
  // one, begun at that end, has to wait for the end of frame 3. From there next_frame leads to
  // frame 4.
  EXPECT_THAT(journal, ElementsAre("1:begin", "2:next_frame", "2:end_of_frame", "3:end_of_frame", "4:next_frame"));
}

TEST_F(RoutineTest, LoopOfEndOfFrameWaitsAdvancesOneStepPerFrame) {
  runner([](Runner& self) { self.start_routine(self.end_of_frame_loop(4)); });
  frames(8);
  // The first wait begins in the update of frame 1 and ends with that same frame. Each later one
  // begins at a frame's end and must not be met in the same pass, or all four notes would carry
  // frame 1.
  EXPECT_THAT(journal, ElementsAre("1:end_of_frame", "2:end_of_frame", "3:end_of_frame", "4:end_of_frame"));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
  int checks = 0;
  bool flag = false;
  runner([&](Runner& self) {
    // The condition is first asked on the frame the routine starts, so the third check falls on
    // frame 3. It is not asked again once met, which is why the count stays at 3 below.
    self.start_routine(self.until([&] { return ++checks >= 3; }));
    self.start_routine(self.until([&] { return flag; }));
  });
  frames(5);
  // Raised between frames 5 and 6, so frame 6 is the first to see it.
  flag = true;
  frames(2);
  EXPECT_THAT(journal, ElementsAre("3:until", "6:until"));
  EXPECT_EQ(checks, 3);
}

TEST_F(RoutineTest, StoppedRoutineNeverResumes) {
  auto& r = runner([](Runner& self) {
    self.handle = self.start_routine(self.seconds(0.5));
    self.start_routine(self.seconds(0.25));
  });
  frames(10);
  // After 10 frames both routines still wait: the shorter one is due on frame 16, the longer on
  // frame 31.
  EXPECT_TRUE(world.routines().running(r.handle.id));
  r.stop_routine(r.handle);
  // Stopping a second time with the same handle must change nothing.
  r.stop_routine(r.handle);
  EXPECT_FALSE(world.routines().running(r.handle.id));
  frames(40);
  EXPECT_THAT(journal, ElementsAre("16:resumed"));
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutineStoppingItselfRunsNoFurther) {
  runner([](Runner& self) { self.handle = self.start_routine(self.stops_itself()); });
  frames(5);
  EXPECT_THAT(journal, ElementsAre("2:stopping"));
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentAndFreeTheirFrames) {
  bool component_routine_freed = false;
  bool object_routine_freed = false;
  bool stopped_all_freed = false;
  // Three ways to end a routine are compared: destroying the component, destroying its object, and
  // stopping all of a living component's routines.
  auto& by_component = runner([&](Runner& self) { self.start_routine(self.ticking(&component_routine_freed)); });
  auto& by_object = runner([&](Runner& self) { self.start_routine(self.ticking(&object_routine_freed)); });
  auto& stopped = runner([&](Runner& self) { self.start_routine(self.ticking(&stopped_all_freed)); });
  frames(3);
  // Drops the ticks of frames 2 and 3, so that only those after the endings count.
  journal.clear();
  world.destroy(&by_component);
  world.destroy(&by_object.object());
  stopped.stop_all_routines();
  frames(1);
  // Destroys happen at the end of the frame, so those two tick once more.
  EXPECT_THAT(journal, ElementsAre("4:tick", "4:tick"));
  frames(5);
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_TRUE(component_routine_freed);
  EXPECT_TRUE(object_routine_freed);
  EXPECT_TRUE(stopped_all_freed);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, DelayedCallsRunOnTheirFrameInTheirOrder) {
  runner([](Runner& self) {
    self.invoke(&Runner::called, 0.5);
    self.invoke(&Runner::called_too, 0.5);
    self.invoke(&Runner::called_too, 0.25);
    self.start_routine(self.seconds(0.5));
  });
  frames(40);
  // 0.25 s is 15 frames after frame 1 and 0.5 s is 30. On frame 31 the routine resumes before the
  // delayed calls although it was started last, and calls due together run in the order they were
  // made.
  EXPECT_THAT(journal, ElementsAre("16:called too", "31:resumed", "31:called", "31:called too"));
}

TEST_F(RoutineTest, CancelledOrOrphanedDelayedCallsNeverRun) {
  // Due on frame 7, as is the next runner's call, so neither may show up in the journal.
  auto& cancelled = runner([](Runner& self) { self.invoke(&Runner::called, 0.1); });
  auto& orphaned = runner([](Runner& self) { self.invoke(&Runner::called, 0.1); });
  // A call that cancels its component's invokes stops the one due in the same frame.
  runner([](Runner& self) {
    self.invoke(&Runner::cancels, 0.2);
    self.invoke(&Runner::called, 0.2);
    self.invoke(&Runner::called_too, 0.3);
  });
  // The first updates have to run before anything is cancelled, since it is they that make the
  // calls.
  frames(1);
  cancelled.cancel_invokes();
  world.destroy(&orphaned.object());
  frames(30);
  // The canceling call runs 12 frames after frame 1. It takes with it the call due on the same
  // frame and the one due on frame 19.
  EXPECT_THAT(journal, ElementsAre("13:cancels"));
  EXPECT_EQ(world.delayed_calls().count(), 0u);
}

}  // namespace
}  // namespace core_test
