#include "app/data_dir.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace {

// The game's folder under $<xdg_variable>, else under ~/<home_default>, else in the temporary
// folder under `temporary_name`.
std::filesystem::path UserDir(const char* xdg_variable, const char* home_default, const char* temporary_name) {
  if (const char* xdg = std::getenv(xdg_variable); xdg && *xdg) {
    return std::filesystem::path(xdg) / "Wendlemoor" / "Poptoy";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / home_default / "Wendlemoor" / "Poptoy";
  }
  return std::filesystem::temp_directory_path() / "Wendlemoor" / temporary_name;
}

}  // namespace

std::filesystem::path DefaultDataDir() { return UserDir("XDG_DATA_HOME", ".local/share", "Poptoy"); }

std::filesystem::path DefaultCacheDir() { return UserDir("XDG_CACHE_HOME", ".cache", "Poptoy-cache"); }

std::filesystem::path FreshTemporaryDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "poptoy-drive-XXXXXX").string();
  if (char* made = mkdtemp(pattern.data())) return made;
  return {};
}

std::string PrepareDataDir(const std::filesystem::path& dir) {
  if (dir.empty()) return "no data folder could be made";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create the data folder " + dir.string() + ": " + ec.message();
  if (!std::filesystem::is_directory(dir, ec)) return dir.string() + " is not a folder";
  return {};
}
