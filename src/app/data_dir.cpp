#include "app/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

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

std::string ClaimDataDir(const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / "poptoy.lock";
  // Kept open for the life of the process: closing it would let go of the lock.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return {};
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    char buf[32] = {};
    std::string holder;
    if (pread(fd, buf, sizeof buf - 1, 0) > 0) holder = std::string(buf).substr(0, std::string(buf).find('\n'));
    close(fd);
    if (error != EWOULDBLOCK) return {};
    return "another copy of the game" + (holder.empty() ? std::string() : " (process " + holder + ")") +
           " is using the data folder " + dir.string() + "; close it first, or start this one with another --data-dir";
  }
  // The number is only for the message a second copy gives; the lock holds without it.
  const std::string pid = std::to_string(getpid()) + "\n";
  const bool noted = ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  (void)noted;
  return {};
}
