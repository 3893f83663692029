/*
 * Drives coroutines frame by frame. start ties a coroutine frame to a heap-held RoutineState and
 * resumes it at once; each wait lands in await_suspend, which writes into that state what to wait
 * for, and the two resume passes read it to decide which routine goes on. Stopping only marks a
 * routine finished. collect later destroys the frame, and it is held back while a pass runs so
 * that the pass's references stay valid.
 */
#include "platform/routine/routine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/component.h"
#include "platform/core/time.h"

namespace engine {

// A wait due at 1,200,000,000 ns is taken on a frame at 1,199,999,500 ns, since adding 1,000
// passes the due time; without it the routine would wait one frame more.
static constexpr int64_t kToleranceNs = 1000;

namespace detail {
void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* s = h.promise().state;
  assert(s && "a routine must be started through start_routine before it waits");
  RoutineScheduler* sched = h.promise().scheduler;
  const Time& time = sched->time();
  s->wait = kind;
  switch (kind) {
    case WaitKind::Seconds: s->resume_at_ns = time.nanos() + Time::to_nanos(seconds); break;
    case WaitKind::NextFrame:
    case WaitKind::EndOfFrame:
      // An end-of-frame wait asked during the end-of-frame pass belongs to the next frame; the
      // scheduler bumps it there.
      s->resume_frame = time.frame() + (kind == WaitKind::NextFrame ? 1 : 0);
      break;
    case WaitKind::Until: s->until = std::move(until); break;
    case WaitKind::None: break;
  }
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : routines_) {
    if (r->handle) r->handle.destroy();
  }
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
  auto handle = routine.release();
  if (!handle) return {};
  auto state = std::make_unique<RoutineState>();
  state->handle = handle;
  state->owner = Ref<Component>(&owner);
  state->id = ++next_id_;
  // initial_suspend has kept the body from running, so both pointers are in place before the first
  // wait reads them.
  handle.promise().state = state.get();
  handle.promise().scheduler = this;
  RoutineState& s = *state;
  routines_.push_back(std::move(state));
  const uint64_t id = s.id;
  resume(s);
  if (pass_depth_ == 0) collect();
  return RoutineHandle{id};
}

void RoutineScheduler::resume(RoutineState& s) {
  if (s.finished || s.running || !s.handle) return;
  // Cleared before the resume, not after: the body's next co_await fills these fields again while
  // resume() is still running.
  s.wait = WaitKind::None;
  s.until = nullptr;
  s.running = true;
  s.handle.resume();
  s.running = false;
  // final_suspend suspends, so the frame still exists after the body returns and done() may be
  // asked.
  if (s.handle.done()) s.finished = true;
}

void RoutineScheduler::stop(uint64_t id) {
  for (auto& r : routines_) {
    if (r->id == id) r->finished = true;
  }
}

void RoutineScheduler::stop_all(const Component& owner) {
  for (auto& r : routines_) {
    if (r->owner.address() == &owner) r->finished = true;
  }
}

bool RoutineScheduler::running(uint64_t id) const {
  for (const auto& r : routines_) {
    if (r->id == id) return !r->finished && r->owner;
  }
  return false;
}

size_t RoutineScheduler::count() const {
  return static_cast<size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->finished && r->owner; }));
}

void RoutineScheduler::resume_timed() {
  ++pass_depth_;
  const int64_t now = time_.nanos() + kToleranceNs;
  const int64_t frame = time_.frame();
  // Only the routines that existed when the pass began; new ones wait for the next pass.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *routines_[i];
    if (s.finished || s.running) continue;
    // While the owner is inactive the wait is kept and a delay goes on counting; once it has run
    // out, the routine resumes on the first pass that finds the owner active.
    if (!s.owner || !s.owner->is_active_and_enabled()) {
      if (!s.owner) s.finished = true;
      continue;
    }
    bool due = false;
    switch (s.wait) {
      case WaitKind::Seconds: due = s.resume_at_ns <= now; break;
      case WaitKind::NextFrame: due = frame >= s.resume_frame; break;
      case WaitKind::Until: due = !s.until || s.until(); break;
      default: break;
    }
    if (due) resume(s);
  }
  --pass_depth_;
  collect();
}

void RoutineScheduler::resume_end_of_frame() {
  ++pass_depth_;
  const int64_t frame = time_.frame();
  const size_t n = routines_.size();
  // These pointers survive routines_ growing during the resumes, because each state is its own
  // heap allocation and collect is held back.
  std::vector<RoutineState*> due;
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *routines_[i];
    if (s.finished || s.wait != WaitKind::EndOfFrame || s.resume_frame > frame) continue;
    if (!s.owner) {
      s.finished = true;
      continue;
    }
    if (!s.owner->is_active_and_enabled()) continue;
    due.push_back(&s);
  }
  for (RoutineState* s : due) {
    resume(*s);
    // Waiting for the end of the frame again from here means the end of the next frame.
    if (!s->finished && s->wait == WaitKind::EndOfFrame && s->resume_frame <= frame) s->resume_frame = frame + 1;
  }
  --pass_depth_;
  collect();
}

void RoutineScheduler::collect() {
  // A routine that is running right now (a routine stopping itself) is freed on a later pass.
  std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& r) {
    if (r->running) return false;
    if (r->finished || !r->owner) {
      // A coroutine_handle does not own its frame; destroying it here also runs the destructors of
      // the routine's locals.
      if (r->handle) r->handle.destroy();
      return true;
    }
    return false;
  });
}

}  // namespace engine
