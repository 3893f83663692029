#include "platform/routine/delayed.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/time.h"

namespace engine {

// Waits are compared with a microsecond of tolerance so that a step that does not divide a
// second exactly still lands a delay on the frame where it is due.
static constexpr int64_t kToleranceNs = 1000;

void DelayedCalls::schedule(Component& owner, std::function<void()> fn, double seconds) {
  calls_.push_back(
      {Ref<Component>(&owner), &owner, std::move(fn), time_.nanos() + Time::to_nanos(seconds), next_order_++});
}

void DelayedCalls::cancel(const Component& owner) {
  std::erase_if(calls_, [&](const Call& c) { return c.owner_address == &owner; });
  // Calls already taken out to run this frame are cancelled too: once cancel returns, none of
  // the component's calls runs.
  for (Call& c : due_) {
    if (c.owner_address == &owner) c.fn = nullptr;
  }
}

void DelayedCalls::run_due() {
  const int64_t now = time_.nanos() + kToleranceNs;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->at_ns <= now) {
      due_.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due_.begin(), due_.end(),
            [](const Call& a, const Call& b) { return a.at_ns != b.at_ns ? a.at_ns < b.at_ns : a.order < b.order; });
  // A call may schedule or cancel others; new ones wait for the next frame.
  for (size_t i = 0; i < due_.size(); ++i) {
    if (!due_[i].owner || !due_[i].fn) continue;
    auto fn = std::move(due_[i].fn);
    fn();
  }
  due_.clear();
}

}  // namespace engine
