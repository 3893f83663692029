// A picture drawn at run time: a 10 x 10 texture of vertical stripes in the first two colors,
// sharp pixels, shown whole with its pivot at the centre; 3 seconds after it starts the stripes
// swap colors. The scene "Learning" shows it.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Image;
class Texture;
}  // namespace engine

class LearningScript : public engine::Component {
 public:
  // Where the picture is shown.
  engine::Ref<engine::Image> spriteRenderer;
  // At least two; the first two are used.
  std::vector<glm::vec4> colors;

  void reCalculations();

  const std::shared_ptr<engine::Texture>& texture() const { return tex; }

 protected:
  void start() override;

 private:
  std::shared_ptr<engine::Texture> tex;
};
