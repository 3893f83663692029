// The browser benchmark's yardstick: what any game on SDL and WebGL 2 does in a page. It opens
// SDL's canvas at the device's pixel ratio, makes a WebGL 2 context, compiles one program, uploads
// a small picture and draws it as a textured quad at every animation frame. The page marks its
// first drawn frame ("engine-first-frame") and keeps each frame's CPU time in
// engineFrameTimes, as the game's page does, so the two are measured the same way.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "../../bench/startup_bare/quad_scene.h"

// As the game's page keeps them (platform/backend/web/page_hooks.cpp).
// clang-format off
EM_JS(void, note_frame, (double cpu_ms, int frames), {
  const times = globalThis.engineFrameTimes || (globalThis.engineFrameTimes = []);
  times.push(cpu_ms);
  if (times.length > 4000) times.splice(0, times.length - 4000);
  globalThis.engineFramesDrawn = frames;
  if (frames === 1) performance.mark("engine-first-frame");
});
// clang-format on

namespace {

SDL_Window* g_window = nullptr;
GLuint g_program = 0;
int g_frames = 0;

GLuint compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

void frame() {
  const double t0 = emscripten_get_now();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(g_window, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(0.98f, 0.91f, 0.93f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(g_program);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  const double cpu = emscripten_get_now() - t0;
  note_frame(cpu, ++g_frames);
}

}  // namespace

int main() {
  double ratio = emscripten_get_device_pixel_ratio();
  double css_w = 0, css_h = 0;
  emscripten_get_element_css_size("#canvas", &css_w, &css_h);
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  g_window = SDL_CreateWindow("quad", 0, 0, static_cast<int>(css_w), static_cast<int>(css_h),
                              SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!g_window || !SDL_GL_CreateContext(g_window)) return 1;
  emscripten_set_canvas_element_size("#canvas", static_cast<int>(css_w * ratio), static_cast<int>(css_h * ratio));

  g_program = glCreateProgram();
  glAttachShader(g_program, compile(GL_VERTEX_SHADER, kQuadVertex));
  glAttachShader(g_program, compile(GL_FRAGMENT_SHADER, kQuadFragment));
  glLinkProgram(g_program);
  glUseProgram(g_program);
  glUniform1i(glGetUniformLocation(g_program, "u_picture"), 0);

  make_quad_scene();

  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
