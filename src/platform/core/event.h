// Multicast callback lists. The same subscriber may stand more than once; removing takes one
// entry (the last added); a raise calls the list as it stood when the raise began, so a handler
// may remove itself (or others) while it runs; a subscriber that was destroyed is skipped.
//
//   engine::Event<> modelCompleted;
//   modelCompleted.add<&Pop::PopBack>(this);     // a component's operation
//   modelCompleted.remove<&Pop::PopBack>(this);
//   auto id = videoDone.add([](){ ... });         // a free handler; remove(id)
//   modelCompleted.raise();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Thunk = void (*)(void*, Args...);

  template <auto Op, class T>
  void add(T* target) {
    Entry e;
    e.target = target;
    e.token = target->life_token();
    e.thunk = &call_member<Op, T>;
    mutable_entries().push_back(std::move(e));
  }

  template <auto Op, class T>
  bool remove(T* target) {
    return remove_where(
        [&](const Entry& e) { return e.target == static_cast<void*>(target) && e.thunk == &call_member<Op, T>; });
  }

  // A handler that belongs to no object (a static handler). Returns its id for remove().
  uint64_t add(std::function<void(Args...)> fn) {
    Entry e;
    e.fn = std::make_shared<std::function<void(Args...)>>(std::move(fn));
    e.id = ++next_id_;
    const uint64_t id = e.id;
    mutable_entries().push_back(std::move(e));
    return id;
  }

  // A free handler that stops being called when `owner` is destroyed.
  uint64_t add(const Tracked* owner, std::function<void(Args...)> fn) {
    Entry e;
    e.token = owner->life_token();
    e.fn = std::make_shared<std::function<void(Args...)>>(std::move(fn));
    e.id = ++next_id_;
    const uint64_t id = e.id;
    mutable_entries().push_back(std::move(e));
    return id;
  }

  bool remove(uint64_t id) {
    return remove_where([&](const Entry& e) { return e.id == id && id != 0; });
  }

  void clear() { entries_ = std::make_shared<std::vector<Entry>>(); }
  size_t size() const { return entries_->size(); }
  bool empty() const { return entries_->empty(); }

  void raise(Args... args) const {
    // The list as it stood when the raise began; edits during the raise make a new list.
    std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
    for (const Entry& e : *snapshot) {
      if (e.token && !e.token->alive) continue;
      if (e.thunk) {
        e.thunk(e.target, args...);
      } else if (e.fn) {
        (*e.fn)(args...);
      }
    }
  }

 private:
  struct Entry {
    void* target = nullptr;
    std::shared_ptr<LifeToken> token;
    Thunk thunk = nullptr;
    std::shared_ptr<std::function<void(Args...)>> fn;
    uint64_t id = 0;
  };

  template <auto Op, class T>
  static void call_member(void* target, Args... args) {
    (static_cast<T*>(target)->*Op)(args...);
  }

  // Copy on write: a raise in progress keeps iterating the list it started with.
  std::vector<Entry>& mutable_entries() {
    if (entries_.use_count() > 1) entries_ = std::make_shared<std::vector<Entry>>(*entries_);
    return *entries_;
  }

  template <class Pred>
  bool remove_where(Pred pred) {
    auto& list = *entries_;
    for (size_t i = list.size(); i-- > 0;) {
      if (pred(list[i])) {
        auto copy = std::make_shared<std::vector<Entry>>(list);
        copy->erase(copy->begin() + static_cast<std::ptrdiff_t>(i));
        entries_ = std::move(copy);
        return true;
      }
    }
    return false;
  }

  std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
  uint64_t next_id_ = 0;
};

}  // namespace engine
