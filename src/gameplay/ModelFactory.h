// The instance of a catalog model for the play scene: the model asset's tree as the root object
// "Model", its ColorList from the asset's colors, and a bubble component on every bubble
// (Pop on the flat toys of categories 0-3, PopRotate on the toys of 4-6 that turn over).
#pragma once

#include <functional>

namespace engine {
class Object;
class World;
}  // namespace engine

// Where the model trees come from, a service of every world: the catalog's assets while `build`
// is empty, else its trees (a model file, tests, tools), in the asset's layout, before the steps
// below turn them into the play scene's instance.
struct ModelSource {
  std::function<engine::Object*(engine::World&, int category, int model)> build;
};

// nullptr (with a log line) when the asset cannot be found or read. Called inside a build
// scope, the bubbles wake when that scope closes.
engine::Object* InstantiateModel(engine::World& world, int category, int model);
