/*
 * Spawns particles in a cone around the object's up axis and steps them through time. update()
 * feeds the world's time step to simulate(), which ages and moves the live particles before it
 * emits new ones. Positions are in world space, so particles already out do not follow the object.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace engine {

void ParticleSystem::awake() {
  if (play_on_awake) play();
}

void ParticleSystem::update() { simulate(world().time().delta()); }

void ParticleSystem::play() {
  emitting_ = true;
  elapsed_ = 0.0f;
  emit_debt_ = 0.0f;
  emit(burst_count);
}

// Live particles stay and run out their lifetimes in simulate().
void ParticleSystem::stop() { emitting_ = false; }

void ParticleSystem::emit(int count) {
  if (count <= 0) return;
  Random& rng = world().random();
  const glm::mat4 m = object().world_matrix();
  const glm::vec3 origin(m[3]);
  // An object scaled to nothing has no up axis to normalize, so world up stands in.
  const glm::vec3 up = glm::length(glm::vec3(m[1])) > 0 ? glm::normalize(glm::vec3(m[1])) : glm::vec3(0, 1, 0);
  // Two axes across the cone.
  const glm::vec3 helper = std::abs(up.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  // The helper is never nearly parallel to up, which keeps this cross product away from zero
  // length.
  const glm::vec3 side = glm::normalize(glm::cross(up, helper));
  const glm::vec3 other = glm::cross(up, side);
  const float cos_spread = std::cos(glm::radians(std::clamp(spread_degrees, 0.0f, 180.0f)));
  // With 95 live particles and a maximum of 100, a request for 10 emits 5 and drops the rest.
  const int room = std::max(0, max_particles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) {
    // Uniform over the spherical cap of the cone.
    const float cos_t = 1.0f - rng.value() * (1.0f - cos_spread);
    const float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
    const float phi = rng.value() * glm::two_pi<float>();
    const glm::vec3 dir = up * cos_t + (side * std::cos(phi) + other * std::sin(phi)) * sin_t;
    Particle p;
    p.position = origin;
    p.velocity = dir * rng.range(speed_min, speed_max);
    p.color = start_colors.empty()
                  ? glm::vec4(1.0f)
                  : start_colors[static_cast<size_t>(rng.range(0, static_cast<int>(start_colors.size())))];
    p.size = rng.range(size_min, size_max);
    p.age = 0.0f;
    p.lifetime = std::max(0.01f, rng.range(lifetime_min, lifetime_max));
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0.0f) return;
  // Age and move the live particles; dead ones are swapped out without reallocating.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes this slot and i stays put, so it is stepped too; order is not
      // kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!emitting_) return;
  elapsed_ += dt;
  if (emission_rate > 0.0f) {
    // Only the part of this step that falls inside the duration emits.
    const float emitting_time = std::min(elapsed_, duration) - std::min(std::max(0.0f, elapsed_ - dt), duration);
    // The fraction carries over: at 50 a second and steps of 0.05, 2.5 emits 2 and keeps 0.5, then
    // the next step reaches 3.0 and emits 3.
    emit_debt_ += emission_rate * std::max(0.0f, emitting_time);
    const int n = static_cast<int>(emit_debt_);
    emit_debt_ -= static_cast<float>(n);
    emit(n);
  }
  if (elapsed_ >= duration) {
    if (loop) {
      elapsed_ = 0.0f;
      emit(burst_count);
    } else {
      emitting_ = false;
    }
  }
}

}  // namespace engine
