#include "platform/ui/layout_bindings.h"

#include "platform/core/object.h"
#include "platform/ui/canvas.h"

namespace engine {

void OnEnableCall::on_enable() {
  if (call) call();
}

void Covers::show(bool shown) {
  for (auto& o : covered) {
    if (Object* object = o.get()) object->set_active(shown);
  }
}

void CloseUpAround::start() {
  for (const auto& child : object().children()) placed_.emplace_back(child.get(), child->local_position().y);
  base_y_ = object().local_position().y;
  if (auto* rect = object().get_component<UiRect>()) base_height_ = rect->size.y;
}

void CloseUpAround::update() {
  const Object* o = offer.get();
  const float gap = o && !o->active_self() ? pitch : 0.0f;
  if (gap == gap_) return;
  gap_ = gap;
  const float offer_y = o ? o->local_position().y : 0.0f;
  Object& body = object();
  body.set_local_position({body.local_position().x, base_y_ + gap * 0.5f, 0.0f});
  if (auto* rect = body.get_component<UiRect>()) rect->size.y = base_height_ - gap;
  // The body's centre moved up by half the gap: what stood above the element keeps its place on
  // screen, what stood below it comes up by the whole gap.
  for (auto& [ref, y] : placed_) {
    Object* child = ref.get();
    if (!child || child == o) continue;
    const glm::vec3 p = child->local_position();
    child->set_local_position({p.x, y < offer_y ? y + gap * 0.5f : y - gap * 0.5f, p.z});
  }
}

}  // namespace engine
