// The drive commands of the local ad network: `ads fill on|off`, `ads delay SECONDS`,
// `ads fail-show on|off`, `ads finish`, `ads close` and `ads status`.
//
//   engine::add_ad_commands(drive, &network, &settings);
//
// fill, delay and fail-show change the network's settings for later loads and shows. finish
// runs the full-screen ad on screen to its end (reward earned, then closed) and close closes
// it at once without reward; both then run one frame so that the game hears of it.
#pragma once

namespace engine {

class Drive;
class LocalAdNetwork;
class Settings;

void add_ad_commands(Drive& drive, LocalAdNetwork* network, Settings* settings);

}  // namespace engine
