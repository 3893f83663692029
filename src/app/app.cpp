#include "app/app.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>

#include "app/data_dir.h"
#include "app/identity.h"
#include "app/inspectors.h"
#include "game_fonts.h"
#include "home/RunSetup.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_audio_device.h"
#include "platform/backend/sdl/sdl_backend.h"
#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser_services.h"
#include "platform/backend/web/page_hooks.h"
#include "platform/backend/web/web_backend.h"
#endif
#include "platform/drive/ad_commands.h"
#include "platform/drive/drive.h"
#include "platform/drive/service_commands.h"
#include "platform/drive/share_commands.h"
#include "platform/render/model_loader.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/share_sheet_view.h"
#include "scenes/AdsObjects.h"
#include "scenes/Scenes.h"
#include "state/CrossPromotion.h"
#include "state/GlobalValues.h"

namespace {

std::atomic<bool> g_stop{false};
// Written once a stop is requested, so that a wait for input ends with it.
int g_stop_pipe[2] = {-1, -1};

// Standard input's lines as they come, without blocking past a stop request: the wait polls
// standard input and the stop pipe together.
class InputLines {
 public:
  bool next(std::string& line) {
    for (;;) {
      if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
        line.assign(buffer_, 0, end);
        buffer_.erase(0, end + 1);
        return true;
      }
      if (ended_) {
        if (buffer_.empty()) return false;
        line = std::move(buffer_);
        buffer_.clear();
        return true;
      }
      if (g_stop) return false;
      pollfd fds[2] = {{0, POLLIN, 0}, {g_stop_pipe[0], POLLIN, 0}};
      const int ready = poll(fds, g_stop_pipe[0] >= 0 ? 2 : 1, -1);
      if (ready < 0) {
        if (errno == EINTR) continue;
        ended_ = true;
        continue;
      }
      if (fds[1].revents != 0) return false;
      if (fds[0].revents == 0) continue;
      char chunk[4096];
      const ssize_t n = read(0, chunk, sizeof chunk);
      if (n > 0) {
        buffer_.append(chunk, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ended_ = true;
      }
    }
  }

 private:
  std::string buffer_;
  bool ended_ = false;
};

// A full-screen canvas drawn in `sort_order` among the others, kept across scene loads.
engine::Object& KeptCanvas(engine::World& w, const char* name, int sort_order) {
  engine::Object& canvas = w.create_object(name);
  canvas.add_component<engine::Canvas>().sort_order = sort_order;
  canvas.add_component<engine::UiRect>(engine::kCanvasReference);
  w.dont_destroy_on_load(&canvas);
  return canvas;
}

}  // namespace

void App::prepare_stop() {
  if (g_stop_pipe[0] >= 0) return;
  if (pipe(g_stop_pipe) != 0) {
    g_stop_pipe[0] = g_stop_pipe[1] = -1;
    return;
  }
  for (int fd : g_stop_pipe) fcntl(fd, F_SETFD, FD_CLOEXEC);
  fcntl(g_stop_pipe[1], F_SETFL, O_NONBLOCK);
}

void App::request_stop() {
  g_stop = true;
  if (g_stop_pipe[1] >= 0) {
    const char byte = 1;
    // A full pipe already wakes whoever waits.
    [[maybe_unused]] const ssize_t n = write(g_stop_pipe[1], &byte, 1);
  }
}

bool App::stop_requested() { return g_stop; }

App::App(Options options, std::filesystem::path data_dir)
    : options_(std::move(options)),
      data_dir_(std::move(data_dir)),
      step_ns_(engine::Time::to_nanos(options_.step_seconds)),
      world_(std::make_unique<engine::World>()) {}

App::~App() {
  // Objects first, while every service they may reach in their last calls is still there; then
  // the world forgets the services before they go.
  if (!world_) return;
  world_->set_hooks(nullptr);
  services_.reset();
}

void App::make_share_sheet_view() {
  // The system's sheet: its own canvas above every other, the ads' included, kept across
  // scene loads.
  engine::Object& canvas = KeptCanvas(*world_, "ShareSheet", 2000);
  share_view_ = &canvas.add_component<engine::ShareSheetView>();
}

void App::make_ad_view() {
  // The ads' canvas is above every screen's; only the share sheet stands over it.
  engine::Object& canvas = KeptCanvas(*world_, "AdCanvas", 1000);
  auto& view = canvas.add_component<engine::AdView>();
  view.attach(&services_->ads());
  ad_view_ = &view;
  // The back key goes to the top-most layer that is open: the share sheet, then a full-screen
  // ad; the screen beneath sees it only when neither takes it.
  services_->input().set_back_handler([this] {
    if (engine::ShareSheetView* s = share_view_.get(); s && s->back_key()) return true;
    engine::AdView* v = ad_view_.get();
    return v && v->back_key();
  });
}

bool App::start() {
  engine::World& w = *world_;
  if (options_.drive || options_.backend == Options::Backend::Headless) {
    // Deterministic runs: the wall clock follows game time and the random numbers a fixed seed.
    w.set_clock(std::make_unique<engine::GameClock>(w.time(), engine::DateTime::system_now()));
    w.random().seed(1);
  } else {
    w.random().seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  }
  w.log().debug("data folder: " + data_dir_.string());

  auto input = std::make_unique<engine::InputSystem>(
      w, glm::vec2(static_cast<float>(options_.width), static_cast<float>(options_.height)));
  if (options_.backend != Options::Backend::Headless) {
    // The window and its context take most of a start: they are made on a thread of their own
    // while the services and the first scene are set up here.
    sdl_ = std::make_unique<WindowBackend>(w, *input);
    engine::sdl::SdlOptions o;
    o.title = GameInfo().product_name;
    o.fonts = GameFonts();
    o.offscreen = options_.backend == Options::Backend::Offscreen;
    o.width = options_.width;
    o.height = options_.height;
    o.msaa = options_.msaa;
    // Linked shader programs kept between starts (they take most of a software renderer's start).
    o.program_cache = DefaultCacheDir() / "programs";
    // Drive runs step as fast as commands come; a player's window waits for the display.
    o.vsync = !options_.drive;
    sdl_->open_in_background(o);
  }

  ServiceOptions so = GameServiceOptions();
  so.data_dir = data_dir_;
  so.keep_records = options_.drive;
  // Only a player's own window hands links to the desktop; automation records them.
  so.launch_links = options_.backend == Options::Backend::Window && !options_.drive;
  so.rumble = options_.backend == Options::Backend::Window;
  // Nothing draws a headless run's pictures: decoding them would only fill its memory.
  so.prefetch_pictures = options_.backend != Options::Backend::Headless;
  so.ads_in_game_time = options_.drive || options_.backend == Options::Backend::Headless;
  // Automation saves pictures inside the data folder, never among the player's own.
  if (options_.drive) so.pictures_dir = data_dir_ / "Pictures";
  so.input = std::move(input);
  if (sdl_) {
    // The mixer opens on the sound device's own thread once the first frame is out (opening it
    // next to the driver's first shader compiles slowed that frame by a third); the music
    // starts when it is ready.
    so.audio = engine::sdl::SdlAudioDevice::open_in_background(w.log(), sdl_->first_frame_shown());
  }
#ifdef __EMSCRIPTEN__
  // The page's services in place of the desktop's: requests through fetch, and the browser's
  // own share sheet in front of the game's (automation keeps the game's own, which `share
  // reply` answers).
  browser_ = std::make_unique<engine::web::BrowserServices>(w.log());
  so.web = std::make_unique<engine::web::FetchWebClient>();
  if (!options_.drive) {
    so.share_over_local = [this](engine::LocalShareSheet& local) {
      return std::make_unique<engine::DeviceShareSheet>(local, world_->log(), browser_->system_share());
    };
  }
#endif
  services_ = std::make_unique<Services>(w, std::move(so));
#ifdef __EMSCRIPTEN__
  browser_->attach(services_->links(), services_->haptics(), *services_->local_share(), services_->review());
  // The connectivity probe asks the page's own host: a page may not read other sites' answers.
  engine::Settings& settings = services_->settings();
  if (!settings.has("probe.url")) settings.set("probe.url", engine::web::page_address("manifest.webmanifest"));
#endif
  services_->capture().set_writer([this](const std::filesystem::path& file) { return screenshot(file); });
  // Two seconds after each scene change, see trim_after_scene_change().
  w.scene_loaded.add([this](const std::string&) { trim_at_frame_ = world_->time().frame() + 120; });

  if (!sdl_) {
    headless_ = std::make_unique<engine::headless::HeadlessBackend>(services_->input());
    w.set_hooks(headless_.get());
  } else {
    w.set_hooks(sdl_.get());
    // Automation wants to hear at once whether there is a picture; a player's start waits for
    // the window only when it first draws (run() tells the player if there is none).
    if (options_.drive && !sdl_->wait_open()) {
      report_no_window();
      return false;
    }
  }

#ifndef __EMSCRIPTEN__
  // (A page's clipboard is the browser's, given above.)
  if (sdl_ && options_.backend == Options::Backend::Window) {
    services_->local_share()->set_clipboard([this](const std::string& text) { return sdl_->set_clipboard_text(text); });
  }
#endif
  make_share_sheet_view();
  make_ad_view();
  AddSaveNotice(w);

  RegisterScenes(w);
  if (options_.scene == "Main") {
    // A direct start into play: the same one-time set-up as the home screen's, and the
    // cross-promotion list it builds (the shop's download offer reads it), then the toy.
    GlobalValues::currentCategory = *options_.category;
    GlobalValues::currentModel = *options_.model;
    GlobalValues::appUrls.emplace();
    CrossPromotion::adsInitlization();
    SetUpRun(w);
  }
  if (!options_.model_file.empty() && !use_model_file()) return false;
  if (!w.has_scene(options_.scene)) {
    std::fprintf(stderr, "poptoy: there is no scene \"%s\"\n", options_.scene.c_str());
    return false;
  }
  // The first screen's pictures are decoded as its first frame draws them; the others (its
  // panels' and dialogs') once that frame is out.
  if (sdl_) services_->resources().hold_prefetch();
  w.load_scene_now(options_.scene);
  // The ad object's starter belongs to the scene, as the home screen's does: it makes the ad
  // object in the first frame, so that nothing runs before a drive's first command.
  if (options_.scene == "Main") AddAdsObject(w);
  return true;
}

bool App::use_model_file() {
  engine::World& w = *world_;
  // Read once now so that a file the game cannot play is refused at the start; the scene load
  // below clears this first copy away.
  if (!engine::load_model(w, options_.model_file, nullptr)) {
    std::fprintf(stderr, "poptoy: cannot play the model file \"%s\" (see the log above)\n",
                 options_.model_file.c_str());
    return false;
  }
  services_->models().build = [file = options_.model_file](engine::World& world, int, int) {
    return engine::load_model(world, file, nullptr);
  };
  return true;
}

void App::report_no_window() const {
  std::fprintf(stderr, "poptoy: cannot open the %s (see the log above); try --headless\n",
               options_.backend == Options::Backend::Offscreen ? "offscreen renderer" : "window");
}

void App::frame(int64_t delta_ns) {
#ifdef __EMSCRIPTEN__
  const auto start = std::chrono::steady_clock::now();
#endif
  world_->frame(delta_ns);
  trim_after_scene_change();
  if (options_.ready_fd >= 0) signal_ready();
  if (!first_frame_done_) {
    first_frame_done_ = true;
    services_->resources().release_prefetch();
  }
#ifdef __EMSCRIPTEN__
  engine::web::note_frame(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
#endif
}

void App::trim_after_scene_change() {
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
  // A scene change frees the last scene's objects, pictures and buffers, but the allocator
  // keeps the freed pages for later (in every thread's arena: pictures decode on workers), so
  // the process stays as big as both scenes together. Once the new scene has settled they go
  // back to the system.
  if (trim_at_frame_ >= 0 && world_->time().frame() >= trim_at_frame_) {
    malloc_trim(0);
    trim_at_frame_ = -1;
  }
#endif
}

void App::signal_ready() {
  // The frame is on screen once the GPU is done with it; then whoever waits may go on.
  if (sdl_) {
    if (!sdl_->is_open()) return;
    sdl_->renderer().finish();
  }
  const char byte = 1;
  if (write(options_.ready_fd, &byte, 1) != 1) world_->log().error("app: cannot signal the first frame");
  close(options_.ready_fd);
  options_.ready_fd = -1;
}

std::string App::screenshot(const std::filesystem::path& file) {
  if (!sdl_) return "a headless run has no pixels to capture";
  return sdl_->screenshot(file);
}

void App::wire_drive(engine::Drive& drive) {
  AddInspectors(drive, [this] {
    const glm::vec2 size = services_->input().window_size();
    return engine::ScreenMapping::for_window(static_cast<int>(size.x), static_cast<int>(size.y));
  });
  Services& s = *services_;
  engine::add_service_commands(drive,
                               {&s.analytics(), &s.haptics(), &s.links(), &s.device(), &s.review(), &s.settings()});
  engine::add_share_commands(drive, s.local_share());
  engine::add_ad_commands(drive, s.local_ads(), &s.settings());
  drive.add_command("sounds", [this](const auto& args, std::string_view) {
    if (!args.empty()) throw engine::Drive::Error{"usage: sounds"};
    engine::Drive::Json list = engine::Drive::Json::array();
    for (const engine::PlayedSound& s : services_->audio().take_played()) {
      list.push_back({{"clip", s.clip}, {"source", s.source}, {"volume", s.volume}, {"muted", s.muted}});
    }
    return engine::Drive::Json{{"sounds", list}};
  });
}

int App::run() {
  if (options_.drive) {
    engine::DriveHost host;
    host.step_ns = step_ns_;
    host.prefs = &services_->prefs();
    host.step_frame = [this] { frame(step_ns_); };
    host.screen_position = [this](const engine::Object& o) {
      const glm::vec2 size = services_->input().window_size();
      return ScreenPosition(*world_,
                            engine::ScreenMapping::for_window(static_cast<int>(size.x), static_cast<int>(size.y)), o);
    };
    auto window = [this] {
      const glm::vec2 size = services_->input().window_size();
      return engine::ScreenMapping::for_window(static_cast<int>(size.x), static_cast<int>(size.y));
    };
    host.tap_point = [this, window](const engine::Object& o) { return TapPoint(*world_, window(), o); };
    host.rect = [window](const engine::Object& o) { return WindowRect(window(), o); };
    host.clip_rects = [window](const engine::Object& o) { return ClipRects(window(), o); };
    // Where the pointer last was, for `up`; it lives as long as the drive (past run() in a page).
    auto last = std::make_shared<glm::vec2>(0.0f);
    host.pointer_down = [this, last](glm::vec2 p) {
      *last = p;
      services_->input().pointer_down(0, p);
    };
    host.pointer_move = [this, last](glm::vec2 p) {
      *last = p;
      services_->input().pointer_move(0, p);
    };
    host.pointer_up = [this, last] { services_->input().pointer_up(0, *last); };
    host.back_key = [this] { services_->input().back_key(); };
    if (sdl_) host.screenshot = [this](const std::string& file) { return screenshot(file); };
    host.stopping = [] { return g_stop.load(); };
#ifdef __EMSCRIPTEN__
    // The page's harness calls the drive a line at a time (poptoyDrive); frames run only when a
    // command runs them, as on the desktop.
    auto drive = std::make_unique<engine::Drive>(*world_, host);
    wire_drive(*drive);
    engine::web::offer_drive(std::move(drive), "poptoyDrive");
#else
    engine::Drive drive(*world_, host);
    wire_drive(drive);
    std::ios::sync_with_stdio(false);
    InputLines lines;
    drive.run([&lines](std::string& line) { return lines.next(line); }, std::cout);
#endif
    return 0;
  }

#ifdef __EMSCRIPTEN__
  // The page: the browser calls each frame, and this returns at once (see main.cpp).
  if (!sdl_ || !sdl_->is_open()) {
    report_no_window();
    return 1;
  }
  engine::web::run_frames([this](int64_t elapsed) {
    if (!sdl_->frame_due()) return false;
    frame(elapsed);
    return true;
  });
  return 0;
#endif
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  auto last = next;
  while (!g_stop && !world_->quit_requested() && !(sdl_ && sdl_->quit_requested())) {
    if (!sdl_) {
      // Headless: a fixed step at real-time pace.
      frame(step_ns_);
      next += std::chrono::nanoseconds(step_ns_);
      std::this_thread::sleep_until(next);
      continue;
    }
    // A player's window: frames as long as they really took, but never a jump of more than
    // a tenth of a second (a dragged window, a debugger), so tweens do not skip their ends.
    const auto now = Clock::now();
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
    last = now;
    frame(std::clamp<int64_t>(elapsed, engine::Time::to_nanos(1.0 / 1000.0), engine::Time::to_nanos(0.1)));
    // The first frame waited for the window: if there is none, there is nothing to play in.
    if (!sdl_->is_open()) {
      report_no_window();
      return 1;
    }
  }
  return 0;
}
