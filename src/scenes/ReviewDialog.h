// The store's review dialog as the desktop shows it: it appears over the game while a review
// flow is launched and reports back when the player closes it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Object;
class World;
}  // namespace engine

class ReviewDialog : public engine::Component {
 public:
  engine::Ref<engine::Object> dialog;
  void Close();

 protected:
  void update() override;
};

namespace ui {
// Adds the dialog (hidden) to `canvas`.
void BuildReviewDialog(engine::World& world, engine::Object& canvas);
}  // namespace ui
