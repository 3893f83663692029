// What a service records for automation to read (the drive's `haptics`, `analytics`, `opened`):
// take() hands the records over and forgets them, at most kMaxRecords wait unread (the oldest
// go first), and a run with nobody to read them keeps none.
//
//   engine::Records<HapticPulse> pulses;
//   pulses.set_keeping(options.drive);
//   pulses.add({...});
//   for (const HapticPulse& p : pulses.take()) ...
#pragma once

#include <cstddef>
#include <deque>
#include <iterator>
#include <vector>

namespace engine {

template <class T>
class Records {
 public:
  static constexpr size_t kMaxRecords = 1024;

  void set_keeping(bool keeping) {
    keeping_ = keeping;
    if (!keeping_) items_.clear();
  }
  bool keeping() const { return keeping_; }

  void add(T item) {
    if (!keeping_) return;
    if (items_.size() == kMaxRecords) items_.pop_front();
    items_.push_back(std::move(item));
  }
  // The records since the previous call, oldest first.
  std::vector<T> take() {
    std::vector<T> out(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
    items_.clear();
    return out;
  }
  size_t size() const { return items_.size(); }

 private:
  std::deque<T> items_;
  bool keeping_ = true;
};

}  // namespace engine
