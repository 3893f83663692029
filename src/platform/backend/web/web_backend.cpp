#include "platform/backend/web/web_backend.h"

#include <algorithm>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/core/log.h"
#include "platform/render/screen.h"

namespace engine::web {

namespace {

std::string sdl_error() {
  const char* e = SDL_GetError();
  return e && *e ? e : "no reason given";
}

// The one backend the page has, for the browser's context events.
WebBackend* g_backend = nullptr;

EM_BOOL lost_callback(int, const void*, void*) {
  if (g_backend) g_backend->on_context_lost();
  // Handled: the browser may then restore the context.
  return EM_TRUE;
}

EM_BOOL restored_callback(int, const void*, void*) {
  if (g_backend) g_backend->on_context_restored();
  return EM_TRUE;
}

bool pending(Uint32 type) { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type) > 0; }

bool touch_pending() {
  return pending(SDL_MOUSEBUTTONDOWN) || pending(SDL_FINGERDOWN) || pending(SDL_KEYDOWN) || pending(SDL_WINDOWEVENT);
}

}  // namespace

WebBackend::WebBackend(World& world, InputSystem& input)
    : world_(world), input_(input), painter_(world.log()), pointers_(input) {
  first_frame_shown_ = first_frame_promise_.get_future().share();
}

WebBackend::~WebBackend() { close(); }

void WebBackend::open_in_background(const sdl::SdlOptions& options) {
  close();
  options_ = options;
  painter_.text().set_faces(options_.fonts);
  first_frame_promise_ = std::promise<void>();
  first_frame_shown_ = first_frame_promise_.get_future().share();
  first_frame_pending_ = true;
  Log& log = world_.log();

  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log.error("web: cannot start SDL's video: " + sdl_error());
    first_frame_done();
    return;
  }
  holds_video_ = true;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  // The renderer draws into its own frame with depth and multisampling; the canvas only shows it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Resizable with the page's CSS sizing the canvas: SDL follows the page's size, in device pixels.
  // The sizes SDL gives the canvas while it makes the window (a probe, then its own guess) are
  // not applied (web/canvas.js): each new size of a canvas whose drawing context the page made
  // already costs a new drawing buffer. The canvas gets its size once the window is made.
  // clang-format off
  EM_ASM({ Module['engineKeepCanvasSize'] = true; });
  // clang-format on
  window_ = SDL_CreateWindow(options_.title.c_str(), 0, 0, options_.width, options_.height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // clang-format off
  EM_ASM({ Module['engineKeepCanvasSize'] = false; });
  // clang-format on
  if (!window_) {
    log.error("web: cannot make the canvas's window: " + sdl_error());
    close();
    first_frame_done();
    return;
  }
  double css_width = 0, css_height = 0;
  emscripten_get_element_css_size("#canvas", &css_width, &css_height);
  const double ratio = emscripten_get_device_pixel_ratio();
  emscripten_set_canvas_element_size("#canvas", static_cast<int>(css_width * ratio),
                                     static_cast<int>(css_height * ratio));
  context_ = SDL_GL_CreateContext(window_);
  if (!context_ || SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
    log.error("web: cannot make a WebGL 2 context: " + sdl_error());
    close();
    first_frame_done();
    return;
  }
  g_backend = this;
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, lost_callback);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, restored_callback);
  resized();
  if (!make_renderer()) {
    close();
    first_frame_done();
    return;
  }
  world_.set_scene_gate([this] { return assets_arrived(); });
  const char* gl_renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* gl_version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  log.debug("web: " + std::string(gl_version ? gl_version : "?") + " on " + (gl_renderer ? gl_renderer : "?") + ", " +
            std::to_string(size_.x) + "x" + std::to_string(size_.y) + " at a pixel ratio of " +
            std::to_string(emscripten_get_device_pixel_ratio()));
  last_frame_ = std::chrono::steady_clock::now();
}

bool WebBackend::make_renderer() {
  renderer_ = std::make_unique<GlesRenderer>(
      world_.log(), RendererOptions{.msaa_samples = std::max(options_.msaa, 0), .program_cache = {}, .presents = true});
  if (!renderer_->init()) {
    world_.log().error("web: the renderer cannot start on this WebGL 2 context");
    renderer_.reset();
    return false;
  }
  drawn_ = false;
  damaged_ = true;
  return true;
}

bool WebBackend::assets_arrived() {
  // The page's loader says false while packages are on their way; a page without one has all.
  // clang-format off
  const bool arrived = EM_ASM_INT({ return Module['engineAssetsReady'] === false ? 0 : 1; }) != 0;
  // clang-format on
  if (arrived == waiting_for_assets_) {
    waiting_for_assets_ = !arrived;
    if (waiting_for_assets_) world_.log().debug("web: a scene waits for the assets still on their way");
    // clang-format off
    EM_ASM({ if (Module['engineWaitForAssets']) Module['engineWaitForAssets'](!!$0); }, waiting_for_assets_);
    // clang-format on
  }
  return arrived;
}

void WebBackend::close() {
  world_.set_scene_gate(nullptr);
  if (g_backend == this) {
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, nullptr);
    g_backend = nullptr;
  }
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (holds_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  holds_video_ = false;
  pointers_.forget();
}

void WebBackend::first_frame_done() {
  if (!first_frame_pending_) return;
  first_frame_pending_ = false;
  first_frame_promise_.set_value();
}

void WebBackend::resized() {
  if (!window_) return;
  const sdl::WindowPixels pixels = sdl::window_pixels(window_);
  size_ = pixels.size;
  mouse_scale_ = pixels.mouse_scale;
  input_.set_window_size(glm::vec2(size_));
}

void WebBackend::on_context_lost() {
  world_.log().error("web: the browser took the WebGL context away; the game goes on without drawing until it is back");
  context_lost_ = true;
  context_restored_ = false;
}

void WebBackend::on_context_restored() { context_restored_ = true; }

void WebBackend::handle_event(const SDL_Event& e) {
  if (pointers_.handle(e, size_, mouse_scale_)) return;
  if (e.type != SDL_WINDOWEVENT) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      resized();
      damaged_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      input_.cancel_all();
      pointers_.forget();
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED: damaged_ = true; break;
    default: break;
  }
}

bool WebBackend::frame_due() {
  const auto now = std::chrono::steady_clock::now();
  if (!idle_.idle(now)) return true;
  if (touch_pending()) {
    idle_.touch(now);
    return true;
  }
  // A frame of the idle rate is due a little before its time, so that the animation frame
  // closest to it takes it.
  return now - last_frame_ + std::chrono::milliseconds(4) >= idle_.period(now);
}

void WebBackend::input(World&) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e);
  input_.process();
  touched_ = touched_ || input_.pointer_held() || input_.events_handled() != input_seen_;
  input_seen_ = input_.events_handled();
}

void WebBackend::render(World& world) {
  last_frame_ = std::chrono::steady_clock::now();
  if (context_lost_ && context_restored_) {
    // Everything the old renderer had on the GPU is gone with the old context: a new renderer
    // uploads again what the next frame draws (pictures are read again from their files).
    renderer_.reset();
    context_lost_ = false;
    context_restored_ = false;
    // clang-format off
    EM_ASM({
      // The context's extensions are switched on again; the game's objects are all made anew.
      const context = GL.currentContext;
      if (context) {
        context.initExtensionsDone = false;
        GL.initExtensions(context);
      }
    });
    // clang-format on
    if (make_renderer()) world_.log().debug("web: the WebGL context is back; drawing again");
  }
  if (!renderer_ || context_lost_) return;
  if (drawn_) first_frame_done();
  const ScreenMapping mapping = ScreenMapping::for_window(size_.x, size_.y);
  painter_.paint(world, mapping, ui_);
  renderer_->prepare(world, mapping, &ui_);
  const FramePrint print = renderer_->fingerprint();
  idle_.frame(last_frame_, print.activity, touched_ || damaged_);
  touched_ = false;
  if (drawn_ && !damaged_ && print.picture == shown_) {
    // The canvas keeps showing the last picture drawn into it.
    renderer_->drop_prepared();
    return;
  }
  renderer_->submit();
  renderer_->present();
  shown_ = print.picture;
  damaged_ = false;
  if (!drawn_) {
    // The page takes its loading screen away once the canvas has a picture.
    // clang-format off
    EM_ASM({ if (Module['engineFirstFrame']) Module['engineFirstFrame'](); });
    // clang-format on
  }
  drawn_ = true;
}

std::string WebBackend::screenshot(const std::filesystem::path& png) {
  if (!renderer_) return context_lost_ ? "the WebGL context is lost" : "the canvas has no WebGL context";
  if (!drawn_) render(world_);
  std::shared_ptr<Texture> frame = renderer_->capture();
  if (!frame) return "no frame could be read back";
  if (!frame->write_png(png, &world_.log())) return "cannot write " + png.string();
  return {};
}

namespace {

std::function<bool(int64_t)>* g_frame = nullptr;
double g_last_ms = 0;

void animation_frame() {
  const double now = emscripten_get_now();
  const double elapsed_ms = std::clamp(now - g_last_ms, 1.0, 100.0);
  if (!(*g_frame)(static_cast<int64_t>(elapsed_ms * 1e6))) return;
  g_last_ms = now;
  // The frames run so far, for the page and its tests.
  // clang-format off
  EM_ASM({ Module['engineFrames'] = (Module['engineFrames'] || 0) + 1; });
  // clang-format on
}

}  // namespace

void run_frames(std::function<bool(int64_t elapsed_ns)> frame) {
  static std::function<bool(int64_t)> kept;
  kept = std::move(frame);
  g_frame = &kept;
  g_last_ms = emscripten_get_now();
  // The first frame is drawn now rather than at the next animation frame: the page has waited
  // for the game long enough, and the browser shows the canvas at its next frame either way.
  animation_frame();
  // 0 frames a second: the browser's animation frames; no simulated infinite loop, so the
  // caller returns (and main() with it) while the runtime stays.
  emscripten_set_main_loop(animation_frame, 0, EM_FALSE);
}

}  // namespace engine::web
