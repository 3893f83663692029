// Where the game keeps its saves.
#pragma once

#include <filesystem>
#include <string>

// The player's data folder: $XDG_DATA_HOME/Wendlemoor/Poptoy, else ~/.local/share/Wendlemoor/Poptoy
// (the usual per-user data folder on this platform).
std::filesystem::path DefaultDataDir();
// What the game may throw away and make again: $XDG_CACHE_HOME/Wendlemoor/Poptoy, else
// ~/.cache/Wendlemoor/Poptoy. Automation shares it too: nothing in it is a save.
std::filesystem::path DefaultCacheDir();
// A fresh, empty temporary folder for an automation run.
std::filesystem::path FreshTemporaryDataDir();
// Creates the folder; returns an error text, empty on success.
std::string PrepareDataDir(const std::filesystem::path& dir);
// Claims the data folder for this process until it ends (a lock file, "poptoy.lock", that the
// system releases with the process however it ends). Returns an error text naming the process
// that has it when another copy of the game is running on the same folder; empty on success,
// and also when the folder cannot hold a lock file (the store then says what it can do).
std::string ClaimDataDir(const std::filesystem::path& dir);
