// Background work: with threads the workers take the jobs early and a result asked for first is
// made at once, never waited for; without threads the frames' slices do the jobs; a job nobody
// holds is never done.
#include "platform/core/background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/world.h"
#include "support/no_threads.h"

namespace {

using engine::BackgroundJob;
using engine::BackgroundWork;
using engine::run_in_background;

TEST(Background, WithoutThreadsTheFramesDoTheJobsAndAskingFirstDoesOneAtOnce) {
  NoThreads no_threads;
  std::atomic<int> runs{0};
  auto asked = run_in_background<int>([&] { return ++runs, 7; });
  auto sliced = run_in_background<int>([&] { return ++runs, 8; });
  auto dropped = run_in_background<int>([&] { return ++runs, 9; });
  dropped.reset();
  EXPECT_EQ(BackgroundWork::shared().queued_for_frames(), 3u);
  EXPECT_EQ(asked->get(), 7) << "made here, at once";
  EXPECT_TRUE(asked->ready());
  EXPECT_FALSE(sliced->ready());

  engine::World world;
  world.frame(engine::Time::to_nanos(1.0 / 60));
  EXPECT_TRUE(sliced->ready());
  EXPECT_EQ(sliced->get(), 8);
  EXPECT_EQ(runs, 2) << "each job once; the one nobody held, never";
  EXPECT_EQ(BackgroundWork::shared().queued_for_frames(), 0u);
}

// A job's result handed to a callback on the frame-loop thread, at the first frame that finds
// it ready, with threads and without; a job let go of calls nothing.
TEST(Background, ACallbackGetsTheResultOnTheFrameLoopThread) {
  for (bool threads : {true, false}) {
    SCOPED_TRACE(threads ? "threads" : "no threads");
    NoThreads no_threads;
    engine::set_threads_enabled(threads);
    engine::World world;
    std::vector<int> got;
    std::thread::id on;
    auto job = run_in_background<int>([] { return 41; });
    job->when_ready([&](int& r) {
      got.push_back(r + 1);
      on = std::this_thread::get_id();
    });
    auto dropped = run_in_background<int>([] { return 0; });
    dropped->when_ready([&](int&) { got.push_back(-1); });
    dropped.reset();
    EXPECT_TRUE(got.empty()) << "never inside the call";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.empty() && std::chrono::steady_clock::now() < give_up) world.frame(engine::Time::to_nanos(1.0 / 60));
    world.frame(engine::Time::to_nanos(1.0 / 60));
    EXPECT_EQ(got, std::vector<int>{42});
    EXPECT_EQ(on, std::this_thread::get_id());
  }
}

// The slice is the first half of the service-event step: a service pumped in the same frame
// finds the work done.
TEST(Background, TheFramesSliceComesBeforeTheServicesArePumped) {
  NoThreads no_threads;
  auto job = run_in_background<int>([] { return 1; });
  struct Pump : engine::EventPump {
    BackgroundJob<int>* job = nullptr;
    bool ready_at_pump = false;
    void pump() override { ready_at_pump = job->ready(); }
  } pump;
  pump.job = job.get();
  engine::World world;
  world.add_event_pump(&pump);
  world.frame(engine::Time::to_nanos(1.0 / 60));
  EXPECT_TRUE(pump.ready_at_pump);
}

TEST(Background, ASliceDoesAtLeastOneJobAndStopsOnceItsBudgetIsSpent) {
  NoThreads no_threads;
  std::vector<std::shared_ptr<BackgroundJob<int>>> jobs;
  for (int i = 0; i < 4; ++i) jobs.push_back(run_in_background<int>([i] { return i; }));
  BackgroundWork::shared().run_slice(std::chrono::nanoseconds(0));
  EXPECT_EQ(BackgroundWork::shared().queued_for_frames(), 3u);
  BackgroundWork::shared().run_slice(std::chrono::nanoseconds(0));
  EXPECT_EQ(BackgroundWork::shared().queued_for_frames(), 2u);
  BackgroundWork::shared().run_slice(std::chrono::seconds(5));
  for (const auto& j : jobs) EXPECT_TRUE(j->ready());
}

// Many jobs asked for while the workers are on them: every result is its own job's, whoever
// made it, and no job is done more than twice (once by a worker, once here).
TEST(Background, WithThreadsEveryResultIsRightWhoeverMadeIt) {
  if (!engine::threads_enabled()) GTEST_SKIP() << "a build without threads";
  constexpr int kJobs = 400;
  // Shared with the jobs: a worker may still be on one after the test has its result.
  auto runs = std::make_shared<std::vector<std::atomic<int>>>(kJobs);
  std::vector<std::shared_ptr<BackgroundJob<std::vector<int>>>> jobs;
  for (int i = 0; i < kJobs; ++i) {
    jobs.push_back(run_in_background<std::vector<int>>([i, runs] {
      (*runs)[static_cast<size_t>(i)]++;
      return std::vector<int>(1000, i);
    }));
  }
  for (int i = 0; i < kJobs; ++i) {
    const std::vector<int>& r = jobs[static_cast<size_t>(i)]->get();
    ASSERT_EQ(r.size(), 1000u);
    EXPECT_EQ(r.front(), i);
    EXPECT_EQ(r.back(), i);
    const int n = (*runs)[static_cast<size_t>(i)];
    EXPECT_TRUE(n == 1 || n == 2) << i << " ran " << n << " times";
  }
}

}  // namespace
