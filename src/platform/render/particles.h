// Particle effects: a burst and/or a steady emission of soft round sprites that fly out of the
// object's position in a cone around its local +Y, fall under gravity and change color and size
// over their life. Simulated on the CPU in update() with the world's random numbers, so a run is
// repeatable; drawn by the renderer as camera-facing billboards.
//
//   auto& fx = world.create_object("PSa").add_component<engine::ParticleSystem>();
//   fx.duration = 1.5f;
//   fx.burst_count = 40;
//   fx.start_colors = {{1, 0.6f, 0.8f, 1}, {0.6f, 0.8f, 1, 1}};
//   fx.play();
//   if (!fx.is_playing()) ...
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

struct Particle {
  glm::vec3 position;
  glm::vec3 velocity;
  glm::vec4 color;
  float size;
  float age;
  float lifetime;
};

class ParticleSystem : public Cloneable<ParticleSystem> {
 public:
  // Seconds of emission; the effect plays on until the last particle dies.
  float duration = 1.0f;
  bool loop = false;
  bool play_on_awake = false;
  // Particles emitted at once when the effect starts (and at each loop).
  int burst_count = 30;
  // Particles per second while the duration runs.
  float emission_rate = 0.0f;
  float lifetime_min = 0.6f;
  float lifetime_max = 1.2f;
  float speed_min = 2.0f;
  float speed_max = 4.0f;
  // Half-angle of the emission cone around local +Y, in degrees (180: every direction).
  float spread_degrees = 35.0f;
  // Acceleration in world units per second squared.
  glm::vec3 gravity{0.0f, -6.0f, 0.0f};
  // Each particle starts with one of these (picked at random) and fades toward end_color's
  // alpha and tint: color(t) = mix(start, start * end_color, t).
  std::vector<glm::vec4> start_colors{glm::vec4(1.0f)};
  glm::vec4 end_color{1.0f, 1.0f, 1.0f, 0.0f};
  // World-space diameter at birth and the factor it reaches at death.
  float size_min = 0.08f;
  float size_max = 0.16f;
  float end_size = 0.3f;
  int max_particles = 400;

  void play();
  // Ends emission; live particles finish their lives.
  void stop();
  // From play() until the duration is over (for a loop, until stop()) and no particle is left.
  bool is_playing() const { return emitting_ || !particles_.empty(); }
  bool is_emitting() const { return emitting_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // The look of a live particle at its present age.
  glm::vec4 color_of(const Particle& p) const {
    const float t = p.age / p.lifetime;
    return glm::mix(p.color, p.color * end_color, t);
  }
  float size_of(const Particle& p) const { return p.size * glm::mix(1.0f, end_size, p.age / p.lifetime); }

  // Advances the simulation by `dt` seconds (update() calls it with the frame time).
  void simulate(float dt);

 protected:
  void awake() override;
  void update() override;

 private:
  void emit(int count);

  std::vector<Particle> particles_;
  bool emitting_ = false;
  float elapsed_ = 0.0f;
  float emit_debt_ = 0.0f;
};

}  // namespace engine
