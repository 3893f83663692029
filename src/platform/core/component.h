// Components: the behaviour attached to an object. The engine calls the lifecycle in this
// order: awake (when created in an active hierarchy, or when it first becomes active),
// on_enable, start (just before the first update), update (once per frame), on_disable,
// on_destroy. A component also owns its routines and delayed calls; they end with it.
//
//   class Spinner : public engine::Component {
//     void update() override { object().set_local_euler(...); }
//   };
//   obj.add_component<Spinner>();
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/ref.h"

namespace engine {

class Object;
class World;
class Routine;
struct RoutineHandle;

class Component : public Tracked {
 public:
  Component() = default;
  // Copies carry the settings of a component, never its place or its lifecycle state.
  Component(const Component& other) : Tracked(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  Object& object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool is_active_and_enabled() const;

  // The class name as the code writes it ("GameController"), for tools and the drive interface.
  std::string type_name() const;

  // A copy for object instantiation; components that cannot be copied return nullptr and are
  // left out of the copy.
  virtual std::unique_ptr<Component> clone() const { return nullptr; }

  // Routines: started at once, run until their first wait, resumed by the loop.
  RoutineHandle start_routine(Routine routine);
  void stop_routine(const RoutineHandle& handle);
  void stop_all_routines();

  // Delayed call of a named operation of this component, once, after `seconds`.
  template <class T>
  void invoke(void (T::*op)(), double seconds) {
    T* self = static_cast<T*>(this);
    schedule_call([self, op] { (self->*op)(); }, seconds);
  }
  void cancel_invokes();

  // An operation called by its name (Object::send_message); true when this component has it.
  virtual bool receive_message(std::string_view operation) {
    (void)operation;
    return false;
  }

 protected:
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

 private:
  friend class Object;
  friend class World;

  void schedule_call(std::function<void()> fn, double seconds);

  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_called_ = false;  // on_enable ran and on_disable has not
  bool destroying_ = false;
};

}  // namespace engine

namespace engine {

// Gives a component a clone() made from its copy constructor.
template <class T, class Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

}  // namespace engine
