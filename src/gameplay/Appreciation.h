// Praise: a picture chosen at random that springs up and shrinks away at each completed side.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
struct Sprite;
class Image;
}  // namespace engine

class Appreciation : public engine::Component {
 public:
  static inline engine::Ref<Appreciation> instance;

  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  engine::Image* image = nullptr;

  void Appreciate();
  std::shared_ptr<engine::Sprite> GetSprite();
  void ScaleDown();
  void Deactive();

 protected:
  void awake() override;
};
