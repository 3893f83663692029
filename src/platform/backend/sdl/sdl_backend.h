// The SDL backend: a portrait window (or no display at all, offscreen) with an OpenGL ES 3.0
// context, the renderer and the UI painter drawing each frame, and SDL's events turned into the
// input system's pointer and back-key events.
//
//   engine::InputSystem input(world, {540, 960});
//   engine::sdl::SdlBackend backend(world, input);
//   if (!backend.open({.offscreen = true})) return 1;   // logged
//   world.provide<engine::InputSystem>(&input);
//   world.set_hooks(&backend);
//   while (!backend.quit_requested()) world.frame(step);
//   std::string error = backend.screenshot("/tmp/frame.png");   // empty on success
//
// Window: resizable, 540x960 by default; the 1080x1920 reference canvas and the 3D view are
// scaled into it, showing more canvas on taller or wider windows (ScreenMapping). Window pixels are drawable pixels: on
// a high-density display the mouse is scaled to them. The swap waits for vertical sync when asked, and a frame cap
// keeps an idle window from spinning when the driver does not wait. Once only decorations have moved for a few seconds
// the window draws at a sixth of the rate until the next touch or change (IdleRate); an offscreen surface always draws
// every frame.
//
// Offscreen: SDL's "offscreen" video driver, which makes an EGL pbuffer context with no X server
// or DISPLAY; when that fails the backend makes a surfaceless EGL context directly. Either way
// the renderer draws into its own frame, so screenshots are the same pixels as in a window.
//
// Events: the mouse presses only while its left button is held (motion without it is hover
// and presses nothing); fingers are pointers 0, 1, ... in the order they touch (the input
// system's multi-touch switch decides whether more than the first counts); Escape and AC_BACK
// are the back key; a resize sets the input system's window size; a lost focus lifts every
// pointer; closing the window asks to quit; a minimized or hidden window is not drawn.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/backend/sdl/idle_rate.h"
#include "platform/backend/sdl/sdl_input.h"
#include "platform/backend/sdl/ui_painter.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/draw_list.h"
#include "platform/render/gles_renderer.h"

struct SDL_Window;
union SDL_Event;

namespace engine::sdl {

struct SdlOptions {
  // The window's title and the faces of its text: the game's own.
  std::string title;
  FontFaces fonts;
  bool offscreen = false;
  int width = 540;
  int height = 960;
  bool vsync = true;
  // Multisampling of the frame (0 for none).
  int msaa = 4;
  // Window only: the most frames per second that render() lets through; 0 lets all through.
  int frame_cap_hz = 60;
  // Where the renderer keeps its linked programs between starts (a cache folder of the game's);
  // empty compiles them at every start.
  std::filesystem::path program_cache;
};

class SdlBackend final : public FrameHooks {
 public:
  SdlBackend(World& world, InputSystem& input);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Makes the window (or the offscreen surface), the context and the renderer. False, with an
  // error line in the world's log, when no window or context can be made.
  bool open(const SdlOptions& options);
  // The same on a thread of the backend's, while the caller goes on building its world: making
  // the context is most of a start. The first call that needs the result (render, screenshot,
  // renderer, wait_open) waits for it and takes the context over; input() does not wait, as
  // there are no events before there is a window. Until then no other SDL subsystem may start:
  // sdl_ready() is ready once the backend's SDL set-up is done, whichever way it went. With
  // threads switched off (background.h) it opens at once, as open() does.
  void open_in_background(const SdlOptions& options);
  // Waits for a background open; whether the backend is open.
  bool wait_open();
  std::shared_future<void> sdl_ready() const { return sdl_ready_; }
  // Ready when the frame after the first one drawn begins, or once there will be none (the
  // window did not open, or the backend closed). Work that would slow the first frame (opening
  // the sound device next to the driver compiling its first shaders and drawing it) waits for it.
  std::shared_future<void> first_frame_shown() const { return first_frame_shown_; }
  bool is_open() const { return !opener_.joinable() && context_ != nullptr; }

  // The frame's input step: pumps SDL's events into the input system, then lets it process them.
  void input(World&) override;
  // The frame's render step: 3D through the main camera, the UI on top, present and swap.
  void render(World&) override;

  // The window was closed (or the process was asked to end).
  bool quit_requested() const { return quit_requested_; }
  // The current frame as PNG (the last one drawn; one is drawn first if none has been). An
  // error text, empty on success.
  std::string screenshot(const std::filesystem::path& png);
  // Puts text on the desktop's clipboard; false where there is none (offscreen).
  bool set_clipboard_text(const std::string& text);
  // Drawable pixels, the size the frame is drawn at and input positions are given in.
  glm::ivec2 window_size() {
    wait_open();
    return size_;
  }
  GlesRenderer& renderer() {
    wait_open();
    return *renderer_;
  }
  // Which way the context was made: "x11", "wayland", "offscreen", "egl-surfaceless", ...
  const std::string& driver() {
    wait_open();
    return driver_;
  }

 private:
  struct Egl;

  void handle_event(const SDL_Event& event);

  bool open_now();     // on the opening thread
  bool finish_open();  // back on the caller's thread: takes the context over
  bool open_sdl(const SdlOptions& options);
  bool open_egl_surfaceless();
  void make_current(bool here);
  // Sleeps off the rest of the frame's share of the cap (after a swap that took `swap`).
  void pace(std::chrono::steady_clock::duration swap, bool swapped);
  // Sleeps until `period` after the last frame's end, which it then moves on to now.
  void sleep_off(std::chrono::nanoseconds period);
  // The same, ending early when a touch, a key or a window event comes.
  void wait_for_touch(std::chrono::nanoseconds period);
  void close();             // waits for an opening thread first
  void first_frame_done();  // keeps first_frame_promise_ (once)
  void close_now();         // what close does, on whichever thread has the context
  // Takes the drawable size; `tell_input` passes it on to the input system (main thread only).
  void resized(bool tell_input = true);

  World& world_;
  InputSystem& input_;
  SdlOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext, or the EGL context of the surfaceless path
  std::unique_ptr<Egl> egl_;
  bool holds_video_ = false;
  bool holds_events_ = false;
  std::string driver_;
  std::unique_ptr<GlesRenderer> renderer_;
  UiPainter painter_;
  DrawList ui_;
  glm::ivec2 size_{0};
  glm::vec2 mouse_scale_{1.0f};
  bool vsync_ = false;  // a swap interval of 1 was accepted
  bool quit_requested_ = false;
  bool drawn_ = false;
  bool hidden_ = false;  // minimized or hidden: nothing is drawn
  bool damaged_ = true;  // the window may have lost its picture: draw the next frame anyway
  uint64_t shown_ = 0;   // the renderer's fingerprint of the picture on show
  IdleRate idle_;
  bool touched_ = false;     // input came (or a pointer is held) since the last frame drawn
  uint64_t input_seen_ = 0;  // the input system's events_handled() at the last frame
  SdlInput pointers_;
  std::chrono::steady_clock::time_point last_swap_{};
  std::thread opener_;
  std::atomic<bool> opener_done_{false};
  bool open_result_ = false;
  std::promise<void> sdl_promise_;
  std::shared_future<void> sdl_ready_;
  std::promise<void> first_frame_promise_;
  std::shared_future<void> first_frame_shown_;
  bool first_frame_pending_ = false;  // first_frame_promise_ is still to be kept
};

// Ends SDL for the process once every window, mixer and font is gone: what SDL keeps for itself
// (hints, logs, thread data) is freed, so a leak check finds nothing of it. Harmless when SDL was
// never started.
void shut_down_sdl();

}  // namespace engine::sdl
