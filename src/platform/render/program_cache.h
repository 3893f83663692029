// The renderer's programs, each linked once, by the first frame that needs it (menus never link
// the 3D ones), with the uniform locations it draws with. Linked programs are kept in the
// options' folder for the next start (see link_program).
//
//   engine::ProgramCache programs(log, cache_folder);
//   if (!programs.link_overlay()) return false;          // logged
//   if (programs.link_scene()) glUseProgram(programs.mesh().id);
#pragma once

#include <filesystem>

namespace engine {

class Log;

struct MeshProgram {
  unsigned id = 0;
  int view_proj = -1, camera = -1, color = -1, params = -1, params2 = -1, light_dir = -1, light_color = -1,
      ambient_sky = -1, ambient_ground = -1, light_count = -1;
};
struct ParticleProgram {
  unsigned id = 0;
  int view_proj = -1, right = -1, up = -1;
};
struct OverlayProgram {
  unsigned id = 0;
  int window = -1, texture = -1;
};
// Copies the kept frame to the window with a draw.
struct CopyProgram {
  unsigned id = 0;
  int frame = -1;
};
// Averages the samples of a multisampled texture with a draw.
struct ResolveProgram {
  unsigned id = 0;
  int frame = -1, samples = -1;
};

class ProgramCache {
 public:
  ProgramCache(Log& log, std::filesystem::path folder) : log_(log), folder_(std::move(folder)) {}
  ~ProgramCache();
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  // Each links its program(s) at the first call and answers whether they are there; a program
  // that does not link is logged once and not tried again.
  bool link_overlay();
  // The overlay's program for quads without a picture: the same pixels as the overlay's with a
  // white texture, cheaper.
  bool link_overlay_flat();
  // The mesh and particle programs together: a frame in 3D needs both.
  bool link_scene();
  bool link_copy();
  bool link_resolve();

  const MeshProgram& mesh() const { return mesh_; }
  const ParticleProgram& particle() const { return particle_; }
  const OverlayProgram& overlay() const { return overlay_; }
  const OverlayProgram& overlay_flat() const { return overlay_flat_; }
  const CopyProgram& copy() const { return copy_; }
  const ResolveProgram& resolve() const { return resolve_; }

 private:
  // Where a program stands: not tried yet, linked, or failed.
  enum class State { Untried, Linked, Failed };
  struct States {
    State overlay = State::Untried, overlay_flat = State::Untried, scene = State::Untried, copy = State::Untried,
          resolve = State::Untried;
  };

  Log& log_;
  std::filesystem::path folder_;
  States states_;
  MeshProgram mesh_;
  ParticleProgram particle_;
  OverlayProgram overlay_, overlay_flat_;
  CopyProgram copy_;
  ResolveProgram resolve_;
};

}  // namespace engine
