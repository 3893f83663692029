#include "platform/render/overlay_pass.h"

#include <algorithm>
#include <cstring>

#include <GLES3/gl3.h>

#include "platform/render/draw_list.h"
#include "platform/render/gles_renderer.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/program_cache.h"

namespace engine {

namespace {

constexpr int kOverlayFloats = 21;

}  // namespace

OverlayPass::~OverlayPass() {
  if (!vao_) return;
  GLuint buffers[2] = {vbo_, ibo_};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &white_texture_);
}

void OverlayPass::init() {
  // Four vertices per quad, indexed.
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = kOverlayFloats * sizeof(float);
  const int sizes[6] = {4, 4, 4, 4, 4, 1};
  size_t offset = 0;
  for (GLuint a = 0; a < 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[a]);
  }
  glBindVertexArray(0);

  // Plain shapes sample white. It is set up like a mipmapped picture (two levels, smooth
  // filtering), so that software rasterizers, which build a shader variant per kind of texture,
  // draw shapes and pictures with the same one.
  const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  glGenTextures(1, &white_texture_);
  glBindTexture(GL_TEXTURE_2D, white_texture_);
  glTexStorage2D(GL_TEXTURE_2D, 2, GL_RGBA8, 2, 2);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexSubImage2D(GL_TEXTURE_2D, 1, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void OverlayPass::build(const DrawList& list, const GpuCache& gpu) {
  const auto& quads = list.quads();
  vertices_.resize(quads.size() * 4 * kOverlayFloats);
  for (size_t i = 0; i < quads.size(); ++i) {
    const Quad2D& q = quads[i];
    const glm::vec2 s = q.texture ? gpu.uv_scale(*q.texture) : glm::vec2(1.0f);
    const glm::vec2 uv[4] = {glm::vec2(q.uv.x, q.uv.y) * s, glm::vec2(q.uv.z, q.uv.y) * s,
                             glm::vec2(q.uv.z, q.uv.w) * s, glm::vec2(q.uv.x, q.uv.w) * s};
    const glm::vec2 local[4] = {{-q.half_size.x, -q.half_size.y},
                                {q.half_size.x, -q.half_size.y},
                                {q.half_size.x, q.half_size.y},
                                {-q.half_size.x, q.half_size.y}};
    for (int c = 0; c < 4; ++c) {
      float* v = &vertices_[(i * 4 + static_cast<size_t>(c)) * kOverlayFloats];
      const float data[kOverlayFloats] = {q.corners[static_cast<size_t>(c)].x,
                                          q.corners[static_cast<size_t>(c)].y,
                                          uv[c].x,
                                          uv[c].y,
                                          q.color.r,
                                          q.color.g,
                                          q.color.b,
                                          q.color.a,
                                          local[c].x,
                                          local[c].y,
                                          q.cut_x,
                                          q.outline_width,
                                          q.shape_half_size.x,
                                          q.shape_half_size.y,
                                          q.radius,
                                          q.softness,
                                          q.outline_color.r,
                                          q.outline_color.g,
                                          q.outline_color.b,
                                          q.outline_color.a,
                                          q.alpha_mask ? 1.0f : 0.0f};
      std::memcpy(v, data, sizeof data);
    }
  }
}

void OverlayPass::draw(const DrawList& list, glm::ivec2 window, const OverlayProgram& program, GpuCache& gpu,
                       RenderStats& stats) {
  const auto& quads = list.quads();
  if (quads.empty()) return;
  glViewport(0, 0, window.x, window.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program.id);
  glUniform2f(program.window, static_cast<float>(window.x), static_cast<float>(window.y));
  glUniform1i(program.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
               vertices_.data(), GL_STREAM_DRAW);
  // The index list only grows: six indices per quad.
  const size_t need = quads.size() * 6;
  if (indices_ < need) {
    std::vector<uint32_t> idx(std::max<size_t>(need, 6 * 1024));
    for (size_t q = 0; q < idx.size() / 6; ++q) {
      const uint32_t b = static_cast<uint32_t>(q * 4);
      const uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    indices_ = idx.size();
  }
  // Consecutive quads with the same texture and clip go in one draw.
  size_t start = 0;
  while (start < quads.size()) {
    const Texture* tex = quads[start].texture;
    const ClipRect* clip = list.clip_of(start);
    size_t end = start + 1;
    while (end < quads.size() && quads[end].texture == tex && list.clip_of(end) == clip) ++end;
    glBindTexture(GL_TEXTURE_2D, tex ? gpu.texture(*tex) : white_texture_);
    if (clip) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(clip->min.x, window.y - clip->max.y, clip->max.x - clip->min.x, clip->max.y - clip->min.y);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(start * 6 * sizeof(uint32_t)));
    ++stats.draw_calls;
    start = end;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  stats.quads = static_cast<int>(quads.size());
}

}  // namespace engine
