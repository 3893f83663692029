// Start-up of the offscreen backend against a bare context, each in a fresh process, measured in
// the same run: from spawning the process to its first presented frame, as the parent sees it
// (the child writes one byte to a pipe once the frame is presented and finished).
//
//   bare:    SDL's offscreen driver, a GL ES 3.0 context, one cleared frame swapped.
//   backend: the engine's world, input system and SdlBackend, a lit sphere with a blend shape
//            and a text label on a canvas, one world frame (offscreen the backend's kept frame
//            is the picture: it is drawn, resolved and flushed, and the child waits for it to
//            finish). Its linked programs are kept between starts, as the game keeps them.
//
// BM_Startup reports both times and their ratio (bar: at most 1.2). The same executable is the
// child: `bench_startup --child bare|backend4|backend0 FD`.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GLES3/gl3.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

extern char** environ;

namespace {

std::string g_self;

int bare_child() {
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
  return 0;
}

// The game keeps its linked programs in its cache folder; the benchmark keeps them in the build
// folder, so that every start but the very first finds them, as every start of the game does.
int backend_child(int msaa) {
  engine::World world;
  world.log().set_echo(false);
  engine::InputSystem input(world, {540, 960});
  engine::sdl::SdlBackend backend(world, input);
  const auto cache = std::filesystem::path(g_self).parent_path() / "startup_program_cache";
  if (!backend.open({.offscreen = true, .msaa = msaa, .program_cache = cache})) return 1;
  world.provide<engine::InputSystem>(&input);
  world.set_hooks(&backend);

  engine::Object& key = world.create_object("Key Light");
  key.set_local_euler({-35.0f, -30.0f, 0.0f});
  key.add_component<engine::Light>();
  engine::Object& cam = world.create_object("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_local_position({0.0f, 0.0f, 6.2f});
  cam.add_component<engine::Camera>();
  engine::Object& ball = world.create_object("Bubble");
  auto& r = ball.add_component<engine::SkinnedMeshRenderer>();
  r.mesh = std::make_shared<engine::Mesh>(engine::shapes::sphere(1.0f, 16, 24));
  r.mesh->morph_positions.assign(r.mesh->vertex_count(), glm::vec3(0.0f, 0.0f, -0.2f));
  r.materials = {std::make_shared<engine::Material>()};
  engine::Object& canvas = world.create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  engine::Object& label = canvas.create_child("Title");
  label.add_component<engine::UiRect>(glm::vec2(800.0f, 120.0f));
  label.add_component<engine::Text>("Poptoy", 72.0f);

  world.frame(engine::Time::to_nanos(1.0 / 60.0));
  backend.renderer().finish();
  return 0;
}

// Spawns `self --child KIND FD` with a pipe on fd 3; answers seconds until its byte arrives, or
// a negative number when the child failed.
double spawn_child(const std::string& self, const std::string& kind) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In this order: the read end may itself be fd 3.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  if (fds[1] != 3) posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::string child_flag = "--child", fd = "3";
  char* argv[] = {const_cast<char*>(self.c_str()), child_flag.data(), const_cast<char*>(kind.c_str()), fd.data(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  char byte = 0;
  const ssize_t got = read(fds[0], &byte, 1);
  const auto end = std::chrono::steady_clock::now();
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != 1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

void BM_Startup(benchmark::State& state) {
  double bare = 0, backend = 0;
  for (auto _ : state) {
    const double b = spawn_child(g_self, "bare");
    const double e = spawn_child(g_self, "backend" + std::to_string(state.range(0)));
    if (b < 0 || e < 0) {
      state.SkipWithError("a child could not present its first frame offscreen");
      return;
    }
    bare += b;
    backend += e;
    state.SetIterationTime(e);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bare / n * 1e3;
  state.counters["backend_ms"] = backend / n * 1e3;
  state.counters["ratio"] = backend / bare;
}
// The argument is the backend's multisampling; llvmpipe pays for it at the first frame.
BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->ArgName("msaa")->Arg(4)->Arg(0);

}  // namespace

int main(int argc, char** argv) {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  g_self = n > 0 ? std::string(path, static_cast<size_t>(n)) : argv[0];
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
    const std::string kind = argv[2];
    const int fd = std::atoi(argv[3]);
    const int rc = kind == "bare"        ? bare_child()
                   : kind == "backend4" ? backend_child(4)
                   : kind == "backend0" ? backend_child(0)
                                        : 2;
    if (rc == 0 && write(fd, "1", 1) != 1) return 1;
    // The parent has its measurement; the teardown is not part of it.
    std::fflush(nullptr);
    _exit(rc);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
