/*
 * Builds GLES programs on demand and remembers how each attempt ended, so a failed link costs one
 * try. The link methods share one path: while the state is Untried they put the sources together,
 * keep the id that link_program() gives, set Linked or Failed and look up uniform locations; later
 * calls only compare the state. The accessors' structs are filled in by those calls, so their
 * contents are usable only after the matching link method has returned true. Linking and
 * destruction both issue GL commands and need a current context on the calling thread.
 */
#include "platform/render/program_cache.h"

#include <string>

#include <GLES3/gl3.h>

#include "platform/core/log.h"
#include "platform/render/gl_util.h"
#include "platform/render/shaders.h"

namespace engine {

namespace {

int uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace

ProgramCache::~ProgramCache() {
  // An id is 0 for a program that was not tried or did not link, so those are passed over.
  for (unsigned id : {mesh_.id, particle_.id, overlay_.id, overlay_flat_.id, copy_.id, resolve_.id}) {
    if (id) glDeleteProgram(id);
  }
}

bool ProgramCache::link_overlay() {
  if (states_.overlay == State::Untried) {
    const std::string source = std::string("#version 300 es\n") + shaders::kOverlayFragment;
    overlay_.id = link_program(log_, "overlay", shaders::kOverlayVertex, source.c_str(), folder_);
    states_.overlay = overlay_.id ? State::Linked : State::Failed;
    if (overlay_.id) overlay_ = {overlay_.id, uniform(overlay_.id, "u_window"), uniform(overlay_.id, "u_texture")};
  }
  return states_.overlay == State::Linked;
}

bool ProgramCache::link_overlay_flat() {
  if (states_.overlay_flat == State::Untried) {
    // GLSL wants #version first in the source, so the define that selects the flat variant comes
    // after it.
    const std::string source = std::string("#version 300 es\n#define FLAT_COLOR 1\n") + shaders::kOverlayFragment;
    overlay_flat_.id = link_program(log_, "overlay_flat", shaders::kOverlayVertex, source.c_str(), folder_);
    states_.overlay_flat = overlay_flat_.id ? State::Linked : State::Failed;
    if (overlay_flat_.id) overlay_flat_.window = uniform(overlay_flat_.id, "u_window");
  }
  return states_.overlay_flat == State::Linked;
}

bool ProgramCache::link_scene() {
  if (states_.scene == State::Untried) {
    mesh_.id = link_program(log_, "mesh", shaders::kMeshVertex, shaders::kMeshFragment, folder_);
    particle_.id = link_program(log_, "particle", shaders::kParticleVertex, shaders::kParticleFragment, folder_);
    // When just one of the two links, its id stays stored, so the destructor still deletes it.
    if (!mesh_.id || !particle_.id) {
      log_.error("render: the 3D programs do not link here; only pictures and text are drawn");
      states_.scene = State::Failed;
      return false;
    }
    const GLuint m = mesh_.id;
    mesh_ = {m,
             uniform(m, "u_view_proj"),
             uniform(m, "u_camera"),
             uniform(m, "u_color"),
             uniform(m, "u_params"),
             uniform(m, "u_params2"),
             uniform(m, "u_light_dir"),
             uniform(m, "u_light_color"),
             uniform(m, "u_ambient_sky"),
             uniform(m, "u_ambient_ground"),
             uniform(m, "u_light_count")};
    const GLuint p = particle_.id;
    particle_ = {p, uniform(p, "u_view_proj"), uniform(p, "u_right"), uniform(p, "u_up")};
    states_.scene = State::Linked;
  }
  return states_.scene == State::Linked;
}

bool ProgramCache::link_copy() {
  if (states_.copy == State::Untried) {
    // The stages of an ES program must declare the same GLSL version, so the shared vertex body
    // gets its version line here: 300 for the copy, 310 for the resolve.
    const std::string v300 = std::string("#version 300 es\n") + shaders::kFullFrameVertex;
    copy_.id = link_program(log_, "copy", v300.c_str(), shaders::kCopyFragment, folder_);
    states_.copy = copy_.id ? State::Linked : State::Failed;
    if (copy_.id) copy_.frame = uniform(copy_.id, "u_frame");
  }
  return states_.copy == State::Linked;
}

bool ProgramCache::link_resolve() {
  if (states_.resolve == State::Untried) {
    const std::string v310 = std::string("#version 310 es\n") + shaders::kFullFrameVertex;
    resolve_.id = link_program(log_, "resolve", v310.c_str(), shaders::kResolveFragment, folder_);
    states_.resolve = resolve_.id ? State::Linked : State::Failed;
    if (resolve_.id) resolve_ = {resolve_.id, uniform(resolve_.id, "u_frame"), uniform(resolve_.id, "u_samples")};
  }
  return states_.resolve == State::Linked;
}

}  // namespace engine
