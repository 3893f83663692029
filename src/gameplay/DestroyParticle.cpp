/*
 * Schedules the object's removal after the effect's duration, or with no delay without a particle
 * system.
 */
#include "gameplay/DestroyParticle.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"

void DestroyParticle::start() {
  auto* effect = object().get_component<engine::ParticleSystem>();
  world().destroy(&object(), effect ? effect->duration : 0.0);
}
