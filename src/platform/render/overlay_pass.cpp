#include "platform/render/overlay_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <GLES3/gl3.h>

#include "platform/render/frame_fingerprint.h"
#include "platform/render/gles_renderer.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/program_cache.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

// Floats per vertex: five groups of four and one single, 84 bytes. quad_vertices and
// set_vertex_layout must both agree with it.
constexpr int kOverlayFloats = 21;

// The four vertices of quad `q`, in the order of its corners, with its texture coordinates
// scaled by `uv_scale`.
void quad_vertices(const Quad2D& q, glm::vec2 uv_scale, float* out) {
  const glm::vec2 s = uv_scale;
  const glm::vec2 uv[4] = {glm::vec2(q.uv.x, q.uv.y) * s, glm::vec2(q.uv.z, q.uv.y) * s, glm::vec2(q.uv.z, q.uv.w) * s,
                           glm::vec2(q.uv.x, q.uv.w) * s};
  const glm::vec2 local[4] = {{-q.half_size.x, -q.half_size.y},
                              {q.half_size.x, -q.half_size.y},
                              {q.half_size.x, q.half_size.y},
                              {-q.half_size.x, q.half_size.y}};
  for (size_t c = 0; c < 4; ++c) {
    // Only position, texture coordinate and local offset differ between the corners. The rest is
    // repeated in each vertex, so quads of different colour or shape can share one draw call. The
    // order here is the attribute order of set_vertex_layout.
    const float data[kOverlayFloats] = {q.corners[c].x,
                                        q.corners[c].y,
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
    std::memcpy(out + c * kOverlayFloats, data, sizeof data);
  }
}

// The vertex layout of the overlay program, on the bound vertex array and array buffer.
void set_vertex_layout() {
  const GLsizei stride = kOverlayFloats * sizeof(float);
  // The sizes add up to kOverlayFloats, and the attributes start at floats 0, 4, 8, 12, 16 and 20.
  // A field added to the vertex has to be added here as well.
  const int sizes[6] = {4, 4, 4, 4, 4, 1};
  size_t offset = 0;
  for (GLuint a = 0; a < 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[a]);
  }
}

// A picture set up like a mipmapped one (two levels, smooth filtering), so that software
// rasterizers, which build a shader variant per kind of texture, draw it with the one of the
// pictures (see GpuCache::init).
unsigned make_two_by_two(const uint8_t (&level0)[16]) {
  // The caller owns the returned texture, which is left bound on the active unit.
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexStorage2D(GL_TEXTURE_2D, 2, GL_RGBA8, 2, 2);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, level0);
  uint8_t average[4];
  for (int k = 0; k < 4; ++k) {
    // The 2 rounds to nearest: 255, 255, 0, 0 gives 512 / 4 = 128. The sum is an int, so four
    // bytes cannot overflow it.
    average[k] = static_cast<uint8_t>((level0[k] + level0[4 + k] + level0[8 + k] + level0[12 + k] + 2) / 4);
  }
  glTexSubImage2D(GL_TEXTURE_2D, 1, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, average);
  return id;
}

// Packs red into the lowest byte, so that on a little-endian machine the bytes lie in memory as R,
// G, B, A, ready to be copied into texels. Alpha is forced to 255: (1, 0.5, 0) becomes 0xff0080ff
// whatever its alpha.
uint32_t rgba8(glm::vec4 c) {
  const glm::vec4 b = glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f);
  return static_cast<uint32_t>(b.r) | static_cast<uint32_t>(b.g) << 8 | static_cast<uint32_t>(b.b) << 16 | 255u << 24;
}

// Where `q` paints every pixel opaquely (its color and alpha replace what is under it), within
// `clip`: up to two rectangles of whole window pixels (the wide and the tall band of a rounded
// box), written to `out`; how many. Only upright quads of full alpha with no cut count, of a
// flat color or over the opaque pixels of a picture (`gpu` knows which).
int opaque_interior(const Quad2D& q, const ClipRect* clip, const GpuCache& gpu, glm::ivec4 (&out)[2]) {
  if (q.alpha_mask || q.color.a < 1.0f || q.cut_x < q.half_size.x) return 0;
  if (q.outline_width > 0.0f && q.outline_color.a < 1.0f) return 0;
  const auto& c = q.corners;
  const bool upright = c[0].x == c[3].x && c[1].x == c[2].x && c[0].y == c[1].y && c[2].y == c[3].y;
  if (!upright || q.half_size.x <= 0.0f || q.half_size.y <= 0.0f) return 0;
  // The shape's own units per window pixel, and the widest its smoothing of the edge may be
  // (fwidth of the distance: both axes' steps).
  const float per_px = 2.0f * q.half_size.x / std::max(std::abs(c[1].x - c[0].x), 1e-3f);
  const float aa = 3.0f * per_px;
  glm::vec2 bands[2][2];  // own units: min and max corner of each band
  int n = 0;
  if (q.radius < 0.0f) {
    bands[n][0] = -q.half_size;
    bands[n][1] = q.half_size;
    ++n;
  } else {
    // Inside by this much the distance field is past its smoothing and past any outline's band.
    const float m = std::max(0.5f * std::max(q.softness, aa), q.outline_width + 0.5f * aa) + per_px;
    const glm::vec2 s = q.shape_half_size;
    const float r = q.radius;
    bands[n][0] = {-(s.x - m), -(s.y - r - m)};
    bands[n][1] = {s.x - m, s.y - r - m};
    ++n;
    if (r > 0.0f) {
      bands[n][0] = {-(s.x - r - m), -(s.y - m)};
      bands[n][1] = {s.x - r - m, s.y - m};
      ++n;
    }
  }
  if (q.texture) {
    // Only over the picture's opaque pixels, and so far inside them that no filtered read of a
    // level of its mipmaps that this size samples (the two about its scale) reaches past them.
    const glm::ivec4 rect = gpu.opaque_rect(*q.texture);
    if (rect.z <= rect.x || rect.w <= rect.y) return 0;
    const glm::vec2 size(static_cast<float>(q.texture->width()), static_cast<float>(q.texture->height()));
    const glm::vec2 span(q.uv.z - q.uv.x, q.uv.w - q.uv.y);  // across and up the quad
    if (std::abs(span.x) < 1e-6f || std::abs(span.y) < 1e-6f) return 0;
    const glm::vec2 extent(std::abs(c[1].x - c[0].x), std::abs(c[3].y - c[0].y));
    const glm::vec2 texels_per_px = glm::abs(span) * size / glm::max(extent, glm::vec2(1e-3f));
    const float scale = std::max(texels_per_px.x, texels_per_px.y);
    const int top = scale > 1.0f ? static_cast<int>(std::ceil(std::log2(scale))) + 1 : 1;
    const float margin = 2.5f * std::ldexp(1.0f, std::min(top, 20)) + 1.0f;
    // A side on the picture's edge is not pulled in: reads past the edge take the edge's pixels.
    const glm::vec2 lo(rect.x > 0 ? rect.x + margin : -1e9f, rect.y > 0 ? rect.y + margin : -1e9f);
    const glm::vec2 hi(rect.z < size.x ? rect.z - margin : 1e9f, rect.w < size.y ? rect.w - margin : 1e9f);
    // Picture pixels to own units: u runs from uv.x at the left to uv.z, v from uv.y at the
    // bottom to uv.w.
    auto own = [&](glm::vec2 t) {
      const glm::vec2 f = (t / size - glm::vec2(q.uv.x, q.uv.y)) / span;
      return -q.half_size + f * 2.0f * q.half_size;
    };
    const glm::vec2 a = own(lo), z = own(hi);
    const glm::vec2 pmin = glm::min(a, z), pmax = glm::max(a, z);
    for (int k = 0; k < n; ++k) {
      bands[k][0] = glm::max(bands[k][0], pmin);
      bands[k][1] = glm::min(bands[k][1], pmax);
    }
  }
  int made = 0;
  for (int b = 0; b < n; ++b) {
    if (bands[b][1].x <= bands[b][0].x || bands[b][1].y <= bands[b][0].y) continue;
    // Own units to window pixels along the quad's own axes.
    auto to_window = [&](glm::vec2 l) {
      return c[0] + (l.x + q.half_size.x) / (2.0f * q.half_size.x) * (c[1] - c[0]) +
             (l.y + q.half_size.y) / (2.0f * q.half_size.y) * (c[3] - c[0]);
    };
    const glm::vec2 a = to_window(bands[b][0]), z = to_window(bands[b][1]);
    glm::ivec2 lo(glm::ceil(glm::min(a, z))), hi(glm::floor(glm::max(a, z)));
    if (clip) {
      lo = glm::max(lo, clip->min);
      hi = glm::min(hi, clip->max);
    }
    if (hi.x > lo.x && hi.y > lo.y) out[made++] = glm::ivec4(lo, hi);
  }
  return made;
}

int64_t area_of(glm::ivec4 r) { return r.z > r.x && r.w > r.y ? static_cast<int64_t>(r.z - r.x) * (r.w - r.y) : 0; }

glm::ivec4 intersection(glm::ivec4 a, glm::ivec4 b) {
  return {glm::max(glm::ivec2(a), glm::ivec2(b)), glm::min(glm::ivec2(a.z, a.w), glm::ivec2(b.z, b.w))};
}

// The box around both.
glm::ivec4 joint_box(glm::ivec4 a, glm::ivec4 b) {
  return {glm::min(glm::ivec2(a), glm::ivec2(b)), glm::max(glm::ivec2(a.z, a.w), glm::ivec2(b.z, b.w))};
}

// Adds `box` to `rects`, which share no pixel, joined with every one of them that it overlaps:
// they still share none.
void join_into(std::vector<glm::ivec4>& rects, glm::ivec4 box) {
  for (size_t k = 0; k < rects.size();) {
    if (area_of(intersection(box, rects[k])) > 0) {
      box = joint_box(box, rects[k]);
      rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(k));
      k = 0;  // the joint box may reach ones passed already
    } else {
      ++k;
    }
  }
  rects.push_back(box);
}

// A cut of a quad around what covers it adds up to three draws: it must spare this many pixels.
constexpr int64_t kWorthCutting = 4096;
// The most parts a quad is drawn in.
constexpr size_t kMostParts = 16;
// What a rectangle more of a partial redraw costs (a pass over the quads, their draws), in
// pixels drawn.
constexpr int64_t kRectangleCost = 16384;
// The most rectangles a partial redraw is drawn in.
constexpr size_t kMostDamage = 4;

// Sets the scissor to `clip` within `only` (either may be absent), in window pixels from the
// top-left; off when neither is given.
void set_scissor(glm::ivec2 window, const ClipRect* clip, const ClipRect* only) {
  if (!clip && !only) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glm::ivec2 lo = clip ? clip->min : only->min, hi = clip ? clip->max : only->max;
  if (clip && only) {
    lo = glm::max(lo, only->min);
    hi = glm::max(glm::min(hi, only->max), lo);
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(lo.x, window.y - hi.y, hi.x - lo.x, hi.y - lo.y);
}

// Without depth test or culling, later quads paint over earlier ones and winding does not matter.
// The scissor is left to the callers.
void set_blended_state(glm::ivec2 window, const OverlayProgram& program) {
  glViewport(0, 0, window.x, window.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
  // 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // glUniform calls act on the program in use, so this comes before them.
  glUseProgram(program.id);
  glUniform2f(program.window, static_cast<float>(window.x), static_cast<float>(window.y));
  glUniform1i(program.texture, 0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace

OverlayPass::~OverlayPass() {
  if (!vao_) return;
  GLuint buffers[3] = {vbo_, ibo_, backdrop_vbo_};
  glDeleteBuffers(3, buffers);
  GLuint arrays[2] = {vao_, backdrop_vao_};
  glDeleteVertexArrays(2, arrays);
  GLuint textures[3] = {white_texture_, backdrop_texture_, wash_texture_};
  glDeleteTextures(3, textures);
  glDeleteFramebuffers(1, &wash_fbo_);
}

void OverlayPass::init() {
  // Four vertices per quad, indexed.
  glGenVertexArrays(1, &vao_);
  // The index buffer binding is stored in the vertex array, and each attribute remembers the array
  // buffer bound when it is set. Hence the order: vertex array, buffers, then layout.
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  set_vertex_layout();
  glGenVertexArrays(1, &backdrop_vao_);
  glBindVertexArray(backdrop_vao_);
  glGenBuffers(1, &backdrop_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, backdrop_vbo_);
  set_vertex_layout();
  glBindVertexArray(0);

  // Without the program of flat colors, plain shapes sample white.
  uint8_t white[16];
  std::memset(white, 255, sizeof white);
  white_texture_ = make_two_by_two(white);
  backdrop_texture_ = make_two_by_two(white);
  // Matches the white texels just made, so the first backdrop replaces the texture only if its
  // colours differ.
  backdrop_colors_[0] = backdrop_colors_[1] = 0xffffffffu;
}

void OverlayPass::build(const DrawList& list, const GpuCache& gpu) {
  const auto& quads = list.quads();
  vertices_.resize(quads.size() * 4 * kOverlayFloats);
  for (size_t i = 0; i < quads.size(); ++i) {
    const Quad2D& q = quads[i];
    quad_vertices(q, q.texture ? gpu.uv_scale(*q.texture) : glm::vec2(1.0f), &vertices_[i * 4 * kOverlayFloats]);
  }
  prints_.resize(quads.size());
  boxes_.resize(quads.size());
  for (size_t i = 0; i < quads.size(); ++i) {
    const Quad2D& q = quads[i];
    FrameHasher h;
    h.bytes(&vertices_[i * 4 * kOverlayFloats], 4 * kOverlayFloats * sizeof(float));
    const uint64_t texture[2] = {q.texture ? q.texture->id() : 0, q.texture ? q.texture->version() : 0};
    h.value(texture);
    glm::vec2 lo = glm::min(glm::min(q.corners[0], q.corners[1]), glm::min(q.corners[2], q.corners[3]));
    glm::vec2 hi = glm::max(glm::max(q.corners[0], q.corners[1]), glm::max(q.corners[2], q.corners[3]));
    if (const ClipRect* c = list.clip_of(i)) {
      const glm::ivec2 clip[2] = {c->min, c->max};
      h.value(clip);
      lo = glm::max(lo, glm::vec2(c->min));
      hi = glm::min(hi, glm::vec2(c->max));
    }
    prints_[i] = h.result();
    // A pixel more on each side: the rasterizer's edge rules and the shapes' smoothing.
    boxes_[i] = hi.x > lo.x && hi.y > lo.y ? glm::vec4(glm::floor(lo) - 1.0f, glm::ceil(hi) + 1.0f) : glm::vec4(0.0f);
  }
  covers_.clear();
  for (size_t i = 0; i < quads.size() && leave_out_hidden_; ++i) {
    glm::ivec4 rects[2];
    const int n = opaque_interior(quads[i], list.clip_of(i), gpu, rects);
    for (int k = 0; k < n; ++k) covers_.push_back({i, rects[k]});
  }
}

int OverlayPass::visible_parts(glm::ivec4 area, long after, std::vector<glm::ivec4>& out) const {
  out.clear();
  if (area_of(area) == 0) return 0;
  out.push_back(area);
  // The covers over it.
  std::vector<glm::ivec4>& hits = hits_;
  hits.clear();
  for (const Cover& c : covers_) {
    if (static_cast<long>(c.quad) <= after) continue;
    const glm::ivec4 hit = intersection(area, c.rect);
    if (area_of(hit) > 0) hits.push_back(hit);
  }
  if (!parts_allowed_) {
    for (const glm::ivec4& h : hits) {
      if (h == area) out.clear();
    }
    return static_cast<int>(out.size());
  }
  // Cut by cut, the cover over a part that hides the most of it: a part wholly hidden goes;
  // one partly hidden gives way to the bands above and below the hidden rectangle and the
  // pieces left and right of it, as long as that saves enough to pay for the draws it adds.
  while (true) {
    size_t best_part = 0;
    glm::ivec4 best(0);
    int64_t best_area = 0;
    bool gone = false;
    for (size_t p = 0; p < out.size() && !gone; ++p) {
      for (const glm::ivec4& h : hits) {
        const glm::ivec4 hit = intersection(out[p], h);
        const int64_t a = area_of(hit);
        if (a == 0) continue;
        if (hit == out[p]) {
          best_part = p;
          best = hit;
          gone = true;
          break;
        }
        if (a > best_area) {
          best_area = a;
          best_part = p;
          best = hit;
        }
      }
    }
    if (gone) {
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(best_part));
      continue;
    }
    if (best_area < kWorthCutting || out.size() + 3 > kMostParts) break;
    const glm::ivec4 part = out[best_part];
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(best_part));
    const glm::ivec4 around[4] = {{part.x, part.y, part.z, best.y},
                                  {part.x, best.w, part.z, part.w},
                                  {part.x, best.y, best.x, best.w},
                                  {best.z, best.y, part.z, best.w}};
    for (const glm::ivec4& r : around) {
      if (area_of(r) > 0) out.push_back(r);
    }
  }
  return static_cast<int>(out.size());
}

std::vector<ClipRect> disjoint_cover(const std::vector<glm::ivec4>& boxes, int64_t rect_cost, size_t most) {
  std::vector<glm::ivec4> rects;
  for (const glm::ivec4& box : boxes) {
    if (box.z > box.x && box.w > box.y) join_into(rects, box);
  }
  while (rects.size() > 1) {
    size_t best_a = 0, best_b = 1;
    int64_t best = INT64_MAX;
    for (size_t a = 0; a < rects.size(); ++a) {
      for (size_t b = a + 1; b < rects.size(); ++b) {
        const int64_t added = area_of(joint_box(rects[a], rects[b])) - area_of(rects[a]) - area_of(rects[b]);
        if (added < best) {
          best = added;
          best_a = a;
          best_b = b;
        }
      }
    }
    if (best >= rect_cost && rects.size() <= most) break;
    const glm::ivec4 joint = joint_box(rects[best_a], rects[best_b]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_b));
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_a));
    join_into(rects, joint);
  }
  std::vector<ClipRect> out;
  for (const glm::ivec4& r : rects) {
    ClipRect c;
    c.min = glm::ivec2(r);
    c.max = glm::ivec2(r.z, r.w);
    c.enabled = true;
    out.push_back(c);
  }
  return out;
}

bool OverlayPass::damage(std::vector<ClipRect>& out) const {
  out.clear();
  if (!drawn_valid_) return false;
  // The quads alike from the start and from the end; between them, when as many quads as
  // before are left, those unlike the one in their place, else all of them, old and new,
  // changed. A pixel that none of their boxes touches is covered by the same quads in the same
  // order as before: the kept frame has it already.
  const size_t n_old = drawn_prints_.size(), n_new = prints_.size();
  size_t head = 0;
  while (head < n_old && head < n_new && drawn_prints_[head] == prints_[head]) ++head;
  size_t tail = 0;
  while (tail < n_old - head && tail < n_new - head && drawn_prints_[n_old - 1 - tail] == prints_[n_new - 1 - tail])
    ++tail;
  std::vector<glm::ivec4> boxes;
  auto add = [&](const glm::vec4& b) {
    if (b.z > b.x && b.w > b.y) boxes.emplace_back(b);
  };
  for (size_t i = head; i < n_old - tail; ++i) {
    if (n_old == n_new && drawn_prints_[i] == prints_[i]) continue;
    add(drawn_boxes_[i]);
  }
  for (size_t i = head; i < n_new - tail; ++i) {
    if (n_old == n_new && drawn_prints_[i] == prints_[i]) continue;
    add(boxes_[i]);
  }
  // Into rectangles that share no pixel: a pixel drawn twice would be blended twice.
  out = disjoint_cover(boxes, kRectangleCost, kMostDamage);
  return true;
}

void OverlayPass::draw_backdrop(glm::ivec2 window, glm::ivec4 viewport, glm::vec4 top, glm::vec4 bottom,
                                const OverlayProgram& program, const ClipRect* only, const CopyProgram* copy) {
  if (viewport.z <= 0 || viewport.w <= 0) return;
  const uint32_t colors[2] = {rgba8(top), rgba8(bottom)};
  if (colors[0] != backdrop_colors_[0] || colors[1] != backdrop_colors_[1]) {
    // The top row is the top color, the bottom row the bottom one.
    uint8_t texels[16];
    for (int i = 0; i < 4; ++i) std::memcpy(texels + 4 * i, &colors[i / 2], 4);
    glDeleteTextures(1, &backdrop_texture_);
    backdrop_texture_ = make_two_by_two(texels);
    std::memcpy(backdrop_colors_, colors, sizeof colors);
    wash_valid_ = false;
  }
  // From the centre of the top texels to the centre of the bottom ones: linear filtering
  // between the two rows is the wash.
  Quad2D q;
  const float x0 = static_cast<float>(viewport.x), x1 = static_cast<float>(viewport.x + viewport.z);
  const float y0 = static_cast<float>(window.y - viewport.y - viewport.w),
              y1 = static_cast<float>(window.y - viewport.y);
  q.corners = {glm::vec2(x0, y1), glm::vec2(x1, y1), glm::vec2(x1, y0), glm::vec2(x0, y0)};
  q.half_size = glm::vec2(x1 - x0, y1 - y0) * 0.5f;
  q.uv = {0.25f, 0.75f, 0.75f, 0.25f};
  q.color = glm::vec4(1.0f);
  float v[4 * kOverlayFloats];
  quad_vertices(q, glm::vec2(1.0f), v);
  auto draw_wash = [&] {
    // The same state as the quads over it, blending included: a software rasterizer builds a
    // variant of the program for every other state.
    set_blended_state(window, program);
    glBindTexture(GL_TEXTURE_2D, backdrop_texture_);
    glBindVertexArray(backdrop_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, backdrop_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
  };
  if (copy && (!wash_valid_ || wash_size_ != window || wash_viewport_ != viewport)) {
    // The wash, whole, into a picture of its own: what it paints is opaque, so the picture
    // holds the very pixels it paints into a frame.
    GLint frame = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
    if (wash_size_ != window) {
      glDeleteFramebuffers(1, &wash_fbo_);
      glDeleteTextures(1, &wash_texture_);
      glGenTextures(1, &wash_texture_);
      glBindTexture(GL_TEXTURE_2D, wash_texture_);
      glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, window.x, window.y);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glGenFramebuffers(1, &wash_fbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, wash_fbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, wash_texture_, 0);
      wash_size_ = window;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, wash_fbo_);
    glDisable(GL_SCISSOR_TEST);
    draw_wash();
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frame));
    wash_viewport_ = viewport;
    wash_valid_ = true;
  }
  if (copy) {
    // Copied a texel a pixel (the dearest part of a pixel on a software rasterizer is a
    // filtered texture read), replacing what is there as the opaque wash does.
    glViewport(0, 0, window.x, window.y);
    glDisable(GL_BLEND);
    glUseProgram(copy->id);
    glUniform1i(copy->frame, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, wash_texture_);
    glBindVertexArray(backdrop_vao_);
  } else {
    draw_wash();
  }
  // Only where no quad over it paints opaquely.
  glm::ivec4 area(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
  if (only) area = glm::ivec4(glm::max(glm::ivec2(area), only->min), glm::min(glm::ivec2(area.z, area.w), only->max));
  std::vector<glm::ivec4>& parts = scratch_parts_;
  const int n = visible_parts(area, -1, parts);
  for (int k = 0; k < n; ++k) {
    const glm::ivec4& r = parts[static_cast<size_t>(k)];
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, window.y - r.w, r.z - r.x, r.w - r.y);
    if (copy) {
      glDrawArrays(GL_TRIANGLES, 0, 3);  // one triangle over the frame
    } else {
      glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
  }
  glEnable(GL_BLEND);
  // The 3D view drawn next keeps to `only` alone.
  set_scissor(window, nullptr, only);
  glBindVertexArray(0);
}

long OverlayPass::covering_quad(const DrawList& list, glm::ivec2 window) {
  const auto& quads = list.quads();
  const glm::vec2 size(window);
  for (size_t i = quads.size(); i-- > 0;) {
    const Quad2D& q = quads[i];
    if (q.texture || q.color.a < 1.0f || q.radius >= 0.0f || q.cut_x < q.half_size.x) continue;
    // An upright box: bottom-left, bottom-right, top-right, top-left.
    const auto& c = q.corners;
    if (c[0].x != c[3].x || c[1].x != c[2].x || c[0].y != c[1].y || c[2].y != c[3].y) continue;
    const glm::vec2 lo = glm::min(c[0], c[2]), hi = glm::max(c[0], c[2]);
    if (lo.x > 0.0f || lo.y > 0.0f || hi.x < size.x || hi.y < size.y) continue;
    if (const ClipRect* clip = list.clip_of(i);
        clip && (clip->min.x > 0 || clip->min.y > 0 || clip->max.x < window.x || clip->max.y < window.y)) {
      continue;
    }
    return static_cast<long>(i);
  }
  return -1;
}

void OverlayPass::draw(const DrawList& list, glm::ivec2 window, const OverlayProgram& program,
                       const OverlayProgram* flat, GpuCache& gpu, RenderStats& stats, const ClipRect* only) {
  drawn_prints_ = prints_;
  drawn_boxes_ = boxes_;
  drawn_valid_ = true;
  const auto& quads = list.quads();
  if (quads.empty()) return;
  if (flat) set_blended_state(window, *flat);
  set_blended_state(window, program);
  // Quads without a picture take the program that samples none, or sample white.
  unsigned in_use = program.id;
  auto use_for = [&](const Texture* tex) {
    const unsigned want = tex || !flat ? program.id : flat->id;
    if (want != in_use) glUseProgram(want);
    in_use = want;
    if (tex) {
      glBindTexture(GL_TEXTURE_2D, gpu.texture(*tex));
    } else if (!flat) {
      glBindTexture(GL_TEXTURE_2D, white_texture_);
    }
  };
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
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
  // Consecutive quads with the same texture and clip go in one draw; what a covering quad hides
  // is not drawn at all (a full-screen panel over the screen it opens from).
  // Under a quad that paints opaquely a quad before it is drawn only around it (the scissor
  // keeps it out), or not at all: the one over it replaces every pixel there anyway.
  size_t start = leave_out_hidden_ ? static_cast<size_t>(std::max(covering_quad(list, window), 0L)) : 0;
  part_rects_.clear();
  part_first_.resize(quads.size());
  part_count_.resize(quads.size());
  whole_.resize(quads.size());
  for (size_t i = start; i < quads.size(); ++i) {
    auto cut = [](glm::ivec4 r, glm::ivec2 lo, glm::ivec2 hi) {
      return glm::ivec4(glm::max(glm::ivec2(r), lo), glm::min(glm::ivec2(r.z, r.w), hi));
    };
    glm::ivec4 area(boxes_[i]);
    if (const ClipRect* c = list.clip_of(i)) area = cut(area, c->min, c->max);
    if (only) area = cut(area, only->min, only->max);
    part_count_[i] = visible_parts(area, static_cast<long>(i), scratch_parts_);
    whole_[i] = part_count_[i] == 1 && scratch_parts_[0] == area;
    part_first_[i] = part_rects_.size();
    part_rects_.insert(part_rects_.end(), scratch_parts_.begin(), scratch_parts_.end());
  }
  while (start < quads.size()) {
    const Texture* tex = quads[start].texture;
    const ClipRect* clip = list.clip_of(start);
    if (!whole_[start]) {
      if (part_count_[start] > 0) use_for(tex);
      for (int k = 0; k < part_count_[start]; ++k) {
        const glm::ivec4& r = part_rects_[part_first_[start] + static_cast<size_t>(k)];
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x, window.y - r.w, r.z - r.x, r.w - r.y);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, reinterpret_cast<void*>(start * 6 * sizeof(uint32_t)));
        ++stats.draw_calls;
      }
      ++start;
      continue;
    }
    size_t end = start + 1;
    while (end < quads.size() && quads[end].texture == tex && list.clip_of(end) == clip && whole_[end]) ++end;
    use_for(tex);
    set_scissor(window, clip, only);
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
