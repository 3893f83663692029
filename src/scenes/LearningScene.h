// The builder of the scene "Learning": a picture drawn by code in the middle of the screen.
#pragma once

namespace engine {
class World;
}

void BuildLearning(engine::World& world);
