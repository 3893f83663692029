// The command line of the game.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Options {
  enum class Backend { Window, Offscreen, Headless };
  Backend backend = Backend::Window;
  bool drive = false;
  bool help = false;
  std::string data_dir;
  std::string scene = "Home";
  std::optional<int> category;
  std::optional<int> model;
  // A model file outside the catalog, played in "Main" with the rules of `category`.
  std::string model_file;
  int width = 540;
  int height = 960;
  int msaa = 4;
  double step_seconds = 1.0 / 60.0;
  bool step_given = false;
  // A descriptor to write one byte to once the first frame is on screen; -1 for none.
  int ready_fd = -1;
};

// Parses argv; on a bad argument returns nullopt and sets `error` to a message for the player.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// The --help text; the scene names and the catalog's ranges come from their tables.
std::string UsageText();
