// The OpenGL ES 3.0 renderer: draws a world's 3D objects through its main camera (lights, the
// soft silicone look, blend shapes on the GPU, particles) into the letterboxed view, then a 2D
// draw list on top, into a frame it keeps so that the last frame can be read back at any time.
// It needs a current GL ES 3 context (the window backend makes one) and caches a GPU copy of every
// mesh and texture it draws, refreshed when their version changes and freed once they are gone.
//
//   engine::GlesRenderer renderer(world.log(), {.msaa_samples = 4});
//   if (!renderer.init()) return;                      // logged
//   renderer.render(world, mapping, &ui_list);          // draws into the kept frame
//   renderer.present();                                 // copies it to the window's back buffer
//   renderer.screenshot("/tmp/frame.png");
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/draw_list.h"
#include "platform/render/screen.h"

namespace engine {

class Log;
class Mesh;
class Material;
class Texture;
class World;
class Object;
class ParticleSystem;

struct RendererOptions {
  // Multisampling of the frame; 0 draws without. Falls back to 0 when the driver refuses.
  int msaa_samples = 4;
  // A folder where linked programs are kept for the next start (see link_program); empty
  // compiles them every time.
  std::filesystem::path program_cache;
};

// What the last render() did, for benchmarks and tools.
struct RenderStats {
  int draw_calls = 0;
  int instances = 0;
  int triangles = 0;
  int particles = 0;
  int quads = 0;
};

class GlesRenderer {
 public:
  GlesRenderer(Log& log, RendererOptions options = {});
  ~GlesRenderer();
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  // Compiles the shaders and makes the buffers; false (logged) when the context cannot.
  bool init();
  bool ready() const { return ready_; }

  // Draws the world and then `overlay` into the kept frame of the mapping's window size:
  // prepare() and then submit().
  void render(World& world, const ScreenMapping& mapping, const DrawList* overlay);
  // The CPU half of a frame: walks the world, batches what shares a mesh, submesh and material
  // into instanced draws and fills the instance, particle and overlay data (new meshes are
  // uploaded on first sight). The world and `overlay` must stay as they are until submit().
  void prepare(World& world, const ScreenMapping& mapping, const DrawList* overlay);
  // The GL half: draws what prepare() gathered into the kept frame.
  void submit();
  // What prepare() gathered, boiled down to 64 bits: everything that decides the picture (the
  // view, the lights, every instance, particle and quad, the meshes' and textures' versions), so
  // that a frame that would come out the same as the kept one need not be drawn again.
  uint64_t fingerprint() const;
  // Forgets what prepare() gathered without drawing it.
  void drop_prepared();
  // Frames submit() has drawn since the renderer started.
  uint64_t frames_drawn() const { return frame_count_; }
  // Copies the kept frame into the default framebuffer (before the backend swaps).
  void present();
  // The last frame, top row first, alpha opaque.
  std::shared_ptr<Texture> capture();
  bool screenshot(const std::filesystem::path& png);

  // Waits for the GPU (benchmarks time the GPU this way).
  void finish();
  const RenderStats& stats() const { return stats_; }
  int msaa_samples() const { return samples_; }
  // Whether the frame is resolved and presented by draws instead of blits (software
  // rasterizers, where a blit compiles a shader of its own at the first frame).
  bool copies_by_draw() const { return copy_program_ != 0; }

 private:
  struct MeshGpu;
  struct TextureGpu;
  struct DrawItem;
  struct Frame;

  struct Batch {
    MeshGpu* mesh;
    uint32_t submesh;
    const Material* material;
    uint32_t first;  // instance
    uint32_t count;
    bool transparent;
  };

  // The frame for `size`, with its multisampled part when `multisampled` and the renderer has one.
  bool make_frame(glm::ivec2 size, bool multisampled);
  void collect(Object& object, const glm::mat4& parent);
  void prepare_scene(World& world);
  void build_batches();
  void build_particles();
  void build_overlay(const DrawList& list);
  void draw_scene();
  void draw_batches();
  void draw_particles();
  void draw_overlay(const DrawList& list);
  // Averages the multisampled part into the final frame.
  void resolve();
  // One triangle over the frame into `target` with the bound program, reading `texture`.
  void draw_full_frame(unsigned target, unsigned texture_kind, unsigned texture);
  // Links the mesh and particle programs at the first frame that needs them; false (logged
  // once) when they do not link.
  bool scene_programs();
  MeshGpu* mesh_gpu(const Mesh& mesh);
  unsigned texture_gpu(const Texture& texture);
  void sweep();

  Log& log_;
  RendererOptions options_;
  bool ready_ = false;
  int samples_ = 0;
  std::unique_ptr<Frame> frame_;

  // Programs and their uniform locations.
  unsigned mesh_program_ = 0;
  unsigned particle_program_ = 0;
  unsigned overlay_program_ = 0;
  unsigned resolve_program_ = 0;
  unsigned copy_program_ = 0;
  bool cpu_mipmaps_ = false;  // mipmaps made here instead of by the driver
  bool resolve_by_draw_ = false;  // the multisampled frame is resolved by resolve_program_
  int scene_programs_ = 0;        // the 3D programs: 0 not linked yet, 1 linked, -1 failed
  struct MeshUniforms {
    int view_proj, camera, color, params, params2, light_dir, light_color, ambient_sky, ambient_ground, light_count;
  } mu_{};
  struct ParticleUniforms {
    int view_proj, right, up;
  } pu_{};
  struct OverlayUniforms {
    int window, texture;
  } ou_{};
  struct ResolveUniforms {
    int frame, samples;
  } ru_{};
  int copy_frame_ = -1;

  unsigned instance_buffer_ = 0;
  unsigned particle_vao_ = 0;
  unsigned particle_quad_ = 0;
  unsigned particle_buffer_ = 0;
  unsigned overlay_vao_ = 0;
  unsigned overlay_vbo_ = 0;
  unsigned overlay_ibo_ = 0;
  unsigned full_frame_vao_ = 0;
  unsigned white_texture_ = 0;

  std::unordered_map<uint64_t, std::unique_ptr<MeshGpu>> meshes_;
  std::unordered_map<uint64_t, std::unique_ptr<TextureGpu>> textures_;
  uint64_t frame_count_ = 0;

  // What prepare() gathered for submit().
  bool prepared_ = false;
  ScreenMapping mapping_;
  const DrawList* overlay_ = nullptr;
  bool has_view_ = false;
  glm::ivec4 viewport_{0};  // x, y (GL, from the bottom), width, height
  glm::vec4 clear_{0.0f};
  glm::vec4 clear_bottom_{0.0f};
  glm::mat4 view_{1.0f};
  glm::mat4 view_proj_{1.0f};
  size_t overlay_indices_ = 0;

  // Per-frame scratch, kept to avoid allocating each frame.
  std::vector<DrawItem> items_;
  std::vector<Batch> batches_;
  std::vector<uint32_t> order_;
  std::vector<float> instance_data_;
  std::vector<float> particle_data_;
  std::vector<float> overlay_vertices_;
  std::vector<const ParticleSystem*> particle_systems_;
  struct LightSet {
    glm::vec3 dir[3];
    glm::vec3 color[3];
    int count = 0;
    glm::vec3 ambient{0.0f};
    bool any = false;
  } lights_;
  glm::vec3 camera_pos_{0.0f};
  RenderStats stats_;
};

}  // namespace engine
