/*
 * Packs particles into a flat float array and draws that array with a single instanced call.
 * init() must run first, with a GL context current, since it makes the objects draw() binds.
 * build() fills data_ on the CPU only; draw() uploads it, so the two can run at different points
 * of a frame.
 */
#include "platform/render/particle_pass.h"

#include <GLES3/gl3.h>

#include "platform/render/gles_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/program_cache.h"

namespace engine {

namespace {

// Position (3), size (1) and color (4): init()'s attribute layout and build()'s packing must both
// match it.
constexpr int kParticleFloats = 8;

}  // namespace

ParticlePass::~ParticlePass() {
  if (!vao_) return;
  GLuint buffers[2] = {quad_, buffer_};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &vao_);
}

void ParticlePass::init() {
  // One quad of corners, drawn once per particle.
  const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &quad_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // The stride is 32 bytes: attribute 1 reads from byte 0, attribute 2 from byte 16. Divisor 1
  // advances them per particle, while the corners advance per vertex.
  for (GLuint a = 1; a <= 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                          reinterpret_cast<void*>((a - 1) * 4 * sizeof(float)));
    glVertexAttribDivisor(a, 1);
  }
}

void ParticlePass::build(const std::vector<const ParticleSystem*>& systems) {
  data_.clear();
  for (const ParticleSystem* ps : systems) {
    for (const Particle& p : ps->particles()) {
      const glm::vec4 c = ps->color_of(p);
      const float v[kParticleFloats] = {p.position.x, p.position.y, p.position.z, ps->size_of(p), c.r, c.g, c.b, c.a};
      data_.insert(data_.end(), v, v + kParticleFloats);
    }
  }
}

void ParticlePass::draw(const ParticleProgram& program, const glm::mat4& view, const glm::mat4& view_proj,
                        RenderStats& stats) {
  const GLsizei count = static_cast<GLsizei>(data_.size() / kParticleFloats);
  if (count == 0) return;
  glUseProgram(program.id);
  glUniformMatrix4fv(program.view_proj, 1, GL_FALSE, &view_proj[0][0]);
  // glm indexes by column first, so these are the view rotation's rows: the camera's axes in world
  // space.
  glUniform3f(program.right, view[0][0], view[1][0], view[2][0]);
  glUniform3f(program.up, view[0][1], view[1][1], view[2][1]);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)), data_.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Particles are not sorted by depth, so one that wrote depth could hide another drawn later
  // behind it.
  glDepthMask(GL_FALSE);
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, count);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  ++stats.draw_calls;
  stats.particles += count;
}

void ParticlePass::warm_up(const ParticleProgram& program) {
  const std::vector<float> saved = std::move(data_);
  // One zeroed particle, because draw() returns early on an empty array.
  data_.assign(kParticleFloats, 0.0f);
  RenderStats ignored;
  draw(program, glm::mat4(1.0f), glm::mat4(1.0f), ignored);
  data_ = std::move(saved);
}

}  // namespace engine
