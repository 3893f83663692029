// The game's entry point: the command line, the data folder, then the app's frame loop.
#include <fcntl.h>

#include <csignal>
#include <cstdio>

#include "app/app.h"
#include "app/data_dir.h"
#include "app/options.h"
#include "state/GlobalValues.h"

namespace {

void on_signal(int) { App::request_stop(); }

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
  if (opt.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (opt.scene == "Main" && !GlobalValues::IsInCatalog(*opt.category, *opt.model)) {
    if (*opt.category < 0 || *opt.category >= GlobalValues::kCategoryCount) {
      std::fprintf(stderr, "poptoy: there is no category %d (the categories are 0 to %d)\n", *opt.category,
                   GlobalValues::kCategoryCount - 1);
    } else {
      std::fprintf(stderr, "poptoy: category %d (\"%s\") has models 0 to %d, not %d\n", *opt.category,
                   GlobalValues::categories[*opt.category].c_str(), GlobalValues::totalModels[*opt.category] - 1,
                   *opt.model);
    }
    return 2;
  }

  if (opt.ready_fd >= 0 && fcntl(opt.ready_fd, F_GETFD) == -1) {
    std::fprintf(stderr, "poptoy: --ready-fd %d is not an open file descriptor\n", opt.ready_fd);
    return 2;
  }

  std::filesystem::path data_dir =
      !opt.data_dir.empty() ? std::filesystem::path(opt.data_dir) : opt.drive ? FreshTemporaryDataDir() : DefaultDataDir();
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

  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
#ifdef __EMSCRIPTEN__
  // In the page main() returns once the browser has the frame loop; the game lives on.
  App* app = new App(opt, data_dir);
  if (!app->start()) return 1;
  return app->run();
#else
  App app(opt, data_dir);
  if (!app.start()) return 1;
  return app.run();
#endif
}
