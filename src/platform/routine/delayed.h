// Delayed calls: a named operation of a component, run once after a number of seconds of game
// time. A call whose component is gone is dropped.
//
//   invoke(&GameController::OnFlipCompletion, 0.2);   // from inside a component
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/ref.h"

namespace engine {

class Component;
class Time;

class DelayedCalls {
 public:
  explicit DelayedCalls(const Time& time) : time_(time) {}

  void schedule(Component& owner, std::function<void()> fn, double seconds);
  void cancel(const Component& owner);
  // Runs every call that is due, in the order they were scheduled.
  void run_due();
  size_t count() const { return calls_.size(); }

 private:
  struct Call {
    Ref<Component> owner;
    const Component* owner_address;
    std::function<void()> fn;
    int64_t at_ns;
    uint64_t order;
  };
  const Time& time_;
  std::vector<Call> calls_;
  std::vector<Call> due_;  // the calls being run this frame
  uint64_t next_order_ = 0;
};

}  // namespace engine
