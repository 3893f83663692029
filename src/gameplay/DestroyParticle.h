// Removes a one-shot particle effect's object once the effect has played.
#pragma once

#include "platform/core/component.h"

class DestroyParticle : public engine::Cloneable<DestroyParticle> {
 protected:
  void start() override;
};
