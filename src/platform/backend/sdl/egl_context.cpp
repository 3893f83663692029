/*
 * Obtains OpenGL ES 3 contexts through EGL without a window. Opening a display tries Mesa's
 * surfaceless platform first and falls back to the default display with pbuffers; the config and
 * the pbuffer flag settled there steer every context made later. A context copies the display
 * handle but does not own the display, so it must be destroyed before the display that made it.
 * Failures come back as a null pointer or false, with the reason in the caller's error string.
 */
#include "platform/backend/sdl/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#include "platform/core/shared_library.h"

namespace engine::sdl {

namespace {

// eglGetError reports on the calling thread's latest EGL call, so this must run before any cleanup
// call replaces the code.
std::string egl_error(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

// Matches whole space-separated names only. Looking for "EGL_KHR_image" in "EGL_KHR_image_base
// EGL_KHR_image", the first hit is followed by '_' and rejected; the search skips 13 characters on
// and accepts the second, which ends the string.
bool has_extension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  }
  return false;
}

// A config for GLES 3 on `display`; surface bits only when a pbuffer is needed.
EGLConfig choose_config(EGLDisplay display, bool pbuffer) {
  // The zero surface mask has to be spelled out: EGL's default asks for window support, which a
  // surfaceless display need not offer.
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_ES3_BIT,
                               EGL_SURFACE_TYPE,
                               pbuffer ? EGL_PBUFFER_BIT : 0,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // The call can succeed with no match, hence the check on count.
  if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return nullptr;
  return config;
}

}  // namespace

std::unique_ptr<EglDisplay> EglDisplay::open(std::string& error) {
  std::unique_ptr<EglDisplay> out(new EglDisplay());
  EGLDisplay display = EGL_NO_DISPLAY;
  // Mesa's surfaceless platform needs neither X nor a render node's display; it is what CI has.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (has_extension(client, "EGL_MESA_platform_surfaceless")) {
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (get_platform_display)
      display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY && !eglInitialize(display, nullptr, nullptr)) display = EGL_NO_DISPLAY;
  }
  if (display != EGL_NO_DISPLAY &&
      has_extension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    out->config_ = choose_config(display, false);
  }
  // Reached without a config when the surfaceless platform is absent, fails to initialize, lacks
  // surfaceless contexts or has no ES 3 config. A display that did initialize is terminated before
  // its handle is overwritten.
  if (!out->config_) {
    if (display != EGL_NO_DISPLAY) eglTerminate(display);
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
      error = "no EGL display: neither the surfaceless platform nor a default display is available";
      return nullptr;
    }
    out->pbuffer_ = true;
    out->config_ = choose_config(display, true);
    if (!out->config_) {
      eglTerminate(display);
      error = "the EGL display offers no OpenGL ES 3 configuration";
      return nullptr;
    }
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = egl_error("eglBindAPI");
    eglTerminate(display);
    return nullptr;
  }
  // Stored only once nothing more can fail, so on the early returns the destructor sees null and
  // does not terminate the display again.
  out->display_ = display;
  // The driver is loaded now; terminating the display would unload it before the leak check.
  keep_libraries_for_leak_check();
  return out;
}

EglDisplay::~EglDisplay() {
  if (display_) eglTerminate(static_cast<EGLDisplay>(display_));
}

std::unique_ptr<EglContext> EglDisplay::make_context(std::string& error) {
  auto display = static_cast<EGLDisplay>(display_);
  auto config = static_cast<EGLConfig>(config_);
  // The API binding is per thread.
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    error = egl_error("eglCreateContext (OpenGL ES 3.0)");
    return nullptr;
  }
  // Takes ownership before the pbuffer is made, so a failure there destroys the context through
  // the destructor.
  std::unique_ptr<EglContext> out(new EglContext());
  out->display_ = display;
  out->context_ = context;
  if (pbuffer_) {
    const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    if (surface == EGL_NO_SURFACE) {
      error = egl_error("eglCreatePbufferSurface");
      return nullptr;
    }
    out->surface_ = surface;
  }
  return out;
}

EglContext::~EglContext() {
  auto display = static_cast<EGLDisplay>(display_);
  // EGL defers destroying a context that is still current, so it is unbound from this thread
  // first.
  if (eglGetCurrentContext() == static_cast<EGLContext>(context_)) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
  if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
}

void EglContext::release() {
  // Another context bound to this thread is left alone.
  if (eglGetCurrentContext() == static_cast<EGLContext>(context_)) {
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

bool EglContext::make_current(std::string& error) {
  auto surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
  if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), surface, surface, static_cast<EGLContext>(context_))) {
    error = egl_error("eglMakeCurrent");
    return false;
  }
  return true;
}

}  // namespace engine::sdl
