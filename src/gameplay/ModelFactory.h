// The instance of a catalog model for the play scene: the model asset's tree as the root object
// "Model", its ColorList from the asset's colors, and a bubble component on every bubble
// (Pop on the flat toys of categories 0-3, PopRotate on the toys of 4-6 that turn over).
#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// nullptr (with a log line) when the asset cannot be found or read.
engine::Object* InstantiateModel(engine::World& world, int category, int model);
