// The world: every object of the running game, its scenes, templates, time, log, random numbers,
// routines, tweens, delayed calls and services, and the frame loop that drives them.
//
// Frame order (World::frame), the contract the game relies on:
//   1. input events        the input hook delivers touch-down, pointer-enter, clicks, the back key
//   2. service events      background work meant for the frame loop gets its slice (where
//                          there are no worker threads, see background.h); then the services'
//                          work between frames: queued events that are due (the ad network's
//                          loads, shows, rewards and closes, web answers, whichever thread
//                          worked on them) reach their handlers, review requests finish, the
//                          store retries a refused write; pump by pump in the order added
//   3. awake/start         components not yet started get start(), in creation order
//   4. update              update() of every active, enabled component, in creation order
//   5. routines            routines waiting for seconds, a next frame or a condition resume
//   6. tweens              every running tween steps; finished ones call their completion
//   7. delayed calls       calls whose delay has passed run
//   8. render              the render hook draws the frame
//   9. end of frame        routines waiting for the end of the frame resume
//  10. destroys and scene  objects destroyed this frame go (on_disable, on_destroy, then freed);
//                          a requested scene change happens, then the scene-loaded notification
//
//   engine::World world;
//   world.register_scene("Home", build_home);
//   world.load_scene("Home");
//   while (running) world.frame(Time::to_nanos(1.0 / 60));
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/routine/routine.h"

namespace engine {

class TweenService;
class DelayedCalls;

// A service whose events are delivered on the frame-loop thread at step 2 of the frame.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void pump() = 0;
};

// Hooks through which a backend joins the loop.
class FrameHooks {
 public:
  virtual ~FrameHooks() = default;
  virtual void input(World&) {}
  virtual void render(World&) {}
};

struct AsyncLoad {
  std::string scene;
  bool done = false;
};

using SceneBuilder = std::function<void(World&)>;
// A template builds its object tree under `parent` (nullptr: as a root) and returns its root.
using TemplateBuilder = std::function<Object&(World&, Object* parent)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The loop: one frame of `delta_ns` nanoseconds, in the order written above.
  void frame(int64_t delta_ns);
  void set_hooks(FrameHooks* hooks) { hooks_ = hooks; }
  // Pumps run at step 2, in the order they were added; a pump is removed before it goes.
  void add_event_pump(EventPump* pump) { pumps_.push_back(pump); }
  // Holds scene changes while `ready` answers false (a platform whose assets arrive after the
  // start: the page); frames go on meanwhile, and the change happens at the end of the first
  // frame it answers true. Empty lets every change through, as by default.
  void set_scene_gate(std::function<bool()> ready) { scene_gate_ = std::move(ready); }
  void remove_event_pump(EventPump* pump) { std::erase(pumps_, pump); }

  // Objects.
  Object& create_object(std::string name);
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  // First object of that name, breadth-first over every root (persistent ones included).
  Object* find(std::string_view name) const;
  // "A/B#1/C" from a root; a path without '/' is the same as find().
  Object* find_path(std::string_view path) const;
  Object* find_with_tag(std::string_view tag) const;
  std::vector<Object*> find_all_with_tag(std::string_view tag) const;
  // Deferred to the end of the frame, or after `delay` seconds of game time.
  void destroy(Object* object, double delay = 0.0);
  void destroy(Component* component);
  // The root of `object` survives scene loads.
  // Every object at once, persistent ones too, as the world's end does.
  void destroy_all();
  void dont_destroy_on_load(Object* object);
  bool is_persistent(const Object& object) const;
  // A copy of `original` (its tree, transforms, flags and copyable components) under `parent`.
  Object& instantiate(const Object& original, Object* parent = nullptr);

  // Templates.
  void register_template(std::string name, TemplateBuilder builder);
  bool has_template(std::string_view name) const;
  Object* instantiate(std::string_view template_name, Object* parent = nullptr);

  // Scenes.
  void register_scene(std::string name, SceneBuilder builder);
  bool has_scene(std::string_view name) const;
  // Takes effect at the end of the current frame. Unknown names are logged and ignored.
  void load_scene(std::string_view name);
  // The done flag turns true at the end of the next frame, when the scene has been swapped in.
  std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name);
  // Loads at once (start-up and tests, outside a frame).
  void load_scene_now(std::string_view name);
  const std::string& active_scene() const { return active_scene_; }
  // Raised after every scene load with the scene's name.
  Event<const std::string&> scene_loaded;

  // The game asks to end (a quit button); the application's loop stops after the frame, or
  // after answering the command that caused it, and closes its services on the way out.
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // While a build scope is open, new components wait to be woken until it closes, so that a
  // builder can set their fields first. Scene builders and templates run inside one.
  class BuildScope {
   public:
    explicit BuildScope(World& world);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
    size_t start_;
  };

  // Time, clock, log, random numbers.
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  const WallClock& clock() const { return *clock_; }
  DateTime now() const { return clock_->now(); }
  void set_clock(std::unique_ptr<WallClock> clock) { clock_ = std::move(clock); }
  WallClock& mutable_clock() { return *clock_; }
  Log& log() { return log_; }
  Random& random() { return random_; }

  TweenService& tweens() { return *tweens_; }
  RoutineScheduler& routines() { return *routines_; }
  DelayedCalls& delayed_calls() { return *delayed_; }

  // Services by type, provided by the application (the preference store, haptics, ...).
  template <class T>
  void provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  // Forgets every service, for an application about to destroy them.
  void withdraw_services() {
    services_.clear();
    pumps_.clear();
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Every live component, in creation order (for tools and the drive interface).
  size_t component_count() const { return components_.size(); }

 private:
  friend class Object;
  friend class Component;

  static Object* tagged_at_depth(const Object& o, std::string_view tag, int depth, bool& deeper);
  // Every live object breadth-first over the roots until `visit` returns true.
  template <class Visit>
  void breadth_first(Visit&& visit) const;
  void on_component_attached(Component& c);
  void wake(Component& c);
  void activate_tree(Object& o);
  void deactivate_tree(Object& o);
  void run_starts();
  void run_updates();
  void process_destroys();
  void destroy_now(Object& o);
  void perform_scene_load(const std::string& name);
  void flush_awake(size_t start);
  Object& copy_tree(const Object& original, Object* parent);

  Time time_;
  std::unique_ptr<WallClock> clock_;
  Log log_;
  Random random_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<TweenService> tweens_;
  std::unique_ptr<DelayedCalls> delayed_;
  FrameHooks* hooks_ = nullptr;
  std::vector<EventPump*> pumps_;
  std::function<bool()> scene_gate_;

  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Component*> components_;
  std::vector<Ref<Component>> pending_awake_;
  int build_depth_ = 0;
  bool components_dirty_ = false;

  struct TimedDestroy {
    Ref<Object> object;
    int64_t at_ns;
  };
  std::vector<Ref<Object>> destroy_queue_;
  std::vector<TimedDestroy> timed_destroys_;
  std::vector<Ref<Component>> component_destroy_queue_;

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  std::string active_scene_;
  std::string pending_scene_;
  bool quit_requested_ = false;
  std::vector<std::shared_ptr<AsyncLoad>> async_loads_;
  std::vector<std::shared_ptr<AsyncLoad>> pending_async_;
  std::unordered_map<std::type_index, void*> services_;
};

}  // namespace engine
