#include "platform/routine/delayed.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/time.h"

namespace engine {

// Waits are compared with a microsecond of tolerance so that a step that does not divide a
// second exactly still lands a delay on the frame where it is due.
static constexpr int64_t kToleranceNs = 1000;

void DelayedCalls::schedule(Component& owner, std::function<void()> fn, double seconds) {
  calls_.push_back({Ref<Component>(&owner), &owner, std::move(fn),
                    time_.nanos() + Time::to_nanos(seconds), next_order_++});
}

void DelayedCalls::cancel(const Component& owner) {
  std::erase_if(calls_, [&](const Call& c) { return c.owner_address == &owner; });
}

void DelayedCalls::run_due() {
  const int64_t now = time_.nanos() + kToleranceNs;
  std::vector<Call> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->at_ns <= now) {
      due.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
    return a.at_ns != b.at_ns ? a.at_ns < b.at_ns : a.order < b.order;
  });
  for (auto& call : due) {
    if (call.owner) call.fn();
  }
}

}  // namespace engine
