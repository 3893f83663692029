// Handles that notice destruction: hold an object or component across frames through Ref<T>,
// which reads as empty once its target is gone.
//
//   engine::Ref<engine::Object> coin(copy);
//   ...next frame...
//   if (auto* c = coin.get()) c->set_active(false);   // skipped if the coin was destroyed
#pragma once

#include <memory>

namespace engine {

struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point at. A copy is a new identity with a token of its own;
// assignment keeps the identity of the assigned-to side.
class Tracked {
 public:
  Tracked() : token_(std::make_shared<LifeToken>()) {}
  Tracked(const Tracked&) : token_(std::make_shared<LifeToken>()) {}
  Tracked& operator=(const Tracked&) { return *this; }
  virtual ~Tracked() { token_->alive = false; }

  const std::shared_ptr<LifeToken>& life_token() const { return token_; }

 private:
  std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : ptr_(target), token_(target ? target->life_token() : nullptr) {}  // NOLINT

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  // The address the handle was made from, valid or not (for identity comparisons only).
  const T* address() const { return ptr_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
