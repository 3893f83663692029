// Scene objects: a name, a tag, an active flag, ordered children, a transform and components.
// Parents own their children and objects own their components.
//
//   engine::Object& panel = world.create_object("ratingPanel");
//   engine::Object& body = panel.create_child("Body");
//   body.set_local_scale(glm::vec3(0.5f));
//   auto& img = body.add_component<engine::Image>();
//   engine::Object* stars = world.find_path("Canvas/ratingPanel/starPanel");
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class World;

class Object : public Tracked {
 public:
  Object(World& world, std::string name);
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  World& world() const { return *world_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }

  // An ornament that moves by itself (a spinning star, bubbles circling each other), with all
  // below it: while nothing but ornaments changes, a window may draw them at a lower frame rate.
  void set_decoration(bool decoration) { decoration_ = decoration; }
  bool decoration() const { return decoration_; }

  bool active_self() const { return active_; }
  bool active_in_hierarchy() const;
  // Switching on wakes and enables the components that now run; switching off disables them.
  void set_active(bool active);

  // Hierarchy.
  Object* parent() const { return parent_; }
  size_t child_count() const { return children_.size(); }
  Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  size_t sibling_index() const;
  Object& create_child(std::string name);
  // Moves this object under `new_parent` (nullptr: a root), last among its children. With
  // keep_world the world position stays where it is.
  void set_parent(Object* new_parent, bool keep_world = false);
  // Direct child by name; "name#k" picks the k-th of several with that name.
  Object* find_child(std::string_view name) const;
  // Descendant by a path of child names joined by '/', each part as in find_child.
  Object* find_path(std::string_view path) const;
  // The path from the root that World::find_path resolves back to this very object: a name
  // that siblings share (or that itself ends in "#digits") carries its "#k".
  std::string path() const;

  // Transform. Rotation is read and written as Euler angles in degrees, applied about z, then x,
  // then y (the usual convention of phone engines).
  const glm::vec3& local_position() const { return local_position_; }
  void set_local_position(const glm::vec3& p) { local_position_ = p; }
  const glm::vec3& local_euler() const { return local_euler_; }
  void set_local_euler(const glm::vec3& e) { local_euler_ = e; }
  const glm::vec3& local_scale() const { return local_scale_; }
  void set_local_scale(const glm::vec3& s) { local_scale_ = s; }
  glm::vec3 position() const;
  void set_position(const glm::vec3& world_position);
  // World Euler angles (equal to the local ones on a root).
  glm::vec3 euler() const;
  void set_euler(const glm::vec3& world_euler);
  glm::quat local_rotation() const;
  glm::quat rotation() const;
  glm::mat4 local_matrix() const;
  glm::mat4 world_matrix() const;

  // Components.
  template <class T, class... A>
  T& add_component(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  void add_component_copy(std::unique_ptr<Component> component) { attach(std::move(component)); }
  template <class T>
  T* get_component() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    }
    return nullptr;
  }
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (const auto& child : children_) {
      if (T* t = child->get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy()) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    }
    for (const auto& child : children_) child->get_components_in_children<T>(out, include_inactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // A message by operation name to every component of this object; false when none answers it.
  bool send_message(std::string_view operation);

  // True from the end of the frame in which destroy was asked until the object is gone.
  bool destroying() const { return destroying_; }
  bool destroy_requested() const { return destroy_requested_; }

  // Per-object slots of the tween service: the running scale, move and rotate tween, if any.
  uint32_t tween_slot[3] = {0, 0, 0};

 private:
  friend class World;

  void attach(std::unique_ptr<Component> component);
  std::unique_ptr<Object> release_child(Object* child);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool destroying_ = false;
  bool destroy_requested_ = false;
  bool persistent_ = false;
  bool decoration_ = false;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  glm::vec3 local_position_{0.0f};
  glm::vec3 local_euler_{0.0f};
  glm::vec3 local_scale_{1.0f};
};

}  // namespace engine
