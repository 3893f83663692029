/*
 * Runs the game's object world: a call to frame() moves time on, delivers input and service
 * events, starts and updates components, steps routines, tweens and delayed calls, renders, and
 * then frees objects and swaps scenes. Roots own their trees, while components_ holds plain
 * pointers in creation order, so a component must leave that list before it is freed. Requests
 * made through destroy() and load_scene() are queued and served at the frame's end. Building is
 * deferred in a similar way: while a BuildScope is open, new components gather in pending_awake_,
 * and closing the scope wakes them.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <charconv>
#include <deque>

#include "platform/core/background.h"
#include "platform/routine/delayed.h"
#include "platform/tween/tween.h"

namespace engine {

// Members are built in the order the class declares them, so time_ exists before the services that
// take it. The tween service receives a half-built world: roots_ and components_ do not exist yet
// at that point.
World::World()
    : clock_(std::make_unique<SystemClock>()),
      routines_(std::make_unique<RoutineScheduler>(time_)),
      tweens_(std::make_unique<TweenService>(*this)),
      delayed_(std::make_unique<DelayedCalls>(time_)) {}

// Runs the teardown while all members are still alive, so on_disable and on_destroy handlers can
// still use the log, the routines and the tweens.
World::~World() { destroy_all(); }

void World::destroy_all() {
  // Tear down as a scene unload would, so components see on_disable/on_destroy.
  std::vector<Object*> all;
  // The pointers are copied first because destroy_now() erases from roots_, which would upset a
  // loop over it.
  for (auto& r : roots_) all.push_back(r.get());
  for (Object* o : all) destroy_now(*o);
  roots_.clear();
}

// ---- the loop ---------------------------------------------------------------------------

void World::frame(int64_t delta_ns) {
  time_.advance(delta_ns);
  if (hooks_) hooks_->input(*this);
  BackgroundWork::shared().run_slice(kFrameSliceBudget);
  // Walks by index and reads the size again each time, because a pump's handlers may add pumps and
  // make the vector reallocate.
  for (size_t i = 0; i < pumps_.size(); ++i) pumps_[i]->pump();
  run_starts();
  run_updates();
  routines_->resume_timed();
  tweens_->update();
  delayed_->run_due();
  if (hooks_) hooks_->render(*this);
  routines_->resume_end_of_frame();
  process_destroys();

  // A direct load_scene() request goes ahead of the asynchronous ones, which wait for a later
  // frame. At most one scene is loaded here per frame.
  if (pending_scene_.empty() && !async_loads_.empty()) pending_scene_ = async_loads_.front()->scene;
  if (!pending_scene_.empty() && (!scene_gate_ || scene_gate_())) {
    // The name is taken out before loading, so a load_scene() call from a builder or handler is
    // kept as a new request for the next frame instead of being wiped afterwards.
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    perform_scene_load(name);
    // One load completes every waiting request for that scene: two requests for "Home" are both
    // done after a single swap, even if load_scene() caused it.
    for (auto& a : async_loads_) {
      if (a->scene == name) a->done = true;
    }
    std::erase_if(async_loads_, [](const auto& a) { return a->done; });
  }
  // Asynchronous loads asked during this frame are served at the end of the next one.
  for (auto& a : pending_async_) async_loads_.push_back(std::move(a));
  pending_async_.clear();
}

// The size is read on each turn, so a component that is created and woken by another's start()
// gets its own start() in the same pass, before any update.
void World::run_starts() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ || !c->awoken_ || !c->is_active_and_enabled()) continue;
    c->started_ = true;
    c->start();
  }
}

void World::run_updates() {
  // The count is fixed up front, so components added during an update wait for the next frame,
  // when they have been started. The second bound in the loop covers a list that shrinks
  // meanwhile.
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && c->is_active_and_enabled()) c->update();
  }
}

// ---- objects ----------------------------------------------------------------------------

Object& World::create_object(std::string name) {
  roots_.push_back(std::make_unique<Object>(*this, std::move(name)));
  return *roots_.back();
}

// An object being destroyed is skipped together with its whole subtree, since its children are
// never queued. Roots A and B, where A has a child C, are visited as A, B, C.
template <class Visit>
void World::breadth_first(Visit&& visit) const {
  std::deque<const Object*> queue;
  for (const auto& r : roots_) queue.push_back(r.get());
  while (!queue.empty()) {
    const Object* o = queue.front();
    queue.pop_front();
    if (o->destroying_) continue;
    if (visit(const_cast<Object*>(o))) return;
    for (const auto& c : o->children()) queue.push_back(c.get());
  }
}

// An object that is only queued for destruction is still found; it disappears from lookups once
// its teardown begins.
Object* World::find(std::string_view name) const {
  Object* found = nullptr;
  breadth_first([&](Object* o) {
    if (o->name() != name) return false;
    found = o;
    return true;
  });
  return found;
}

Object* World::find_path(std::string_view path) const {
  auto slash = path.find('/');
  if (slash == std::string_view::npos) {
    // A name first (breadth-first over everything); else a root picked as "name#k", the way a
    // root's own path names it when roots share a name.
    if (Object* o = find(path)) return o;
    if (path.find('#') == std::string_view::npos) return nullptr;
  }
  std::string_view root_part = path.substr(0, slash);
  // The first part picks a root the way a child is picked: "name#k". Paths come from commands
  // and scripts, so an index too large to read simply matches nothing.
  size_t k = 0;
  std::string_view base = root_part;
  // Only the last '#' counts, and something must follow it. "Coin#2" gives base "Coin" and k = 2,
  // the third live root of that name, while "Coin#" stays a plain name.
  if (auto hash = root_part.rfind('#'); hash != std::string_view::npos && hash + 1 < root_part.size()) {
    const char* first = root_part.data() + hash + 1;
    const char* last = root_part.data() + root_part.size();
    const auto [end, ec] = std::from_chars(first, last, k);
    if (end == last && ec == std::errc()) {
      base = root_part.substr(0, hash);
    } else if (end == last && ec == std::errc::result_out_of_range) {
      return nullptr;
    } else {
      // The text after '#' is not a whole number, as in "Coin#1x", where reading stops after the 1
      // with k already set. The full part is then the name, and k goes back to the first match.
      k = 0;
    }
  }
  size_t seen = 0;
  for (const auto& r : roots_) {
    if (r->destroying_ || r->name() != base) continue;
    // The search commits to the k-th root: if the rest of the path is not under it, the result is
    // null even when another root of that name has it.
    if (seen++ == k) return slash == std::string_view::npos ? r.get() : r->find_path(path.substr(slash + 1));
  }
  return nullptr;
}

Object* World::find_with_tag(std::string_view tag) const {
  // Breadth-first without a queue, so the lookup allocates nothing: each depth in turn (the
  // trees are shallow), stopping once no object reaches deeper.
  for (int depth = 0;; ++depth) {
    // Set when an object at this depth has children. For a root whose children have none, depth 0
    // sets it, depth 1 leaves it false, and the search ends after two passes.
    bool deeper = false;
    for (const auto& r : roots_) {
      if (Object* o = tagged_at_depth(*r, tag, depth, deeper)) return o;
    }
    if (!deeper) return nullptr;
  }
}

Object* World::tagged_at_depth(const Object& o, std::string_view tag, int depth, bool& deeper) {
  if (o.destroying_) return nullptr;
  if (depth == 0) {
    deeper = deeper || !o.children().empty();
    return o.tag() == tag ? const_cast<Object*>(&o) : nullptr;
  }
  for (const auto& c : o.children()) {
    if (Object* found = tagged_at_depth(*c, tag, depth - 1, deeper)) return found;
  }
  return nullptr;
}

std::vector<Object*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  breadth_first([&](Object* o) {
    if (o->tag() == tag) out.push_back(o);
    return false;
  });
  return out;
}

void World::destroy(Object* object, double delay) {
  if (!object || object->destroying_) return;
  if (delay > 0.0) {
    // The handle lets the object go earlier by other means. destroy_requested_ stays unset, so an
    // immediate destroy() can still overtake the timed one.
    timed_destroys_.push_back({Ref<Object>(object), time_.nanos() + Time::to_nanos(delay)});
    return;
  }
  if (object->destroy_requested_) return;
  object->destroy_requested_ = true;
  destroy_queue_.emplace_back(object);
}

void World::destroy(Component* component) {
  if (!component || component->destroying_) return;
  // The same component may be queued twice; process_destroys() passes over the second entry
  // because its handle is empty or destroying_ is set.
  component_destroy_queue_.emplace_back(component);
}

void World::dont_destroy_on_load(Object* object) {
  if (!object) return;
  Object* root = object;
  while (root->parent_) root = root->parent_;
  // Scene loads look at the flag on roots only, so marking a child keeps its entire tree.
  root->persistent_ = true;
}

bool World::is_persistent(const Object& object) const {
  const Object* root = &object;
  while (root->parent_) root = root->parent_;
  return root->persistent_;
}

Object& World::instantiate(const Object& original, Object* parent) {
  // Keeps the copied components asleep until the whole tree is copied and in its final place.
  BuildScope scope(*this);
  // A copy placed inside the original's own tree would be copied into itself while the copy
  // runs: build it as a root and move it there afterwards.
  for (const Object* p = parent; p; p = p->parent_) {
    if (p == &original) {
      Object& copy = copy_tree(original, nullptr);
      copy.set_parent(parent);
      return copy;
    }
  }
  return copy_tree(original, parent);
}

Object& World::copy_tree(const Object& original, Object* parent) {
  Object& copy = parent ? parent->create_child(original.name()) : create_object(original.name());
  copy.set_tag(original.tag());
  copy.decoration_ = original.decoration_;
  copy.active_ = original.active_;
  copy.set_local_position(original.local_position());
  copy.set_local_euler(original.local_euler());
  copy.set_local_scale(original.local_scale());
  for (const auto& c : original.components()) {
    if (c->destroying_) continue;
    // A component whose clone() returns null is left out of the copy.
    if (auto cloned = c->clone()) copy.attach(std::move(cloned));
  }
  for (const auto& child : original.children()) {
    if (!child->destroying_) copy_tree(*child, &copy);
  }
  return copy;
}

// ---- lifecycle --------------------------------------------------------------------------

void World::on_component_attached(Component& c) {
  components_.push_back(&c);
  if (build_depth_ > 0) {
    pending_awake_.emplace_back(&c);
  } else if (c.object().active_in_hierarchy()) {
    wake(c);
  }
}

// awake() happens once in a component's life, on_enable() after each disabling. Both flags are set
// before the call, so a handler that leads back here does not run it twice. The second test
// repeats the conditions because awake() may have changed them.
void World::wake(Component& c) {
  if (c.destroying_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  if (c.enabled_ && !c.enable_called_ && !c.destroying_ && c.object().active_in_hierarchy()) {
    c.enable_called_ = true;
    c.on_enable();
  }
}

void World::activate_tree(Object& o) {
  if (!o.active_ || o.destroying_) return;
  // Copy the lists: a waking component may add components or children.
  std::vector<Ref<Component>> comps;
  for (auto& c : o.components_) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !o.active_in_hierarchy()) continue;
    if (build_depth_ > 0 && !c->awoken_) {
      pending_awake_.emplace_back(c);
    } else {
      wake(*c);
    }
  }
  // Listed only after the components have woken, so children they added are included.
  std::vector<Ref<Object>> kids;
  for (auto& k : o.children_) kids.emplace_back(k.get());
  for (auto& k : kids) {
    if (Object* child = k.get(); child && child->active_) activate_tree(*child);
  }
}

void World::deactivate_tree(Object& o) {
  // An inactive branch had its on_disable() calls earlier. The object's own active_ must still be
  // true on entry, or nothing below it is notified.
  if (!o.active_) return;
  for (auto& c : o.components_) {
    if (c->enable_called_) {
      c->enable_called_ = false;
      c->on_disable();
    }
  }
  for (auto& k : o.children_) deactivate_tree(*k);
}

// Remembers where its own entries begin. With 3 components already waiting, start_ is 3; if 2 more
// are added, closing this scope wakes those 2 and leaves the first 3 to the outer scope.
World::BuildScope::BuildScope(World& world) : world_(world), start_(world.pending_awake_.size()) {
  ++world_.build_depth_;
}

World::BuildScope::~BuildScope() {
  --world_.build_depth_;
  world_.flush_awake(start_);
}

void World::flush_awake(size_t start) {
  if (start >= pending_awake_.size()) return;
  std::vector<Ref<Component>> batch(pending_awake_.begin() + static_cast<std::ptrdiff_t>(start), pending_awake_.end());
  // Cut back before waking, because awake handlers may append here while an outer scope is open. A
  // component whose object is inactive is dropped unwoken; activate_tree() wakes it later.
  pending_awake_.resize(start);
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (c && c->object().active_in_hierarchy()) wake(*c);
  }
}

void World::process_destroys() {
  // The extra 1000 ns absorbs rounding of the frame step. Three frames of 33,333,333 ns make
  // 99,999,999 ns, so a delay of 0.1 s is served on the third frame, not the fourth.
  const int64_t now = time_.nanos() + 1000;
  for (auto it = timed_destroys_.begin(); it != timed_destroys_.end();) {
    if (!it->object) {
      it = timed_destroys_.erase(it);
    } else if (it->at_ns <= now) {
      destroy(it->object.get());
      it = timed_destroys_.erase(it);
    } else {
      ++it;
    }
  }

  if (!component_destroy_queue_.empty()) {
    // Handlers may queue further components while this batch runs. Those land in the emptied queue
    // and go at the end of the next frame, unlike objects, whose queue is drained repeatedly
    // below.
    auto queue = std::move(component_destroy_queue_);
    component_destroy_queue_.clear();
    for (auto& ref : queue) {
      Component* c = ref.get();
      if (!c || c->destroying_) continue;
      c->destroying_ = true;
      if (c->enable_called_) {
        c->enable_called_ = false;
        c->on_disable();
      }
      if (c->awoken_) c->on_destroy();
      routines_->stop_all(*c);
      delayed_->cancel(*c);
      std::erase(components_, c);
      auto& list = c->object_->components_;
      // Erasing the owner's entry frees the component, so this comes last, after its routines,
      // delayed calls and place in components_ are gone.
      std::erase_if(list, [c](const auto& p) { return p.get() == c; });
    }
  }

  // Destroying may destroy more (on_destroy handlers); keep going until the queue is empty.
  while (!destroy_queue_.empty()) {
    auto queue = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (auto& ref : queue) {
      if (Object* o = ref.get(); o && !o->destroying_) destroy_now(*o);
    }
  }
}

// Works in passes: flag the whole tree, then every on_disable(), then every on_destroy(), then
// free. Handlers therefore run while all objects of the tree still exist. Parents come before
// their children.
void World::destroy_now(Object& root) {
  std::vector<Object*> tree;
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->destroying_) continue;
    o->destroying_ = true;
    tree.push_back(o);
    for (auto& k : o->children_) stack.push_back(k.get());
  }
  for (Object* o : tree) {
    for (auto& c : o->components_) {
      if (c->enable_called_) {
        c->enable_called_ = false;
        c->on_disable();
      }
    }
  }
  for (Object* o : tree) {
    for (auto& c : o->components_) {
      c->destroying_ = true;
      if (c->awoken_) c->on_destroy();
    }
  }
  // These lists must let go of the components before the tree is freed below, or the next frame
  // would follow dangling pointers.
  std::erase_if(components_, [](Component* c) { return c->destroying_; });
  std::erase_if(pending_awake_, [](const Ref<Component>& r) { return !r || r->destroying_; });
  if (root.parent_) {
    root.parent_->release_child(&root);
  } else {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &root; });
    if (it != roots_.end()) {
      // Held until the block ends, so the object is destroyed after roots_ has finished changing.
      auto owned = std::move(*it);
      roots_.erase(it);
    }
  }
}

// ---- templates and scenes ---------------------------------------------------------------

void World::register_template(std::string name, TemplateBuilder builder) {
  templates_[std::move(name)] = std::move(builder);
}

bool World::has_template(std::string_view name) const { return templates_.find(name) != templates_.end(); }

Object* World::instantiate(std::string_view template_name, Object* parent) {
  auto it = templates_.find(template_name);
  if (it == templates_.end()) {
    log_.error("template: no template named \"" + std::string(template_name) + "\"");
    return nullptr;
  }
  BuildScope scope(*this);
  // The scope closes after the builder returns, so the template's components on active objects are
  // awake before the caller gets the pointer.
  return &it->second(*this, parent);
}

void World::register_scene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::has_scene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void World::load_scene(std::string_view name) {
  if (!has_scene(name)) {
    log_.error("scene: no scene named \"" + std::string(name) + "\"");
    return;
  }
  // A later request in the same frame replaces an earlier one.
  pending_scene_ = std::string(name);
}

std::shared_ptr<AsyncLoad> World::load_scene_async(std::string_view name) {
  auto op = std::make_shared<AsyncLoad>();
  op->scene = std::string(name);
  if (!has_scene(name)) {
    log_.error("scene: no scene named \"" + std::string(name) + "\"");
    return op;  // never done
  }
  // Queued after this frame's end, so the swap happens at the end of the next frame.
  pending_async_.push_back(op);
  return op;
}

void World::load_scene_now(std::string_view name) {
  if (!has_scene(name)) {
    log_.error("scene: no scene named \"" + std::string(name) + "\"");
    return;
  }
  // Skips the scene gate and the queue. The name is copied because the view may point into an
  // object that the load destroys.
  perform_scene_load(std::string(name));
}

// Callers must have checked the name, since the lookup below is not tested. The old scene is torn
// down before the new one is built, and persistent roots stay.
void World::perform_scene_load(const std::string& name) {
  std::vector<Object*> doomed;
  for (auto& r : roots_) {
    if (!r->persistent_) doomed.push_back(r.get());
  }
  for (Object* o : doomed) destroy_now(*o);
  {
    BuildScope scope(*this);
    scenes_.find(name)->second(*this);
  }
  // Set after the scope has closed, so awake() handlers in the new scene still see the previous
  // scene's name, while scene_loaded listeners see the new one.
  active_scene_ = name;
  scene_loaded.raise(name);
}

}  // namespace engine
