// The game's entry point: the command line, the data folder, then the app's frame loop.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "app/data_dir.h"
#include "app/options.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/background.h"
#include "state/GlobalValues.h"

namespace {

#ifndef __EMSCRIPTEN__
// A stop signal ends the game after the frame in hand, which saves and closes the store; should
// anything hold the loop past this, the alarm's default action ends the process (every answered
// write is on disk by then). A second signal ends it at once.
constexpr unsigned kSecondsToEnd = 5;

void on_signal(int signal) {
  static volatile sig_atomic_t seen = 0;
  if (seen) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  seen = 1;
  App::request_stop();
  alarm(kSecondsToEnd);
}

void catch_stop_signals() {
  App::prepare_stop();
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int play(const Options& opt, const std::filesystem::path& data_dir) {
  App app(opt, data_dir);
  if (!app.start()) return 1;
  return app.run();
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = ParseOptions(args, error);
  if (!parsed) {
    std::fprintf(stderr, "poptoy: %s\n", error.c_str());
    return 2;
  }
  Options opt = *parsed;
  // POPTOY_THREADS=0 runs the background work in the frame loop, as the browser build does.
  if (const char* threads = std::getenv("POPTOY_THREADS"); threads && std::strcmp(threads, "0") == 0) {
    engine::set_threads_enabled(false);
  }
  if (opt.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (opt.scene == "Main" && !GlobalValues::IsInCatalog(*opt.category, *opt.model)) {
    std::fprintf(stderr, "poptoy: category %d (\"%s\") has models 0 to %d, not %d\n", *opt.category,
                 GlobalValues::categories[*opt.category].c_str(), GlobalValues::totalModels[*opt.category] - 1,
                 *opt.model);
    return 2;
  }

  if (opt.ready_fd >= 0 && fcntl(opt.ready_fd, F_GETFD) == -1) {
    std::fprintf(stderr, "poptoy: --ready-fd %d is not an open file descriptor\n", opt.ready_fd);
    return 2;
  }

  std::filesystem::path data_dir = !opt.data_dir.empty() ? std::filesystem::path(opt.data_dir)
                                   : opt.drive           ? FreshTemporaryDataDir()
                                                         : DefaultDataDir();
  if (std::string err = PrepareDataDir(data_dir); !err.empty()) {
    std::fprintf(stderr, "poptoy: %s\n", err.c_str());
    return 2;
  }
  // Two copies on one folder would each keep their own picture of the store and overwrite the
  // other's saves: the second is refused.
  if (std::string err = ClaimDataDir(data_dir); !err.empty()) {
    std::fprintf(stderr, "poptoy: %s\n", err.c_str());
    return 1;
  }

#ifdef __EMSCRIPTEN__
  // In the page main() returns once the browser has the frame loop; the game lives on.
  App* app = new App(opt, data_dir);
  if (!app->start()) return 1;
  return app->run();
#else
  // Before the backend starts its threads, which inherit how signals are handled.
  catch_stop_signals();
  const int code = play(opt, data_dir);
  // Everything that used SDL is gone with the app; what SDL keeps for itself goes now.
  engine::sdl::shut_down_sdl();
  return code;
#endif
}
