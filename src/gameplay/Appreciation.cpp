/*
 * Shows a random praise picture on the object's first child. Appreciate starts a chain in which
 * each tween's completion calls the next step: spring up, shrink after a short rest, deactivate.
 * The child is looked up again at each step, so a missing one just ends the chain.
 */
#include "gameplay/Appreciation.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

void Appreciation::awake() { instance = this; }

std::shared_ptr<engine::Sprite> Appreciation::GetSprite() {
  if (sprites.empty()) return nullptr;
  return sprites[static_cast<size_t>(world().random().range(0, static_cast<int>(sprites.size())))];
}

void Appreciation::Appreciate() {
  // With no sprites this is null, and the image is then given no picture.
  auto picture = GetSprite();
  engine::Object* holder = object().child(0);
  image = holder ? holder->get_component<engine::Image>() : nullptr;
  if (!image) return;
  image->sprite = picture;
  // Scaled to nothing before it is activated, so the holder never appears at its old size first.
  holder->set_local_scale(glm::vec3(0.0f));
  holder->set_active(true);
  world().tweens().scale(*holder, glm::vec3(1.0f),
                         {.duration = 0.5f,
                          .ease = engine::Ease::Spring,
                          .on_complete = engine::TweenCall::to<&Appreciation::ScaleDown>(this)});
}

void Appreciation::ScaleDown() {
  engine::Object* holder = object().child(0);
  if (!holder) return;
  // The praise rests for a moment before it shrinks away.
  world().tweens().scale(*holder, glm::vec3(0.25f),
                         {.duration = 0.2f,
                          .ease = engine::Ease::Linear,
                          .delay = 0.15f,
                          .on_complete = engine::TweenCall::to<&Appreciation::Deactive>(this)});
}

void Appreciation::Deactive() {
  if (engine::Object* holder = object().child(0)) holder->set_active(false);
}
