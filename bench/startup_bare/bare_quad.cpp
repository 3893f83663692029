// The fair start-up yardstick: what any game on SDL and OpenGL ES does before its first picture.
// It opens SDL's offscreen driver (or a window when asked), makes a GL ES 3.0 context, takes its
// one program (a textured quad) from the program binary it kept at an earlier start, or
// compiles and keeps it, uploads a small picture, draws it once, swaps, waits for the frame,
// writes one byte to the descriptor given and exits. Drawing a triangle at all makes a software
// rasterizer compile its set-up for it, which a clear alone never does.
//
//   bench_startup_bare_quad FD CACHE_FILE [window]
#include <unistd.h>

#include <GLES3/gl3.h>
#include <SDL.h>

#include "quad_scene.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

GLuint compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

// The program from the kept binary, when it is there and the driver takes it.
GLuint load(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return 0;
  GLenum format = 0;
  std::vector<uint8_t> binary;
  if (std::fread(&format, sizeof format, 1, f) == 1) {
    uint8_t buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) binary.insert(binary.end(), buffer, buffer + n);
  }
  std::fclose(f);
  if (binary.empty()) return 0;
  GLuint p = glCreateProgram();
  glProgramBinary(p, format, binary.data(), static_cast<GLsizei>(binary.size()));
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  glDeleteProgram(p);
  return 0;
}

GLuint build_and_keep(const std::string& file) {
  GLuint p = glCreateProgram();
  glAttachShader(p, compile(GL_VERTEX_SHADER, kQuadVertex));
  glAttachShader(p, compile(GL_FRAGMENT_SHADER, kQuadFragment));
  glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p);
  GLint length = 0;
  glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
  std::vector<uint8_t> binary(static_cast<size_t>(length > 0 ? length : 0));
  GLenum format = 0;
  if (length > 0) glGetProgramBinary(p, length, nullptr, &format, binary.data());
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(&format, sizeof format, 1, f);
    std::fwrite(binary.data(), 1, binary.size(), f);
    std::fclose(f);
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int fd = std::atoi(argv[1]);
  const std::string cache = argv[2];
  const bool window = argc > 3 && std::string(argv[3]) == "window";
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (!window) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 540, 960, SDL_WINDOW_OPENGL | (window ? 0 : SDL_WINDOW_HIDDEN));
  if (!w) return 1;
  if (!SDL_GL_CreateContext(w)) return 1;
  GLuint program = load(cache);
  if (!program) program = build_and_keep(cache);

  make_quad_scene();

  glClearColor(0.98f, 0.91f, 0.93f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "u_picture"), 0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  SDL_GL_SwapWindow(w);
  glFinish();
  const char byte = 1;
  if (write(fd, &byte, 1) != 1) return 1;
  // What comes after the frame is not part of the start.
  _exit(0);
}
