// The cost of a frame of a large toy: 300 skinned bubbles, each with its ring, on a base, lit by
// the renderer's default key, fill and ambient, with a few UI elements on top, offscreen on Mesa's llvmpipe at the
// default window size. A finger slides over the toy: one bubble after another presses in.
//
// BM_EngineFrame times the engine's CPU work of a frame (input, update, tweens, the UI painter
// and the renderer's prepare step: walking the world, batching, filling the instance data) as
// its iteration time; the GL calls of submit() and the wait for llvmpipe (glFinish) are reported
// apart, as submit_us and gpu_us, together with draw calls, triangles and the heap allocations
// per frame made by the engine, and frame_us, their sum. With multisampling the resolve reads
// the frame, so llvmpipe rasterizes it inside submit(): submit_us holds most of the GPU's time
// then. Bar: under 0.5 ms of engine CPU.
// BM_BackendFrame is the whole frame through the backend's render step as one time (offscreen:
// no present), which frame_us should match; drawn_per_frame shows that every frame was drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "game_fonts.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/ui_painter.h"
#include "platform/core/collider.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

constexpr int64_t kStep = engine::Time::to_nanos(1.0 / 60);
constexpr int kColumns = 15;
constexpr int kRows = 20;

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Presses the bubbles in turn, the way a sliding finger does: each one goes in for a few frames
// and comes back out. Every frame differs from the one before, so the backend draws them all.
class Slider : public engine::Component {
 public:
  std::vector<engine::SkinnedMeshRenderer*> bubbles;
  void update() override {
    frame_ = (frame_ + 1) % bubbles.size();
    for (size_t i = 0; i < bubbles.size(); ++i) {
      const long d = static_cast<long>(frame_) - static_cast<long>(i);
      bubbles[i]->set_blend_shape_weight(0, d >= 0 && d < 6 ? 100.0f - 16.0f * static_cast<float>(d) : 0.0f);
    }
  }

 private:
  size_t frame_ = 0;
};

std::shared_ptr<engine::Mesh> bubble_mesh() {
  auto mesh = std::make_shared<engine::Mesh>(engine::shapes::sphere(1.0f, 4, 16));
  mesh->morph_positions.resize(mesh->vertex_count());
  mesh->morph_normals.resize(mesh->vertex_count());
  for (size_t i = 0; i < mesh->vertex_count(); ++i) {
    const glm::vec3 p = mesh->positions[i];
    if (p.z > 0.0f) mesh->morph_positions[i] = {0.0f, 0.0f, -1.6f * p.z};
    mesh->morph_normals[i] = p.z > 0.0f ? glm::vec3(-2.0f * p.x, -2.0f * p.y, 0.0f) : glm::vec3(0.0f);
  }
  mesh->recalculate_bounds();
  return mesh;
}

// The toy, the rig, the camera and a little UI, in a world with an input system.
struct Scene {
  engine::World world;
  engine::InputSystem input{world, {540, 960}};
  engine::sdl::SdlBackend backend{world, input};
  bool ok = false;

  explicit Scene(int msaa) {
    world.log().set_echo(false);
    ok = backend.open({.fonts = GameFonts(), .offscreen = true, .msaa = msaa});
    if (!ok) {
      for (const auto& line : world.log().all()) std::fprintf(stderr, "%s\n", line.text.c_str());
      return;
    }
    world.provide<engine::InputSystem>(&input);
    // No lights: the renderer's own rig, a key, a fill and ambient, as in the play scene.
    engine::Object& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.set_local_position({0.0f, 0.0f, 6.2f});
    cam.add_component<engine::Camera>();

    engine::Object& model = world.create_object("Model");
    auto& base = model.add_component<engine::MeshRenderer>();
    base.mesh = std::make_shared<engine::Mesh>(engine::shapes::sphere(1.0f, 16, 32));
    model.set_local_scale({1.7f, 2.2f, 0.15f});
    auto base_material = std::make_shared<engine::Material>();
    base_material->color = {0.98f, 0.8f, 0.86f, 1.0f};
    base.materials = {base_material};

    std::vector<std::shared_ptr<engine::Material>> parts;
    for (glm::vec4 c :
         {glm::vec4(0.95f, 0.45f, 0.62f, 1), glm::vec4(0.55f, 0.86f, 0.74f, 1), glm::vec4(1.0f, 0.82f, 0.35f, 1),
          glm::vec4(0.62f, 0.6f, 0.98f, 1), glm::vec4(0.5f, 0.8f, 1.0f, 1)}) {
      parts.push_back(std::make_shared<engine::Material>());
      parts.back()->color = c;
    }
    auto bubble = bubble_mesh();
    auto ring = std::make_shared<engine::Mesh>(engine::shapes::torus(1.05f, 0.12f, 16, 3));
    engine::Object& group = world.create_object("Bubbles");
    auto& slider = group.add_component<Slider>();
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kColumns; ++col) {
        engine::Object& b = group.create_child("Bubble");
        b.set_local_position({-1.5f + 3.0f * col / (kColumns - 1), -2.0f + 4.0f * row / (kRows - 1), 0.15f});
        b.set_local_scale(glm::vec3(0.085f));
        auto& r = b.add_component<engine::SkinnedMeshRenderer>();
        r.mesh = bubble;
        r.materials = {parts[static_cast<size_t>(row / 4)]};
        b.add_component<engine::SphereCollider>(glm::vec3(0.0f), 1.1f);
        slider.bubbles.push_back(&r);
        engine::Object& rim = b.create_child("Ring");
        auto& rr = rim.add_component<engine::MeshRenderer>();
        rr.mesh = ring;
        rr.materials = {parts[static_cast<size_t>(row / 4)]};
      }
    }

    engine::Object& canvas = world.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    auto panel = [&](const char* name, glm::vec2 at, glm::vec2 size) -> engine::Object& {
      engine::Object& o = canvas.create_child(name);
      o.set_local_position(glm::vec3(at, 0.0f));
      o.add_component<engine::UiRect>(size);
      auto& img = o.add_component<engine::Image>();
      img.shape = engine::ImageShape::RoundedRect;
      img.corner_radius = 40.0f;
      img.color = {1.0f, 1.0f, 1.0f, 0.85f};
      return o;
    };
    panel("Back", {-420.0f, 830.0f}, {132.0f, 132.0f});
    engine::Object& colors = panel("colorsBtns", {0.0f, -820.0f}, {900.0f, 150.0f});
    for (int i = 0; i < 5; ++i) {
      engine::Object& dot = colors.create_child("Color");
      dot.set_local_position({-320.0f + 160.0f * i, 0.0f, 0.0f});
      dot.add_component<engine::UiRect>(glm::vec2(110.0f));
      auto& img = dot.add_component<engine::Image>();
      img.shape = engine::ImageShape::Circle;
      img.color = parts[static_cast<size_t>(i)]->color;
    }
    engine::Object& label = canvas.create_child("Title");
    label.set_local_position({0.0f, 700.0f, 0.0f});
    label.add_component<engine::UiRect>(glm::vec2(800.0f, 120.0f));
    label.add_component<engine::Text>("Keep popping!", 72.0f);
  }
};

// The engine's half of the render step: the UI painter, the renderer's prepare() and the
// fingerprint the backend compares to skip unchanged frames.
struct PrepareHooks : engine::FrameHooks {
  Scene* scene = nullptr;
  engine::sdl::UiPainter* painter = nullptr;
  engine::DrawList list;
  void input(engine::World& w) override { scene->backend.input(w); }
  void render(engine::World& w) override {
    const glm::ivec2 size = scene->backend.window_size();
    const auto mapping = engine::ScreenMapping::for_window(size.x, size.y);
    painter->paint(w, mapping, list);
    scene->backend.renderer().prepare(w, mapping, &list);
    benchmark::DoNotOptimize(scene->backend.renderer().fingerprint().picture);
  }
};

void BM_EngineFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  if (!scene.ok) {
    state.SkipWithError("no offscreen OpenGL ES context");
    return;
  }
  engine::sdl::UiPainter painter(scene.world.log());
  painter.text().set_faces(GameFonts());
  PrepareHooks hooks;
  hooks.scene = &scene;
  hooks.painter = &painter;
  scene.world.set_hooks(&hooks);
  engine::GlesRenderer& renderer = scene.backend.renderer();
  // Warm up: meshes and text uploaded, shaders compiled, scratch buffers grown.
  for (int i = 0; i < 30; ++i) {
    scene.world.frame(kStep);
    renderer.submit();
    renderer.finish();
  }
  double engine_us = 0, submit_us = 0, gpu_us = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = bench::allocations();
    const auto t0 = Clock::now();
    scene.world.frame(kStep);
    const auto t1 = Clock::now();
    allocations += bench::allocations() - a0;
    renderer.submit();
    const auto t2 = Clock::now();
    renderer.finish();
    const auto t3 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    engine_us += micros(t1 - t0);
    submit_us += micros(t2 - t1);
    gpu_us += micros(t3 - t2);
  }
  const auto n = static_cast<double>(state.iterations());
  const engine::RenderStats& stats = renderer.stats();
  state.counters["submit_us"] = submit_us / n;
  state.counters["gpu_us"] = gpu_us / n;
  // The three parts of the same frames: what BM_BackendFrame takes as one.
  state.counters["frame_us"] = engine_us / n + submit_us / n + gpu_us / n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["triangles"] = stats.triangles;
  state.counters["instances"] = stats.instances;
}
BENCHMARK(BM_EngineFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300)
    ->ArgName("msaa")
    ->Arg(4)
    ->Arg(0);

void BM_BackendFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  if (!scene.ok) {
    state.SkipWithError("no offscreen OpenGL ES context");
    return;
  }
  scene.world.set_hooks(&scene.backend);
  for (int i = 0; i < 30; ++i) scene.world.frame(kStep);
  const uint64_t drawn = scene.backend.renderer().frames_drawn();
  for (auto _ : state) {
    scene.world.frame(kStep);
    scene.backend.renderer().finish();
  }
  // 1 when no frame came out as the one before (which the backend would not draw again).
  state.counters["drawn_per_frame"] =
      static_cast<double>(scene.backend.renderer().frames_drawn() - drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BackendFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100)
    ->ArgName("msaa")
    ->Arg(4)
    ->Arg(0);

}  // namespace

BENCHMARK_MAIN();
