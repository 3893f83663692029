// Work that may be done beside the frame loop: decoding pictures, preparing an ad's creative.
// Where the platform has threads (the desktop) a few workers take the posted jobs early; where
// it has none (the browser build, or a run with them switched off) the frame loop does a slice
// of them at each frame (World::frame, step 2). Either way nothing waits: the frame-loop thread
// that needs a result nobody has finished does the job itself, at once, or other jobs while a
// worker finishes it.
//
//   std::shared_ptr<engine::BackgroundJob<Pixels>> job = engine::run_in_background<Pixels>([path] { return read(path);
//   }); co_await engine::wait_until([j = job.get()] { return j->ready(); });   // a routine waits frames
//   job->when_ready([](Pixels& px) { ... });                               // or is called back
//   const Pixels& px = job->get();                                         // or takes it now
//
// A job nobody holds any more is dropped before it is started. The work function may run on any
// thread, and twice at once (a worker and the frame loop), so it reads only what it captured.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {

// Whether the engine starts threads of its own. Off in a build configured without them
// (ENGINE_NO_THREADS, the browser build); an app or a test switches it at run time. Switching
// it off later sends new work to the frame loop; workers already started finish what they hold.
bool threads_enabled();
void set_threads_enabled(bool enabled);

class BackgroundJobBase;

// On the frame-loop thread: starts one job the workers have not taken yet and does it here;
// false when none is waiting for them.
bool help_with_background_work();
// Runs `call` at the first frame slice that finds `job` ready, unless the job is gone by then.
void call_when_ready(std::weak_ptr<BackgroundJobBase> job, std::function<void()> call);

class BackgroundJobBase : public std::enable_shared_from_this<BackgroundJobBase> {
 public:
  virtual ~BackgroundJobBase() = default;
  // The result is there (get() costs nothing).
  bool ready() const { return state_.load(std::memory_order_acquire) == kDone; }

 protected:
  enum State { kQueued, kRunning, kDone };
  friend class BackgroundWork;
  // A worker or the frame loop's slice starts the job, unless somebody already has.
  void run_if_queued() {
    int expected = kQueued;
    if (state_.compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel)) compute();
  }
  virtual void compute() = 0;

  std::atomic<int> state_{kQueued};
  std::mutex publish_;
};

template <class R>
class BackgroundJob final : public BackgroundJobBase {
 public:
  explicit BackgroundJob(std::function<R()> work) : work_(std::move(work)) {}

  // On the frame-loop thread: the result, made here and now when nobody has finished it. While
  // a worker is on it, the frame loop does the jobs still queued for the workers (it would ask
  // for them next); if it is still not done when none are left, it is done here a second time
  // rather than waited for, and the first result in is the one kept.
  R& get() {
    if (ready()) return result_;
    int expected = kQueued;
    if (state_.compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel)) {
      compute();
      return result_;
    }
    while (!ready() && help_with_background_work()) {
    }
    if (!ready()) publish(work_());
    return result_;
  }

  // Hands the result to `done` on the frame-loop thread, at the service-event step of the first
  // frame that finds the job ready (World::frame); a job let go of before then calls nothing.
  void when_ready(std::function<void(R&)> done) {
    call_when_ready(weak_from_this(), [this, done = std::move(done)] { done(result_); });
  }

 private:
  void compute() override { publish(work_()); }
  void publish(R value) {
    std::lock_guard lock(publish_);
    if (state_.load(std::memory_order_relaxed) == kDone) return;
    result_ = std::move(value);
    state_.store(kDone, std::memory_order_release);
  }

  std::function<R()> work_;
  R result_{};
};

// The shared queue behind run_in_background().
class BackgroundWork {
 public:
  static BackgroundWork& shared();

  void post(std::weak_ptr<BackgroundJobBase> job);
  // The frame loop's share: jobs meant for the frame loop (posted while threads were off) run
  // here, oldest first, until `budget` is spent, at least one when any waits; then the calls
  // waiting for jobs that are ready are made.
  void run_slice(std::chrono::nanoseconds budget);
  void call_when_ready(std::weak_ptr<BackgroundJobBase> job, std::function<void()> call);
  // Jobs waiting for the frame loop.
  size_t queued_for_frames() const;
  // One job the workers have not taken, done on the calling thread; false when there is none.
  bool help();

  ~BackgroundWork();

 private:
  BackgroundWork();
  void run_jobs(std::chrono::nanoseconds budget);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What the frame loop gives the slice of each frame when there are no workers.
inline constexpr std::chrono::nanoseconds kFrameSliceBudget = std::chrono::milliseconds(4);

template <class R>
std::shared_ptr<BackgroundJob<R>> run_in_background(std::function<R()> work) {
  auto job = std::make_shared<BackgroundJob<R>>(std::move(work));
  BackgroundWork::shared().post(job);
  return job;
}

}  // namespace engine
