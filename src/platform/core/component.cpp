/*
 * Routes a component's requests to the world its object belongs to: waking goes to the world
 * itself, routines and delayed calls to its two services, which get the component along with the
 * work. Those requests go through object_, which is still null in a constructor, so none of them
 * may be made there.
 */
#include "platform/core/component.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/routine/delayed.h"
#include "platform/routine/routine.h"

namespace engine {

Component::~Component() = default;

World& Component::world() const { return object_->world(); }

// The flag changes even on a detached, inactive or dying component, but then no callback follows.
void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_ || !object_->active_in_hierarchy() || destroying_) return;
  if (enabled) {
    world().wake(*this);
  } else if (enable_called_) {
    // Cleared before the callback, so a nested disable from on_disable cannot run it twice.
    enable_called_ = false;
    on_disable();
  }
}

bool Component::is_active_and_enabled() const {
  return enabled_ && !destroying_ && object_ && object_->active_in_hierarchy();
}

std::string Component::type_name() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // Drop namespaces and template arguments: "engine::Image" reads as "Image".
  if (auto lt = name.find('<'); lt != std::string::npos) name.resize(lt);
  // With the arguments already cut, the last "::" belongs to the class itself:
  // "engine::Foo<engine::Bar>" gives "Foo".
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

RoutineHandle Component::start_routine(Routine routine) { return world().routines().start(*this, std::move(routine)); }

void Component::stop_routine(const RoutineHandle& handle) {
  if (handle) world().routines().stop(handle.id);
}

void Component::stop_all_routines() { world().routines().stop_all(*this); }

void Component::schedule_call(std::function<void()> fn, double seconds) {
  world().delayed_calls().schedule(*this, std::move(fn), seconds);
}

void Component::cancel_invokes() { world().delayed_calls().cancel(*this); }

}  // namespace engine
