#include "platform/services/links.h"

#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>

#include "platform/core/log.h"

extern char** environ;

namespace engine {
namespace {

// Only schemes a browser can show; anything else (market://, fb://) is the phone's business.
bool desktop_can_open(std::string_view url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

void Links::open(std::string_view url) {
  opened_.add(std::string(url));
  log_.debug("links: open " + std::string(url));
  if (!launch_ || !desktop_can_open(url)) return;
  if (opener_) {
    if (!opener_(std::string(url))) log_.error("links: the platform did not open " + std::string(url));
    return;
  }
  // The URL goes to xdg-open as one argument: no shell ever reads it.
  std::string arg(url);
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    log_.error("links: cannot start xdg-open for " + arg);
    return;
  }
  // Reap it in the background; it returns at once after handing over to the browser.
  int status = 0;
  waitpid(pid, &status, WNOHANG);
}

bool DeviceProfile::is_installed(std::string_view package) const {
  return std::find(installed_.begin(), installed_.end(), package) != installed_.end();
}

}  // namespace engine
