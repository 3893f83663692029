// Every key of the preference store, in one place. Keys built from numbers use plain decimal
// text: c is a category index, k a model index in its category, t a cross-promotion tile.
#pragma once

#include <string>

namespace PrefKeys {

// Coins.
inline constexpr const char* coinsValue = "coinsValue";  // int, default 200
// Ads removed (written by the remove-ads button) and the second, separate remove-ads flag.
inline constexpr const char* RemoveAds = "RemoveAds";  // int, default 0
inline constexpr const char* removeAds = "removeAds";  // int, default 0
// Switches.
inline constexpr const char* IsMusicOn = "IsMusicOn";          // int, default 0
inline constexpr const char* IsSoundOn = "IsSoundOn";          // int, default 1
inline constexpr const char* IsVibrationOn = "IsVibrationOn";  // int, default 0
// Rating.
inline constexpr const char* remindLater = "remindLater";  // int, default 0
inline constexpr const char* gpcount = "gpcount";          // int, default 0
inline constexpr const char* israted1 = "israted1";        // int, default 0
// Version marker of the home screen.
inline constexpr const char* GameVersion = "GameVersion";  // text, default "1.0"
// Coin shop.
inline constexpr const char* downloadOfferIdentifier = "downloadOfferIdentifier";  // int, default 1
inline constexpr const char* downloadTime = "downloadTime";                        // date text
inline constexpr const char* InviteTime = "InviteTime";                            // date text, default now - 2 days
inline constexpr const char* facebookInviteTime = "facebookInviteTime";            // date text, default now - 2 days
// Daily rewards and the wheel.
inline constexpr const char* RewardDay = "RewardDay";            // int, default 0, 0..6
inline constexpr const char* NextRewardDay = "NextRewardDay";    // date text, default today - 1 day
inline constexpr const char* lastRewardTime = "lastRewardTime";  // date text, default now - 2 days
inline constexpr const char* lastSpinTime = "lastSpinTime";      // date text, default now - 2 days
// "Last pop loses": the play mode chosen (0 alone, 1 with a friend, 2 easy, 3 hard against Poptoy).
inline constexpr const char* PlayMode = "PlayMode";  // int, default 0

// Model k of category c is new (presence only).
inline std::string NewModel(int c, int k) { return "NewModel-" + std::to_string(c) + "-" + std::to_string(k); }
// Model k of category c is unlocked (int, default 0).
inline std::string Unlocked(int c, int k) { return "U" + std::to_string(c) + "-" + std::to_string(k); }
// A saved painting picture of model k of category c exists (float, default 0).
inline std::string Painting(int c, int k) { return "P" + std::to_string(c) + "-" + std::to_string(k); }
// Matches won against Poptoy on "Hard" on model k of category c (int, default 0).
inline std::string HardWins(int c, int k) { return "HardWins-" + std::to_string(c) + "-" + std::to_string(k); }
// Cross-promotion list position shown by tile t (int, default t).
inline std::string AdsTile(int t) { return "Ads" + std::to_string(t); }

}  // namespace PrefKeys
