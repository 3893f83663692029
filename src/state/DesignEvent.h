// The game's analytics design events. Every identifier starts with the application's product
// name and version, then says what happened: "Poptoy:1.0:ModelOpen:Animals Case:3".
//
//   SendDesignEvent(world(), ":ShopPanelOpen");
//   SendDesignEvent(world(), ":ModelCompleted:" + GlobalValues::categories[c] + ":" + std::to_string(m));
#pragma once

#include <string>
#include <string_view>

namespace engine {
struct AppInfo;
class World;
}  // namespace engine

std::string DesignEventId(const engine::AppInfo& app, std::string_view what);
// Sends DesignEventId(the world's identity, what) to the world's analytics.
void SendDesignEvent(engine::World& world, std::string_view what);
