// Moves of the authoring passes that keep an object where it is in the world: its position,
// its rotation and its size, as a modelling program keeps them when an object changes parent.
#pragma once

#include <glm/glm.hpp>

namespace engine {
class Object;
}

// The scale from the object's space to the world's, per axis (rotations aside).
glm::vec3 LossyScale(const engine::Object& object);
// Makes `object` the last child of `parent` without moving it in the world.
void MoveKeepingWorld(engine::Object& object, engine::Object& parent);
