// The browser backend: SDL built for the web shows the game in the page's canvas (id "canvas")
// through a WebGL 2 context, which the renderer drives through its OpenGL ES 3.0 paths; the
// browser calls each frame (run_frames) and this draws it.
//
//   engine::web::WebBackend backend(world, input);
//   backend.open_in_background({.title = "My Game"});   // opens now: the page has no threads
//   world.set_hooks(&backend);
//   engine::web::run_frames([&](int64_t elapsed) {
//     if (!backend.frame_due()) return false;   // the time goes on to the next one
//     world.frame(elapsed);
//     return true;
//   });
//
// Canvas: it fills the page (its CSS); SDL sizes its pixels to that at the device's pixel
// ratio and reports each resize and orientation change, which re-anchors the UI as a resized
// window does. Touch is the pointer (SdlInput), the back key is Escape.
//
// Idle: as on the desktop, once only decorations have moved for a few seconds (IdleRate) the
// game runs at the idle rate, skipping animation frames, until a touch or a change; a picture
// that would come out as the one on show is not drawn again (the canvas keeps what it shows).
//
// Assets: the page's loader (web/page/index.html) brings the menu's package before the game
// starts and the rest while the menu plays; a scene change asked before the rest is in waits
// (World::set_scene_gate) behind the loader's own screen, which the page shows meanwhile.
// The page's hooks, all optional: Module.engineAssetsReady (false while packages are on their
// way), Module.engineWaitForAssets(waiting) and Module.engineFirstFrame() (once, when the
// canvas first has a picture).
//
// A lost WebGL context (the browser may drop it, a phone under memory pressure does) stops the
// drawing while the game goes on; once the browser restores it, a new renderer is made on it and
// uploads again whatever it draws: the world, and everything the game holds, are untouched.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/backend/sdl/idle_rate.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_input.h"
#include "platform/backend/sdl/ui_painter.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/draw_list.h"
#include "platform/render/gles_renderer.h"

struct SDL_Window;
union SDL_Event;

namespace engine::web {

class WebBackend final : public FrameHooks {
 public:
  WebBackend(World& world, InputSystem& input);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Makes the canvas's window, the WebGL 2 context and the renderer, at once; the name is the
  // desktop's, so that the app starts both alike. The result is wait_open()'s.
  void open_in_background(const sdl::SdlOptions& options);
  bool wait_open() { return is_open(); }
  bool is_open() const { return renderer_ != nullptr || context_lost_; }
  // Ready when the frame after the first one drawn begins (or when there will be none).
  std::shared_future<void> first_frame_shown() const { return first_frame_shown_; }

  // Whether this animation frame should run the game: always while it is played with, at the
  // idle rate when only decorations move, and at once again when a touch is waiting.
  bool frame_due();

  void input(World&) override;
  void render(World&) override;

  // A page is never closed from inside.
  bool quit_requested() const { return false; }
  std::string screenshot(const std::filesystem::path& png);
  // The page's clipboard goes through the browser's services.
  bool set_clipboard_text(const std::string&) { return false; }
  glm::ivec2 window_size() const { return size_; }
  GlesRenderer& renderer() { return *renderer_; }
  const std::string& driver() const { return driver_; }
  // The context was lost and is not back yet.
  bool context_lost() const { return context_lost_; }

  // The browser's news of the context, from its event handlers.
  void on_context_lost();
  void on_context_restored();

 private:
  void handle_event(const SDL_Event& event);
  // The world's scene gate: whether the page's loader has every package in.
  bool assets_arrived();
  bool make_renderer();
  void resized();
  void first_frame_done();
  void close();

  World& world_;
  InputSystem& input_;
  sdl::SdlOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool holds_video_ = false;
  std::string driver_ = "emscripten";
  std::unique_ptr<GlesRenderer> renderer_;
  sdl::UiPainter painter_;
  DrawList ui_;
  sdl::SdlInput pointers_;
  glm::ivec2 size_{0};
  glm::vec2 mouse_scale_{1.0f};
  bool context_lost_ = false;
  bool context_restored_ = false;
  bool waiting_for_assets_ = false;
  bool drawn_ = false;
  bool damaged_ = true;
  uint64_t shown_ = 0;
  sdl::IdleRate idle_;
  bool touched_ = false;
  uint64_t input_seen_ = 0;
  std::chrono::steady_clock::time_point last_frame_{};
  std::promise<void> first_frame_promise_;
  std::shared_future<void> first_frame_shown_;
  bool first_frame_pending_ = false;
};

// Hands the frame loop to the browser: `frame` runs once at once, then once per animation frame
// with the time since the last frame it ran, never more than a tenth of a second (a tab in the
// background), and answers whether it ran one; run_frames returns after that first frame. The
// page has no loop of its own to sleep in.
void run_frames(std::function<bool(int64_t elapsed_ns)> frame);

}  // namespace engine::web
