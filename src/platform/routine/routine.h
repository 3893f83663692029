// Resumable routines as C++20 coroutines. A component starts one; it runs at once until its
// first wait and is resumed by the frame loop; it ends when it returns, when it is stopped by
// its handle, or when its component is destroyed.
//
//   engine::Routine Coin::AddCoinsAnimation(bool closePanel) {
//     for (int i = 0; i < 5; ++i) {
//       ...
//       co_await engine::wait_seconds(0.2);
//     }
//     co_await engine::end_of_frame();
//     co_await engine::next_frame();
//     co_await engine::wait_until([this] { return done; });
//   }
//   engine::RoutineHandle h = start_routine(AddCoinsAnimation(false));
//   stop_routine(h);
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace engine {

class Component;
class Time;
class RoutineScheduler;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

struct RoutineState {
  std::coroutine_handle<> handle;
  Ref<Component> owner;
  uint64_t id = 0;
  WaitKind wait = WaitKind::None;
  int64_t resume_at_ns = 0;     // Seconds
  int64_t resume_frame = 0;     // NextFrame
  std::function<bool()> until;  // Until
  bool finished = false;
  bool running = false;  // inside a resume right now
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    RoutineScheduler* scheduler = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      if (state) state->finished = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = other.handle_;
      other.handle_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  std::coroutine_handle<promise_type> release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  std::coroutine_handle<promise_type> handle_;
};

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter wait_seconds(double seconds) { return {WaitKind::Seconds, seconds, {}}; }
inline detail::WaitAwaiter next_frame() { return {WaitKind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter end_of_frame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Capture only pointers, references and plain values in the condition: GCC 12 destroys the
// temporaries of a co_await operand once too often, so a captured shared_ptr or string is
// released early. Keep owning values in the routine's own locals and capture a pointer to them.
inline detail::WaitAwaiter wait_until(std::function<bool()> condition) {
  return {WaitKind::Until, 0, std::move(condition)};
}

// Owned by the world; the loop calls resume_timed() after update and resume_end_of_frame()
// after rendering.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();

  RoutineHandle start(Component& owner, Routine routine);
  void stop(uint64_t id);
  void stop_all(const Component& owner);
  bool running(uint64_t id) const;
  size_t count() const;

  void resume_timed();
  void resume_end_of_frame();

  const Time& time() const { return time_; }

 private:
  void resume(RoutineState& state);
  void collect();

  const Time& time_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  uint64_t next_id_ = 0;
  int pass_depth_ = 0;  // inside a resume pass: freeing waits until the pass ends
};

}  // namespace engine
