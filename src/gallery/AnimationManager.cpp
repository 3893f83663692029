#include "gallery/AnimationManager.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/tween/panel_pop.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

namespace {

engine::Image* FillImage(engine::Object& title, size_t i) {
  engine::Object* c = title.child(i);
  return c ? c->get_component<engine::Image>() : nullptr;
}

bool Full(const engine::Image* image) { return image && image->fill_amount >= 1.0f; }

// The image keeps what it is given within 0..1.
void Fill(engine::Image* image, float amount) {
  if (image && image->fill_amount < 1.0f) image->fill_amount = std::clamp(image->fill_amount + amount, 0.0f, 1.0f);
}

}  // namespace

void AnimationManager::imageFillAnimation() {
  engine::Object* art = title.get();
  if (!art) return;
  // The images are looked up by position every frame: the art may be rebuilt under us.
  const float step = world().time().delta() * kFillRate;
  engine::Image* first = FillImage(*art, 0);
  engine::Image* second = FillImage(*art, 1);
  engine::Image* third = FillImage(*art, 2);
  // Each step reads the fills as the steps before it left them, so the next image starts in
  // the frame the one before it is full.
  Fill(first, step);
  if (Full(first)) Fill(second, step);
  if (Full(first) && Full(second)) Fill(third, step);
  if (checkFillAmount()) iconAnimation();
}

bool AnimationManager::checkFillAmount() {
  engine::Object* art = title.get();
  if (!art || art->child_count() == 0) return false;
  for (size_t i = 0; i + 1 < art->child_count(); ++i) {
    const engine::Image* image = FillImage(*art, i);
    if (image && image->fill_amount < 1.0f) return false;
  }
  return true;
}

void AnimationManager::iconAnimation() {
  engine::Object* art = title.get();
  if (!art || art->child_count() == 0) return;
  // Asked again every frame once the title is complete; the tween service drops a request
  // identical to the one running, so the icon springs in once.
  world().tweens().scale(*art->child(art->child_count() - 1), glm::vec3(1.0f),
                         {.duration = 1.0f, .ease = engine::Ease::OutElastic});
}

void AnimationManager::panelOpenAnimation(engine::Object* panel) {
  if (!panel) return;
  engine::pop_in(world(), *panel, {.from = std::nullopt, .duration = 0.3f, .ease = engine::Ease::Spring});
}
