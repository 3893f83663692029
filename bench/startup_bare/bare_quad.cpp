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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
out vec2 v_uv;
void main() {
  v_uv = a_pos * 0.5 + 0.5;
  gl_Position = vec4(a_pos * 0.8, 0.0, 1.0);
})";

const char* const kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_picture;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = texture(u_picture, v_uv); })";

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
  glAttachShader(p, compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(p, compile(GL_FRAGMENT_SHADER, kFragment));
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

  uint8_t pixels[64 * 64 * 4];
  for (int i = 0; i < 64 * 64; ++i) {
    const uint8_t v = ((i / 64 / 8 + i % 64 / 8) % 2) ? 250 : 200;
    pixels[i * 4 + 0] = v;
    pixels[i * 4 + 1] = 190;
    pixels[i * 4 + 2] = 220;
    pixels[i * 4 + 3] = 255;
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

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
