// The ad objects of the layout: the template of the persistent ad object, and the object that
// creates it from the scene that starts the game.
#pragma once

namespace engine {
class World;
}

// The template "Ads": the object "Ads" with the facade Ads_Script and the client
// GoogleMobileAdsDemoScript, the facade's `ads` pointing at the client.
void RegisterAdsTemplate(engine::World& world);
// The scene object "AdsStarter" with the Ads component, for the builder of the scene that
// starts the game (and the direct start of the play scene).
void AddAdsObject(engine::World& world);
