#include "app/data_dir.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "Wendlemoor" / "Poptoy";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "Wendlemoor" / "Poptoy";
  }
  return std::filesystem::temp_directory_path() / "Wendlemoor" / "Poptoy";
}

std::filesystem::path DefaultCacheDir() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "Wendlemoor" / "Poptoy";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".cache" / "Wendlemoor" / "Poptoy";
  }
  return std::filesystem::temp_directory_path() / "Wendlemoor" / "Poptoy-cache";
}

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
