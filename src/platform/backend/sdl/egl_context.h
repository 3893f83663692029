// An OpenGL ES 3 context with no window and no display server: Mesa's surfaceless EGL platform,
// or a tiny pbuffer on the default display where that platform is missing. The renderer draws
// into framebuffers of its own, so the context needs no surface of any size.
//
//   std::string error;
//   auto display = engine::sdl::EglDisplay::open(error);  // once per process
//   auto context = display->make_context(error);          // one per thread
//   if (!context || !context->make_current(error)) return fail(error);
#pragma once

#include <memory>
#include <string>

namespace engine::sdl {

class EglContext;

class EglDisplay {
 public:
  static std::unique_ptr<EglDisplay> open(std::string& error);
  ~EglDisplay();
  EglDisplay(const EglDisplay&) = delete;
  EglDisplay& operator=(const EglDisplay&) = delete;

  // A new GLES 3 context on this display; safe to call from several threads.
  std::unique_ptr<EglContext> make_context(std::string& error);
  // "surfaceless" or "pbuffer": how contexts are made current.
  const char* kind() const { return pbuffer_ ? "pbuffer" : "surfaceless"; }

 private:
  EglDisplay() = default;
  void* display_ = nullptr;  // EGLDisplay
  void* config_ = nullptr;   // EGLConfig
  bool pbuffer_ = false;
};

class EglContext {
 public:
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // Binds the context to the calling thread; release() unbinds it, so another thread may take it.
  bool make_current(std::string& error);
  void release();

 private:
  friend class EglDisplay;
  EglContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;  // EGL_NO_SURFACE on the surfaceless path
};

}  // namespace engine::sdl
