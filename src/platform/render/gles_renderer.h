// The OpenGL ES 3.0 renderer: draws a world's 3D objects through its main camera (lights, the
// soft silicone look, blend shapes on the GPU, particles) into the view (ScreenMapping), then a 2D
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
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/frame_target.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/overlay_pass.h"
#include "platform/render/particle_pass.h"
#include "platform/render/program_cache.h"
#include "platform/render/scene_pass.h"
#include "platform/render/screen.h"

namespace engine {

class Log;
class Texture;
class World;

struct RendererOptions {
  // Multisampling of the frame; 0 draws without. Falls back to 0 when the driver refuses.
  int msaa_samples = 4;
  // A folder where linked programs are kept for the next start (see link_program); empty
  // compiles them every time.
  std::filesystem::path program_cache;
  // Whether frames will be shown with present() (a window) or only read back (offscreen, the
  // tools): only what the first frame needs is linked before it.
  bool presents = true;
  // Whether what opaque quads hide is left out (drawn around, or not at all). The pictures are
  // the same either way; without, everything is drawn, to compare with.
  bool leave_out_hidden = true;
};

// A frame boiled down to 64 bits twice: the whole picture, and what is not a decoration's.
struct FramePrint {
  uint64_t picture = 0;
  uint64_t activity = 0;
  bool operator==(const FramePrint&) const = default;
};

// What the last render() did, for benchmarks and tools.
struct RenderStats {
  int draw_calls = 0;
  int instances = 0;
  int triangles = 0;
  int particles = 0;
  int quads = 0;
  int pixels = 0;  // of the window that the frame was drawn in (all of them, or its damage)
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
  // The GL half: draws what prepare() gathered into the kept frame, once the frame before it
  // is drawn (at most one frame is in the driver's hands at a time). A frame of flat pictures
  // that follows another is drawn only where its quads differ from the last one's: the rest of
  // the kept frame is already those pixels.
  void submit();
  // What prepare() gathered, boiled down: everything that decides the picture (the view, the
  // lights, every instance, particle and quad, the meshes' and textures' versions), so that a
  // frame that would come out the same as the kept one need not be drawn again; and the same
  // without the decorations (Object::set_decoration), which tells a scene where only ornaments
  // move.
  FramePrint fingerprint() const;
  // Forgets what prepare() gathered without drawing it.
  void drop_prepared();
  // Frames submit() has drawn since the renderer started.
  uint64_t frames_drawn() const { return frame_count_; }
  // Whether what a first frame in 3D builds is built: by that frame itself, or step by step by
  // the flat frames from the 30th on (programs, the multisampled frame, the driver's variants).
  bool ready_for_3d() const;
  // Copies the kept frame into the default framebuffer (before the backend swaps).
  void present();
  // The last frame, top row first, alpha opaque.
  std::shared_ptr<Texture> capture();
  bool screenshot(const std::filesystem::path& png);

  // Waits for the GPU (benchmarks time the GPU this way).
  void finish();
  const RenderStats& stats() const { return stats_; }
  int msaa_samples() const { return target_.samples(); }
  // Whether the frame is resolved and presented by draws instead of blits (software
  // rasterizers, where a blit compiles a shader of its own at the first frame).
  bool copies_by_draw() const { return target_.copies_by_draw(); }

 private:
  void draw_scene(const ClipRect* only);
  // Whether a flat frame may be drawn in part, and where: rectangles of the window (top-left
  // origin) that share no pixel, none when nothing changed.
  bool partial_redraw(std::vector<ClipRect>& damage) const;
  // One step of what a first frame in 3D would otherwise build all at once: the 3D programs,
  // the multisampled frame, and the driver's variants of each kind of 3D draw.
  void warm_up_step(glm::ivec2 window);
  // Whether a frame in 3D may be drawn only around its decorations, and where: when nothing but
  // decorations moved since the kept frame (`activity`, its fingerprint without them, is the
  // kept one's) and their boxes then and `now`, with the overlay's changes, are a small part of
  // the window.
  bool decorations_redraw(uint64_t activity, bool multisampled, const std::vector<glm::ivec4>& now,
                          std::vector<ClipRect>& damage) const;
  // Waits for the GPU to finish the last frame submit() handed it.
  void wait_for_last_frame();

  Log& log_;
  RendererOptions options_;
  bool ready_ = false;
  // Declared in the order they are made; each frees its own GL objects.
  ProgramCache programs_;
  GpuCache gpu_;
  FrameTarget target_;
  ScenePass scene_;
  ParticlePass particles_;
  OverlayPass overlay_pass_;
  uint64_t frame_count_ = 0;
  int warm_step_ = 0;
  bool flat_tried_ = false;                 // the program of flat colors has been linked (or failed to)
  const CopyProgram* wash_copy_ = nullptr;  // what this frame copies the backdrop's wash with
  void* in_flight_ = nullptr;               // the GLsync of the last submitted frame, until it is waited for

  // What prepare() gathered for submit().
  bool prepared_ = false;
  ScreenMapping mapping_;
  const DrawList* overlay_ = nullptr;
  RenderStats stats_;
  // What the kept frame holds: a flat frame of this size and backdrop, which the next flat
  // frame may redraw in part.
  bool kept_flat_ = false;
  glm::ivec2 kept_window_{0};
  glm::ivec4 kept_viewport_{0};
  glm::vec4 kept_clear_[2]{};
  std::vector<ClipRect> damage_;  // where submit() redraws a frame in part
  // What the kept frame holds when it is a frame in 3D: whether multisampled, its fingerprint
  // without decorations, and the boxes of its decorations' meshes.
  bool kept_3d_ = false;
  bool kept_multisampled_ = false;
  uint64_t kept_activity_ = 0;
  std::vector<glm::ivec4> kept_decorations_;
};

}  // namespace engine
