// The builder of the play scene "Main".
#pragma once

namespace engine {
class World;
}

void BuildMain(engine::World& world);
