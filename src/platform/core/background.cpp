/*
 * Runs queued jobs on worker threads or, where threads are off, in slices of the frame loop.
 * post() picks the queue, and run_slice() works through the frame queue before making the calls
 * whose jobs are ready. The queues hold weak pointers, so a job that nobody owns any more is
 * skipped. One mutex guards both queues and the quitting flag.
 */
#include "platform/core/background.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

namespace engine {

namespace {

bool threads_by_default() {
#if defined(ENGINE_NO_THREADS) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
  return false;
#else
  return true;
#endif
}

std::atomic<bool>& threads_flag() {
  static std::atomic<bool> flag{threads_by_default()};
  return flag;
}

}  // namespace

bool threads_enabled() { return threads_flag().load(std::memory_order_relaxed); }

void set_threads_enabled(bool enabled) {
#if defined(ENGINE_NO_THREADS) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
  enabled = false;  // a build without threads has none to switch on
#endif
  threads_flag().store(enabled, std::memory_order_relaxed);
}

struct BackgroundWork::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::weak_ptr<BackgroundJobBase>> for_workers;
  std::deque<std::weak_ptr<BackgroundJobBase>> for_frames;
  std::vector<std::thread> workers;
  bool quitting = false;
  // Calls waiting for their job: the frame loop's alone, so they need no lock.
  struct Waiting {
    std::weak_ptr<BackgroundJobBase> job;
    std::function<void()> call;
  };
  std::vector<Waiting> waiting;

  void start_workers() {
    // An unknown core count comes back as 0 and is taken as 2, so there is at least one worker: 2
    // cores give 1, 8 give min(7, 4) = 4.
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 2u);
    for (unsigned i = 0; i < std::min(cores - 1, 4u); ++i) workers.emplace_back([this] { work(); });
  }

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return quitting || !for_workers.empty(); });
      // Tested before the queue, so jobs still queued at shutdown are not run.
      if (quitting) return;
      std::shared_ptr<BackgroundJobBase> job = for_workers.front().lock();
      for_workers.pop_front();
      if (!job) continue;
      // The job runs unlocked, so that others can post and take jobs meanwhile. It is released
      // before locking again, since a last reference destroys the job here.
      lock.unlock();
      job->run_if_queued();
      job.reset();
      lock.lock();
    }
  }
};

BackgroundWork& BackgroundWork::shared() {
  static BackgroundWork work;
  return work;
}

BackgroundWork::BackgroundWork() : impl_(std::make_unique<Impl>()) {}

BackgroundWork::~BackgroundWork() {
  {
    // Set under the lock, or a worker about to sleep could miss the wake and the join would never
    // end.
    std::lock_guard lock(impl_->mutex);
    impl_->quitting = true;
  }
  impl_->wake.notify_all();
  for (std::thread& t : impl_->workers) t.join();
}

void BackgroundWork::post(std::weak_ptr<BackgroundJobBase> job) {
  Impl& i = *impl_;
  const bool threads = threads_enabled();
  {
    std::lock_guard lock(i.mutex);
    if (!threads) {
      i.for_frames.push_back(std::move(job));
      return;
    }
    // The threads start with the first job that needs them, under the lock so that two posts
    // cannot both start a set.
    if (i.workers.empty()) i.start_workers();
    i.for_workers.push_back(std::move(job));
  }
  i.wake.notify_one();
}

void BackgroundWork::call_when_ready(std::weak_ptr<BackgroundJobBase> job, std::function<void()> call) {
  impl_->waiting.push_back({std::move(job), std::move(call)});
}

void call_when_ready(std::weak_ptr<BackgroundJobBase> job, std::function<void()> call) {
  BackgroundWork::shared().call_when_ready(std::move(job), std::move(call));
}

void BackgroundWork::run_slice(std::chrono::nanoseconds budget) {
  run_jobs(budget);
  // Ready ones in the order they were asked for; calls that ask for more wait for a later frame.
  std::vector<Impl::Waiting> due, still;
  for (Impl::Waiting& w : impl_->waiting) {
    std::shared_ptr<BackgroundJobBase> job = w.job.lock();
    if (!job) continue;
    (job->ready() ? due : still).push_back(std::move(w));
  }
  // Replaced before the calls run, so that a call asking for another appends to this list and not
  // to the one being walked.
  impl_->waiting = std::move(still);
  for (Impl::Waiting& w : due) {
    // Locked again because an earlier call may have let this job go.
    if (std::shared_ptr<BackgroundJobBase> job = w.job.lock()) w.call();
  }
}

void BackgroundWork::run_jobs(std::chrono::nanoseconds budget) {
  Impl& i = *impl_;
  const auto until = std::chrono::steady_clock::now() + budget;
  for (;;) {
    std::shared_ptr<BackgroundJobBase> job;
    {
      std::lock_guard lock(i.mutex);
      while (!job && !i.for_frames.empty()) {
        job = i.for_frames.front().lock();
        i.for_frames.pop_front();
      }
    }
    if (!job) return;
    job->run_if_queued();
    // Checked after a job, so even a zero budget runs one; with 2 ms and jobs of 3 ms, one runs
    // per slice.
    if (std::chrono::steady_clock::now() >= until) return;
  }
}

bool BackgroundWork::help() {
  Impl& i = *impl_;
  std::shared_ptr<BackgroundJobBase> job;
  {
    std::lock_guard lock(i.mutex);
    while (!job && !i.for_workers.empty()) {
      job = i.for_workers.front().lock();
      i.for_workers.pop_front();
    }
  }
  if (!job) return false;
  job->run_if_queued();
  return true;
}

bool help_with_background_work() { return BackgroundWork::shared().help(); }

size_t BackgroundWork::queued_for_frames() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->for_frames.size();
}

}  // namespace engine
