/*
 * Implements the object tree: activation, ownership moves, lookup by path, transforms and message
 * delivery. Each object is owned by its parent's child list or, without a parent, by the world's
 * root list, and parent_ has to agree with the list that holds it. Only local transforms are
 * stored; world values are worked out on request by walking up the parents. Changes in effective
 * activity and newly attached components are reported to the World, and the order of flag changes
 * and those calls matters.
 */
#include "platform/core/object.h"

#include <cassert>
#include <charconv>

#define GLM_ENABLE_EXPERIMENTAL
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/world.h"

namespace engine {
namespace {

// Splits "name#k" into the name and k (0 without a suffix). A malformed suffix is part of the name.
std::pair<std::string_view, size_t> split_index(std::string_view part) {
  // "star#2" gives "star" and 2, while "star#" and "star#2b" come back whole with 0. The last '#'
  // counts, so "a#1#0" gives "a#1" and 0.
  auto hash = part.rfind('#');
  if (hash == std::string_view::npos || hash + 1 >= part.size()) return {part, 0};
  size_t k = 0;
  auto digits = part.substr(hash + 1);
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), k);
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return {part, 0};
  return {part.substr(0, hash), k};
}

}  // namespace

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Object::~Object() {
  // Children first, then own components, the reverse of how they were built.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

bool Object::active_in_hierarchy() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (!o->active_) return false;
  }
  return true;
}

void Object::set_active(bool active) {
  if (active_ == active) return;
  // Under an inactive parent only the flag changes, as nothing below was running. Otherwise the
  // flag is still true while the tree is deactivated, and already true when it is activated, so
  // active_in_hierarchy() answers true for this object during both calls.
  const bool parent_active = !parent_ || parent_->active_in_hierarchy();
  if (!active) {
    if (parent_active) world_->deactivate_tree(*this);
    active_ = false;
  } else {
    active_ = true;
    if (parent_active) world_->activate_tree(*this);
  }
}

size_t Object::sibling_index() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return i;
  }
  return 0;
}

Object& Object::create_child(std::string name) {
  auto child = std::make_unique<Object>(*world_, std::move(name));
  child->parent_ = this;
  Object& ref = *child;
  children_.push_back(std::move(child));
  return ref;
}

// Hands ownership to the caller but leaves the child's parent_ as it was; set_parent overwrites it
// right after.
std::unique_ptr<Object> Object::release_child(Object* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      auto owned = std::move(*it);
      children_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

void Object::set_parent(Object* new_parent, bool keep_world) {
  // Naming the current parent again changes nothing, not even the place among the siblings.
  if (new_parent == parent_) return;
  for (Object* p = new_parent; p; p = p->parent_) {
    assert(p != this && "an object cannot become its own descendant");
    if (p == this) return;
  }
  // Position and activity are read before the move, because both depend on the old parents.
  const glm::vec3 world_pos = position();
  const bool was_active = active_in_hierarchy();
  // Holds the object while it is in neither list; without this owner, erasing the list entry would
  // destroy it.
  std::unique_ptr<Object> self;
  if (parent_) {
    self = parent_->release_child(this);
  } else {
    auto& roots = world_->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it) {
      if (it->get() == this) {
        self = std::move(*it);
        roots.erase(it);
        break;
      }
    }
  }
  assert(self);
  parent_ = new_parent;
  if (new_parent) {
    new_parent->children_.push_back(std::move(self));
  } else {
    world_->roots_.push_back(std::move(self));
  }
  // Only the position is kept. Local rotation and scale stay as they are, so their world values
  // may change with the parent. This runs before activation, so that activated components meet the
  // final position.
  if (keep_world) set_position(world_pos);
  const bool now_active = active_in_hierarchy();
  if (was_active && !now_active) world_->deactivate_tree(*this);
  if (!was_active && now_active) world_->activate_tree(*this);
}

Object* Object::find_child(std::string_view name) const {
  // k counts from 0, so "star#1" is the second child named "star" and a plain "star" the first.
  // The indexed reading is tried before the literal name.
  auto [base, k] = split_index(name);
  size_t seen = 0;
  for (const auto& c : children_) {
    if (c->name_ == base) {
      if (seen == k) return c.get();
      ++seen;
    }
  }
  // A literal '#' in a name still resolves.
  if (base.size() != name.size()) {
    for (const auto& c : children_) {
      if (c->name_ == name) return c.get();
    }
  }
  return nullptr;
}

Object* Object::find_path(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    auto part = path.substr(0, slash);
    // Empty parts are skipped, so "a//b" equals "a/b" and an empty path answers this object.
    if (!part.empty()) cur = cur->find_child(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Object*>(cur);
}

namespace {

// One part of a path, counted the way the lookups count: find_child over every child, the
// world's root pick over the roots that are not on their way out.
std::string path_part(const Object& o, const std::vector<std::unique_ptr<Object>>& siblings, bool roots) {
  size_t index = 0;
  size_t same = 0;
  for (const auto& s : siblings) {
    if (roots && s->destroying() && s.get() != &o) continue;
    if (s->name() != o.name()) continue;
    // The index is the number of same-named siblings before this one, so the middle of three
    // "star" objects becomes "star#1".
    if (s.get() == &o) index = same;
    ++same;
  }
  // A name that itself ends in "#digits" gets a suffix even when unique: "a#1" is written "a#1#0",
  // otherwise a lookup could take it for the second "a".
  const bool looks_indexed = split_index(o.name()).first.size() != o.name().size();
  if (same > 1 || looks_indexed) return o.name() + "#" + std::to_string(index);
  return o.name();
}

}  // namespace

std::string Object::path() const {
  std::string p;
  for (const Object* o = this; o; o = o->parent_) {
    std::string part = o->parent_ ? path_part(*o, o->parent_->children_, false) : path_part(*o, world_->roots_, true);
    p = p.empty() ? std::move(part) : part + "/" + p;
  }
  return p;
}

glm::quat Object::local_rotation() const {
  const glm::vec3 r = glm::radians(local_euler_);
  // Applied about z first, then x, then y.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::quat Object::rotation() const {
  glm::quat q = local_rotation();
  // Parents multiply from the left, so the outermost rotation is applied last. Scale plays no part
  // here, unlike in world_matrix().
  for (const Object* o = parent_; o; o = o->parent_) q = o->local_rotation() * q;
  return q;
}

glm::mat4 Object::local_matrix() const {
  // A point is scaled first, then rotated, then moved.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position_);
  m *= glm::mat4_cast(local_rotation());
  return glm::scale(m, local_scale_);
}

glm::mat4 Object::world_matrix() const {
  glm::mat4 m = local_matrix();
  for (const Object* o = parent_; o; o = o->parent_) m = o->local_matrix() * m;
  return m;
}

glm::vec3 Object::position() const {
  if (!parent_) return local_position_;
  // The object's own rotation and scale do not move its origin, so the parent's matrix is enough.
  // Under a root at x = 10 with scale 2, a local x of 3 lands at 16; set_position turns 16 back
  // into 3.
  return glm::vec3(parent_->world_matrix() * glm::vec4(local_position_, 1.0f));
}

void Object::set_position(const glm::vec3& world_position) {
  if (!parent_) {
    local_position_ = world_position;
    return;
  }
  local_position_ = glm::vec3(glm::inverse(parent_->world_matrix()) * glm::vec4(world_position, 1.0f));
}

static glm::vec3 euler_from_quat(const glm::quat& q) {
  // Inverse of R = Ry * Rx * Rz, returning degrees in [0, 360).
  glm::mat3 m = glm::mat3_cast(q);
  float x, y, z;
  glm::extractEulerAngleYXZ(glm::mat4(m), y, x, z);
  glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // fmod keeps the sign, so -90 becomes 270 through the next step. Values a hair under a full
    // turn snap to 0, so a rounding error of -0.0001 does not read as 359.9999.
    e[i] = std::fmod(e[i], 360.0f);
    if (e[i] < 0) e[i] += 360.0f;
    if (e[i] >= 359.9995f) e[i] = 0.0f;
  }
  return e;
}

glm::vec3 Object::euler() const {
  // A root answers its stored angles untouched, so 450 stays 450, while a child's come back within
  // [0, 360).
  if (!parent_) return local_euler_;
  return euler_from_quat(rotation());
}

void Object::set_euler(const glm::vec3& world_euler) {
  if (!parent_) {
    local_euler_ = world_euler;
    return;
  }
  const glm::vec3 r = glm::radians(world_euler);
  glm::quat target = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                     glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // World rotation is parent times local, so the parent's inverse goes on the left. The axis order
  // of the target must match local_rotation().
  local_euler_ = euler_from_quat(glm::inverse(parent_->rotation()) * target);
}

void Object::attach(std::unique_ptr<Component> component) {
  // The owner is set and the component listed before the world hears of it, so both are in place
  // during that call. The reference survives the move, since only the pointer changes hands.
  component->object_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  world_->on_component_attached(c);
}

bool Object::send_message(std::string_view operation) {
  bool answered = false;
  // By index: a receiver may add components while it runs.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // An answer does not end the loop: later components get the message too, including ones added
    // meanwhile, but not those being destroyed.
    if (!c->destroying_ && c->receive_message(operation)) answered = true;
  }
  return answered;
}

}  // namespace engine
