// The running game: the world, every platform service it offers to the game code, the backend
// that shows it, and the drive interface when automation runs it.
//
//   App app(options, data_dir);
//   if (!app.start()) return 1;   // the reason is on standard error
//   return app.run();             // until the window closes, `quit` or a signal
//
// Services (app/services.h) live as long as the App and are provided to the world before the
// first scene loads, so components find them in awake(). The world's objects are destroyed
// first: components that still hold voices or services let go of them while those exist.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/services.h"
#include "platform/core/world.h"
#include "platform/ui/ad_view.h"
#include "platform/ui/share_sheet_view.h"

namespace engine {
class Drive;
namespace sdl {
class SdlBackend;
}
namespace web {
class BrowserServices;
class WebBackend;
}  // namespace web
}  // namespace engine

// What shows the game: a desktop window (or offscreen surface), or the page's canvas.
#ifdef __EMSCRIPTEN__
using WindowBackend = engine::web::WebBackend;
#else
using WindowBackend = engine::sdl::SdlBackend;
#endif

class App {
 public:
  App(Options options, std::filesystem::path data_dir);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Starts opening the backend and loads the first scene; false with a message on standard
  // error. Only a drive run knows here that the window opened; a player's run learns it from
  // its first frame.
  bool start();
  // The frame loop, or the drive loop; answers the process's exit code.
  int run();
  // Asks the loop to end after the current frame (signal handlers, tests); safe in a signal
  // handler. The drive's wait for its next line ends too.
  static void request_stop();
  static bool stop_requested();
  // Makes what request_stop() needs in a signal handler; call once before any signal may come.
  static void prepare_stop();

  // One frame: input, the world's loop, the services' per-frame work, drawing.
  void frame(int64_t delta_ns);

  engine::World& world() { return *world_; }
  // The window or offscreen backend; nullptr in a headless run.
  WindowBackend* sdl() { return sdl_.get(); }

 private:
  void make_share_sheet_view();
  void wire_drive(engine::Drive& drive);
  void make_ad_view();
  // Tells whoever waits for the first frame (--ready-fd) that it is on screen.
  void signal_ready();
  // Hands the pages the last scene freed back to the system, once after each scene change.
  void trim_after_scene_change();
  bool use_model_file();
  void report_no_window() const;
  std::string screenshot(const std::filesystem::path& file);

  Options options_;
  std::filesystem::path data_dir_;
  int64_t step_ns_;
  int64_t trim_at_frame_ = -1;
  // The first frame has run: the pictures it did not show may decode (Resources::hold_prefetch).
  bool first_frame_done_ = false;

  // The world is made first and goes last: the services log into it. The services empty it of
  // objects before they go.
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<Services> services_;
#ifdef __EMSCRIPTEN__
  std::unique_ptr<engine::web::BrowserServices> browser_;
#endif
  engine::Ref<engine::AdView> ad_view_;
  engine::Ref<engine::ShareSheetView> share_view_;
  std::unique_ptr<engine::FrameHooks> headless_;
  std::unique_ptr<WindowBackend> sdl_;
};
