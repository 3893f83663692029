// The particles of a frame: every live particle of the frame's particle effects as one instanced
// draw of camera-facing quads, blended over the meshes.
//
//   engine::ParticlePass particles;
//   particles.init();
//   particles.build(systems);                           // when the frame is prepared
//   particles.draw(programs.particle(), view, view_proj, stats);
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class ParticleSystem;
struct ParticleProgram;
struct RenderStats;

class ParticlePass {
 public:
  ParticlePass() = default;
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  void init();
  // Gathers the particles of `systems`: position, size and color of each.
  void build(const std::vector<const ParticleSystem*>& systems);
  void clear() { data_.clear(); }
  bool empty() const { return data_.empty(); }
  // What build() gathered, the frame's fingerprint reads it.
  const std::vector<float>& data() const { return data_; }
  // Draws them with blending on and depth writes off; the depth test is the caller's.
  void draw(const ParticleProgram& program, const glm::mat4& view, const glm::mat4& view_proj, RenderStats& stats);
  // One particle of no size drawn as draw() draws, so that a driver building its shader
  // variants at the first draw of each state builds this one now (see GlesRenderer::warm_up).
  void warm_up(const ParticleProgram& program);

 private:
  unsigned vao_ = 0;
  unsigned quad_ = 0;
  unsigned buffer_ = 0;
  std::vector<float> data_;
};

}  // namespace engine
