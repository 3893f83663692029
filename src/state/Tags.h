// The tags one screen gives an object and another finds it by: written here, below every
// screen, so that the one that finds it need not depend on the one that makes it.
#pragma once

// The played model's root (the play scene's model factory), for screens that cover or uncover it.
inline constexpr const char* kPlayedModelTag = "PlayedModel";
// The shop's root (the templates), whose first child is the panel the screens open and close.
inline constexpr const char* kShopPanelTag = "ShopPanel";
