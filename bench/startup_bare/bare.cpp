// The start-up yardstick: the least a game on SDL and OpenGL ES can do before its first frame.
// It opens SDL's offscreen driver, makes a GL ES 3.0 context, clears and swaps one frame, waits
// for it, then writes one byte to the descriptor given as its argument and exits.
#include <unistd.h>

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = std::atoi(argv[1]);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return 1;
  glClearColor(0.98f, 0.91f, 0.93f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  glFinish();
  const char byte = 1;
  if (write(fd, &byte, 1) != 1) return 1;
  // What comes after the frame is not part of the start.
  _exit(0);
}
