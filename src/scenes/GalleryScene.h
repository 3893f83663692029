// The builder of the gallery scene "Gallery".
#pragma once

namespace engine {
class World;
}

void BuildGallery(engine::World& world);
