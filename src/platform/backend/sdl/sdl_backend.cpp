#include "platform/backend/sdl/sdl_backend.h"

#include <algorithm>
#include <thread>

#include <GLES3/gl3.h>
#include <SDL.h>

#include "platform/backend/sdl/egl_context.h"
#include "platform/core/background.h"
#include "platform/core/heap.h"
#include "platform/core/log.h"
#include "platform/core/shared_library.h"
#include "platform/render/screen.h"

namespace engine::sdl {

namespace {

// Enough for the home screen's pictures, text and frame on a software driver.
constexpr size_t kWarmHeapBytes = size_t{16} << 20;

std::string sdl_error() {
  const char* e = SDL_GetError();
  return e && *e ? e : "no reason given";
}

}  // namespace

// The surfaceless EGL context of the fallback path.
struct SdlBackend::Egl {
  // The display outlives its context.
  std::unique_ptr<EglDisplay> display;
  std::unique_ptr<EglContext> context;
};

SdlBackend::SdlBackend(World& world, InputSystem& input)
    : world_(world), input_(input), painter_(world.log()), pointers_(input) {}

SdlBackend::~SdlBackend() { close(); }

bool SdlBackend::open(const SdlOptions& options) {
  open_in_background(options);
  return wait_open();
}

void SdlBackend::open_in_background(const SdlOptions& options) {
  close();
  options_ = options;
  options_.width = std::max(options_.width, 1);
  options_.height = std::max(options_.height, 1);
  painter_.text().set_faces(options_.fonts);
  sdl_promise_ = std::promise<void>();
  sdl_ready_ = sdl_promise_.get_future().share();
  first_frame_promise_ = std::promise<void>();
  first_frame_shown_ = first_frame_promise_.get_future().share();
  first_frame_pending_ = true;
  opener_done_.store(false);
  if (!threads_enabled()) {
    // No thread to open it on: the window and its context are made here, now.
    open_result_ = open_now();
    sdl_promise_.set_value();
    opener_done_.store(true, std::memory_order_release);
    finish_open();
    return;
  }
  opener_ = std::thread([this] {
    open_result_ = open_now();
    // The context is made current where it is drawn with (or closed, when opening failed).
    make_current(false);
    // What SDL keeps for this thread (its error text) goes with it: it is not SDL's own thread.
    SDL_TLSCleanup();
    sdl_promise_.set_value();
    opener_done_.store(true, std::memory_order_release);
  });
}

bool SdlBackend::wait_open() {
  if (!opener_.joinable()) return is_open();
  // The opening thread still works: fault in the heap the driver's first textures and frame
  // will take (see heap.h) instead of sleeping.
  if (!opener_done_.load(std::memory_order_acquire)) warm_heap(kWarmHeapBytes, opener_done_);
  opener_.join();
  return finish_open();
}

bool SdlBackend::finish_open() {
  if (!open_result_) {
    close();
    return false;
  }
  make_current(true);
  input_.set_window_size(glm::vec2(size_));
  last_swap_ = std::chrono::steady_clock::now();
  return true;
}

bool SdlBackend::open_now() {
  Log& log = world_.log();
  if (!open_sdl(options_)) {
    if (!options_.offscreen) return false;
    log.error("sdl: the offscreen video driver gave no OpenGL ES context; trying a surfaceless EGL context");
    if (!open_egl_surfaceless()) return false;
  }
  // A context exists, so its driver is loaded.
  keep_libraries_for_leak_check();
  renderer_ = std::make_unique<GlesRenderer>(log, RendererOptions{.msaa_samples = std::max(options_.msaa, 0),
                                                                  .program_cache = options_.program_cache,
                                                                  .presents = !options_.offscreen});
  if (!renderer_->init()) {
    log.error("sdl: the renderer cannot start on this OpenGL ES context");
    return false;
  }
  const char* gl_renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* gl_version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  log.debug("sdl: " + driver_ + ", " + (gl_version ? gl_version : "?") + " on " + (gl_renderer ? gl_renderer : "?") +
            ", " + std::to_string(size_.x) + "x" + std::to_string(size_.y));
  return true;
}

void SdlBackend::make_current(bool here) {
  if (egl_) {
    std::string error;
    if (!here) {
      egl_->context->release();
    } else if (!egl_->context->make_current(error)) {
      world_.log().error("sdl: " + error);
    }
  } else if (window_) {
    SDL_GL_MakeCurrent(window_, here ? static_cast<SDL_GLContext>(context_) : nullptr);
  }
}

bool SdlBackend::open_sdl(const SdlOptions& options) {
  Log& log = world_.log();
  // Fingers arrive as touch events only; SDL's mouse copies of them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // ES contexts through EGL on X11 too: the renderer calls libGLESv2, which expects EGL.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  // Without this SDL's X11 driver loads GLX first, which starts a driver (a second software
  // rasterizer, with its threads) only to drop it for EGL: a good 30 ms of every window start.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!video) {
    log.error(std::string("sdl: cannot start the ") + (options.offscreen ? "offscreen " : "") +
              "video driver: " + sdl_error());
    return false;
  }
  holds_video_ = true;
  driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
  // With no display SDL falls through to its invisible drivers; that is no window.
  if (!options.offscreen && (driver_ == "offscreen" || driver_ == "dummy")) {
    log.error("sdl: there is no display to open a window on (SDL found only its \"" + driver_ +
              "\" driver; is DISPLAY or WAYLAND_DISPLAY set?); run offscreen instead");
    close_now();
    return false;
  }

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  // The renderer draws into its own frame with depth and multisampling; the window only shows it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    log.error("sdl: cannot make a window on \"" + driver_ + "\": " + sdl_error());
    close_now();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 90, 160);
  SDL_GLContext context = SDL_GL_CreateContext(window_);
  if (!context) {
    log.error("sdl: cannot make an OpenGL ES 3.0 context on \"" + driver_ + "\": " + sdl_error());
    close_now();
    return false;
  }
  context_ = context;
  if (SDL_GL_MakeCurrent(window_, context) != 0) {
    log.error("sdl: cannot make the OpenGL ES context current: " + sdl_error());
    close_now();
    return false;
  }
  vsync_ = false;
  if (!options.offscreen) {
    vsync_ = SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) == 0 && options.vsync;
    if (options.vsync && !vsync_) log.debug("sdl: no vertical sync here; the frame cap paces the window");
  }
  resized(false);
  return true;
}

bool SdlBackend::open_egl_surfaceless() {
  Log& log = world_.log();
  auto egl = std::make_unique<Egl>();
  std::string error;
  egl->display = EglDisplay::open(error);
  if (egl->display) egl->context = egl->display->make_context(error);
  if (!egl->context || !egl->context->make_current(error)) {
    log.error("sdl: cannot make a surfaceless OpenGL ES 3.0 context: " + error);
    return false;
  }
  // Without video, SDL still queues events (tests push them), so the pump keeps working.
  holds_events_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  context_ = egl->context.get();
  driver_ = std::string("egl-") + egl->display->kind();
  egl_ = std::move(egl);
  size_ = {options_.width, options_.height};
  return true;
}

void SdlBackend::close() {
  if (opener_.joinable()) opener_.join();
  if (context_) make_current(true);
  close_now();
  first_frame_done();
}

void SdlBackend::first_frame_done() {
  if (!first_frame_pending_) return;
  first_frame_pending_ = false;
  first_frame_promise_.set_value();
}

void SdlBackend::close_now() {
  // The renderer frees its GL objects, so it goes while its context is still current.
  renderer_.reset();
  if (egl_) {
    egl_.reset();
  } else if (context_) {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (holds_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (holds_events_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  holds_video_ = holds_events_ = false;
  pointers_.forget();
  drawn_ = false;
}

void SdlBackend::resized(bool tell_input) {
  if (!window_) return;
  const WindowPixels pixels = window_pixels(window_);
  size_ = pixels.size;
  mouse_scale_ = pixels.mouse_scale;
  if (tell_input) input_.set_window_size(glm::vec2(size_));
}

void SdlBackend::handle_event(const SDL_Event& e) {
  if (pointers_.handle(e, size_, mouse_scale_)) return;
  switch (e.type) {
    case SDL_QUIT: quit_requested_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        resized();
        damaged_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input_.cancel_all();
        pointers_.forget();
      } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
        hidden_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        // What the window showed may be gone: the next frame is drawn whatever it holds.
        hidden_ = false;
        damaged_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        quit_requested_ = true;
      }
      break;
    default: break;
  }
}

void SdlBackend::input(World&) {
  // While the window is still being made there is nothing to pump.
  if (opener_.joinable() && opener_done_.load(std::memory_order_acquire)) wait_open();
  if (is_open()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
  }
  input_.process();
  // A held pointer counts as a touch even when it is still: the player is at it.
  touched_ = touched_ || input_.pointer_held() || input_.events_handled() != input_seen_;
  input_seen_ = input_.events_handled();
}

void SdlBackend::render(World& world) {
  glm::ivec2 painted{0};
  if (opener_.joinable()) {
    // While the window is still being made, the first frame's UI is painted (its text laid out
    // and rasterized) for the size the window was asked to have; it is only painted again if
    // the window came out another size.
    if (!opener_done_.load(std::memory_order_acquire)) {
      painted = {options_.width, options_.height};
      painter_.paint(world, ScreenMapping::for_window(painted.x, painted.y), ui_);
    }
    wait_open();
  }
  if (!renderer_) return;
  // The first frame was handed on a frame ago: the driver has had the time to draw it.
  if (drawn_) first_frame_done();
  if (hidden_ && !options_.offscreen) {
    // A minimized or hidden window shows nothing: the game goes on at a tenth of a second a
    // frame without drawing, instead of rasterizing frames nobody sees.
    sleep_off(std::chrono::milliseconds(100));
    return;
  }
  const ScreenMapping mapping = ScreenMapping::for_window(size_.x, size_.y);
  if (painted != size_) painter_.paint(world, mapping, ui_);
  renderer_->prepare(world, mapping, &ui_);
  // A frame that would come out as the one on show is not drawn again: an idle menu costs
  // next to nothing instead of a full redraw sixty times a second. The window still paces.
  const FramePrint print = renderer_->fingerprint();
  idle_.frame(std::chrono::steady_clock::now(), print.activity, touched_ || damaged_);
  touched_ = false;
  if (drawn_ && !damaged_ && print.picture == shown_) {
    renderer_->drop_prepared();
    if (!options_.offscreen) pace(std::chrono::nanoseconds(0), false);
    return;
  }
  renderer_->submit();
  shown_ = print.picture;
  damaged_ = false;
  drawn_ = true;
  if (options_.offscreen) {
    // Nobody sees an offscreen surface: the kept frame is the picture. Copying it into the
    // pbuffer would cost a blit every frame (and, on llvmpipe, a shader compiled at the first).
    glFlush();
    return;
  }
  renderer_->present();
  const auto before_swap = std::chrono::steady_clock::now();
  SDL_GL_SwapWindow(window_);
  pace(std::chrono::steady_clock::now() - before_swap, true);
}

void SdlBackend::pace(std::chrono::steady_clock::duration swap, bool swapped) {
  // A swap that did not wait for the display would let the loop spin; sleep off the rest of
  // the frame's share. Some drivers accept a swap interval and then do not wait (a virtual X
  // server), so whether the swap waits is judged by how long it takes. Under a vertical sync
  // that works the cap only backs it up, with room to spare, so that it never makes a frame
  // miss the display's refresh. A frame that was not drawn waits its share in any case.
  const auto busy = std::chrono::nanoseconds(1'000'000'000LL / 60);
  const bool waited = swapped && vsync_ && swap > busy / 4;
  const auto now = std::chrono::steady_clock::now();
  if (idle_.idle(now)) {
    // Only decorations move: the idle rate, cut short by a touch. A swap that waits for the
    // display then lands on the refresh that ends the period. A machine too slow for the full
    // rate rests one and a half times as long as the frame took, so the idle window still does
    // well under half the work.
    auto period = idle_.period(now);
    if (waited) period -= busy / 4;
    wait_for_touch(std::max<std::chrono::nanoseconds>(period, (now - last_swap_) * 5 / 2));
    return;
  }
  int hz = options_.frame_cap_hz;
  if (hz <= 0) {
    if (swapped) return;
    hz = 60;
  }
  auto period = std::chrono::nanoseconds(1'000'000'000LL / hz);
  if (waited && swap > period / 4) period = period * 3 / 4;
  sleep_off(period);
}

namespace {

bool pending(Uint32 type) { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type) > 0; }

// What ends an idle wait: a press, a key, the window changing or closing. A hovering mouse
// does not: it presses nothing.
bool touch_pending() {
  return pending(SDL_MOUSEBUTTONDOWN) || pending(SDL_FINGERDOWN) || pending(SDL_KEYDOWN) || pending(SDL_WINDOWEVENT) ||
         pending(SDL_QUIT);
}

}  // namespace

void SdlBackend::wait_for_touch(std::chrono::nanoseconds period) {
  // In short naps, looking for a touch between them, so that the first touch is drawn by the
  // very next frame instead of at the end of the idle period.
  constexpr auto kNap = std::chrono::milliseconds(5);
  const auto due = last_swap_ + period;
  auto now = std::chrono::steady_clock::now();
  while (now < due) {
    SDL_PumpEvents();
    if (touch_pending()) {
      idle_.touch(now);
      break;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kNap, due - now));
    now = std::chrono::steady_clock::now();
  }
  last_swap_ = now;
}

void SdlBackend::sleep_off(std::chrono::nanoseconds period) {
  const auto due = last_swap_ + period;
  const auto now = std::chrono::steady_clock::now();
  if (now < due) std::this_thread::sleep_until(due);
  last_swap_ = std::max(due, now);
}

std::string SdlBackend::screenshot(const std::filesystem::path& png) {
  wait_open();
  if (!renderer_) return "no window or offscreen surface is open";
  if (!drawn_) render(world_);
  std::shared_ptr<Texture> frame = renderer_->capture();
  if (!frame) return "no frame could be read back";
  if (!frame->write_png(png, &world_.log())) return "cannot write " + png.string();
  return {};
}

bool SdlBackend::set_clipboard_text(const std::string& text) {
  wait_open();
  return is_open() && SDL_SetClipboardText(text.c_str()) == 0;
}

void shut_down_sdl() { SDL_Quit(); }

}  // namespace engine::sdl
