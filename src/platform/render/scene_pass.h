// The 3D part of a frame: the main camera's view of the world, its lights, and every mesh
// renderer batched into instanced draws (opaque ones by mesh, submesh and material, transparent
// ones one by one from far to near), all reading one instance buffer. Particle effects met on
// the way are listed for the particle pass.
//
//   engine::ScenePass scene;
//   scene.init();
//   scene.prepare(world, mapping, gpu);                 // the CPU half
//   scene.clear();                                     // the GL half, into the bound frame
//   overlay.draw_backdrop(window, scene.view().viewport, ...);  // the view's background
//   if (scene.view().has_view) scene.draw(programs.mesh(), stats);
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/screen.h"

namespace engine {

class GpuCache;
class Material;
class Mesh;
class Object;
class ParticleSystem;
class World;
struct MeshGpu;
struct MeshProgram;
struct RenderStats;

// What the frame is seen through: everything of the scene that is not a mesh.
struct SceneView {
  bool has_view = false;
  glm::ivec4 viewport{0};  // x, y (GL, from the bottom), width, height
  glm::vec4 clear{0.0f};
  glm::vec4 clear_bottom{0.0f};
  glm::mat4 view{1.0f};
  glm::mat4 view_proj{1.0f};
  glm::vec3 camera_pos{0.0f};
  struct Lights {
    glm::vec3 dir[3];
    glm::vec3 color[3];
    int count = 0;
    glm::vec3 ambient{0.0f};
    bool any = false;
  } lights;
};

// One instanced draw.
struct Batch {
  MeshGpu* mesh;
  uint32_t submesh;
  const Material* material;
  uint32_t first;  // instance
  uint32_t count;
  bool transparent;
};

class ScenePass {
 public:
  ScenePass() = default;
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  void init();
  // The instance buffer every mesh's per-instance attributes read.
  unsigned instance_buffer() const { return instance_buffer_; }
  // Walks the world through its main camera: view, lights, batches and instance data (new
  // meshes are uploaded on first sight).
  void prepare(World& world, const ScreenMapping& mapping, GpuCache& gpu);
  // Forgets the batches (when the 3D programs are missing).
  void drop_meshes() { batches_.clear(); }

  const SceneView& view() const { return view_; }
  const std::vector<Batch>& batches() const { return batches_; }
  const std::vector<float>& instance_data() const { return instance_data_; }
  // Per instance, in the order of instance_data(): whether it is a decoration's.
  const std::vector<uint8_t>& decoration() const { return decoration_; }
  // The window pixels (top-left origin: min x, min y, max x, max y) that instance `k` (in the
  // order of instance_data()) may touch: its mesh's box seen through the view, a pixel more on
  // each side; the whole window when it reaches behind the camera.
  glm::ivec4 window_box(size_t k) const;
  const std::vector<const ParticleSystem*>& particle_systems() const { return particle_systems_; }

  // Clears the bound frame, depth included, to the letterbox bars' color (a deeper shade of the
  // view's background, which is painted over the view after).
  void clear();
  // Draws the batches with depth test and writes on; the rest of the state is the caller's.
  // With `within` (window pixels, top-left origin) only the batches that may touch it.
  void draw(const MeshProgram& program, RenderStats& stats, const glm::ivec4* within = nullptr);
  // Draws, as draw() would, two triangles of no area (a mesh with a blend shape and one
  // without), opaque and then blended: a driver that builds its shader variants at the first
  // draw of each state builds them now. The batches are left as they were.
  void warm_up(const MeshProgram& program, GpuCache& gpu);

 private:
  struct DrawItem {
    MeshGpu* mesh;
    uint32_t submesh;
    const Material* material;
    glm::mat4 model;
    float weight;
    float depth;
    bool decoration;
  };

  void collect(Object& object, const glm::mat4& parent, bool decoration, GpuCache& gpu);
  void build_batches();

  unsigned instance_buffer_ = 0;
  // warm_up()'s meshes: without a blend shape and with one.
  std::shared_ptr<Mesh> warm_plain_, warm_pressed_;
  SceneView view_;
  glm::ivec2 window_{0};
  // Per-frame scratch, kept to avoid allocating each frame.
  std::vector<DrawItem> items_;
  std::vector<Batch> batches_;
  std::vector<uint32_t> order_;
  std::vector<float> instance_data_;
  std::vector<uint8_t> decoration_;
  std::vector<const ParticleSystem*> particle_systems_;
};

}  // namespace engine
