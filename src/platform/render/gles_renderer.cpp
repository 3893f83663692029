#include "platform/render/gles_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include <GLES3/gl31.h>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_util.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/shaders.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

constexpr int kInstanceFloats = 24;
constexpr int kParticleFloats = 8;
constexpr int kOverlayFloats = 21;
constexpr uint64_t kSweepEvery = 240;

const Material& default_material() {
  static const Material m;
  return m;
}

enum class Kind : uint8_t { Other, Mesh, Skinned, Particles, Light };

Kind kind_of(const Component& c) {
  const std::type_info& t = typeid(c);
  if (t == typeid(MeshRenderer)) return Kind::Mesh;
  if (t == typeid(SkinnedMeshRenderer)) return Kind::Skinned;
  if (t == typeid(ParticleSystem)) return Kind::Particles;
  if (t == typeid(Light)) return Kind::Light;
  // Subclasses made by the game are rare; look them up the slow way.
  if (dynamic_cast<const SkinnedMeshRenderer*>(&c)) return Kind::Skinned;
  if (dynamic_cast<const MeshRenderer*>(&c)) return Kind::Mesh;
  if (dynamic_cast<const ParticleSystem*>(&c)) return Kind::Particles;
  if (dynamic_cast<const Light*>(&c)) return Kind::Light;
  return Kind::Other;
}

// A software rasterizer (Mesa's llvmpipe and softpipe, SwiftShader) does a blit that resolves
// or changes the pixel format (and makes mipmaps) with a shader that it builds and compiles at the first frame and
// does not keep in its shader cache: tens of milliseconds before the first picture, each. Draws
// with shaders of ours do the same copies, are cached like our other shaders and cost the same
// per frame. GPUs copy best with blits.
bool software_rasterizer() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
         name.find("SwiftShader") != std::string::npos;
}

// Multisampled textures, which the resolve by a draw reads, came with OpenGL ES 3.1.
bool has_multisampled_textures() {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major > 3 || (major == 3 && minor >= 1);
}

}  // namespace

struct GlesRenderer::MeshGpu {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLenum index_type = GL_UNSIGNED_INT;
  uint32_t index_size = 4;
  uint64_t version = 0;
  uint32_t serial = 0;
  bool valid = false;
  std::vector<Submesh> submeshes;
  std::weak_ptr<const Mesh> owner;
};

struct GlesRenderer::TextureGpu {
  GLuint id = 0;
  uint64_t version = 0;
  int levels = 0;  // of its immutable storage; 0 before the first upload
  std::weak_ptr<const Texture> owner;
};

struct GlesRenderer::DrawItem {
  MeshGpu* mesh;
  uint32_t submesh;
  const Material* material;
  glm::mat4 model;
  float weight;
  float depth;
};

struct GlesRenderer::Frame {
  glm::ivec2 size{0};
  GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
  GLuint fbo = 0, color = 0, depth = 0;
  // With copies by draws the colors are textures instead of msaa_color and color.
  GLuint msaa_texture = 0, color_texture = 0;
  int msaa_texture_samples = 0;
  ~Frame() {
    GLuint fbos[2] = {msaa_fbo, fbo};
    GLuint rbs[4] = {msaa_color, msaa_depth, color, depth};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(4, rbs);
    GLuint textures[2] = {msaa_texture, color_texture};
    glDeleteTextures(2, textures);
  }
};

GlesRenderer::GlesRenderer(Log& log, RendererOptions options) : log_(log), options_(options) {}

GlesRenderer::~GlesRenderer() {
  if (!ready_) return;
  frame_.reset();
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t->id);
  GLuint buffers[5] = {instance_buffer_, particle_quad_, particle_buffer_, overlay_vbo_, overlay_ibo_};
  glDeleteBuffers(5, buffers);
  GLuint vaos[2] = {particle_vao_, overlay_vao_};
  glDeleteVertexArrays(2, vaos);
  glDeleteTextures(1, &white_texture_);
  glDeleteProgram(mesh_program_);
  glDeleteProgram(particle_program_);
  glDeleteProgram(overlay_program_);
  glDeleteProgram(resolve_program_);
  glDeleteProgram(copy_program_);
  glDeleteVertexArrays(1, &full_frame_vao_);
}

bool GlesRenderer::init() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    log_.error("render: no current OpenGL ES context");
    return false;
  }
  // The 3D programs are linked with the first frame that draws in 3D (menus never do).
  overlay_program_ = link_program(log_, "overlay", shaders::kOverlayVertex, shaders::kOverlayFragment,
                                  options_.program_cache);
  if (!overlay_program_) return false;
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  ou_ = {u(overlay_program_, "u_window"), u(overlay_program_, "u_texture")};

  glGenBuffers(1, &instance_buffer_);

  // Particles: one quad of corners, drawn once per particle.
  const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &particle_vao_);
  glBindVertexArray(particle_vao_);
  glGenBuffers(1, &particle_quad_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &particle_buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
  for (GLuint a = 1; a <= 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                          reinterpret_cast<void*>((a - 1) * 4 * sizeof(float)));
    glVertexAttribDivisor(a, 1);
  }

  // Overlay: four vertices per quad, indexed.
  glGenVertexArrays(1, &overlay_vao_);
  glBindVertexArray(overlay_vao_);
  glGenBuffers(1, &overlay_vbo_);
  glGenBuffers(1, &overlay_ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, overlay_vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlay_ibo_);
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

  // Meshes without a blend shape read zero deltas from the constant attribute values.
  glVertexAttrib4f(2, 0, 0, 0, 0);
  glVertexAttrib4f(3, 0, 0, 0, 0);

  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  samples_ = std::clamp(options_.msaa_samples, 0, std::max(max_samples, 0));
  // Its glGenerateMipmap compiles a shader at the first picture, for a good tenth of a second.
  cpu_mipmaps_ = software_rasterizer();
  if (cpu_mipmaps_) {
    // Should one of these not link, the blits do its work as they do on GPUs.
    const std::string v300 = std::string("#version 300 es\n") + shaders::kFullFrameVertex;
    copy_program_ = link_program(log_, "copy", v300.c_str(), shaders::kCopyFragment, options_.program_cache);
    // Its resolve program comes with the first multisampled frame.
    resolve_by_draw_ = copy_program_ && samples_ > 0 && has_multisampled_textures();
    if (copy_program_) {
      copy_frame_ = u(copy_program_, "u_frame");
      glGenVertexArrays(1, &full_frame_vao_);
    }
  }
  ready_ = true;
  return true;
}

bool GlesRenderer::make_frame(glm::ivec2 size, bool multisampled) {
  auto storage = [&](GLuint& rb, int samples, GLenum format) {
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 0) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    }
  };
  if (!frame_ || frame_->size != size) {
    frame_.reset();
    auto f = std::make_unique<Frame>();
    f->size = size;
    glGenFramebuffers(1, &f->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, f->fbo);
    if (copy_program_) {
      glGenTextures(1, &f->color_texture);
      glBindTexture(GL_TEXTURE_2D, f->color_texture);
      glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glBindTexture(GL_TEXTURE_2D, 0);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f->color_texture, 0);
    } else {
      storage(f->color, 0, GL_RGBA8);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f->color);
    }
    // With multisampling the depth lives in the multisampled part; flat frames need none.
    if (samples_ == 0) {
      storage(f->depth, 0, GL_DEPTH24_STENCIL8);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, f->depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log_.error("render: cannot make a " + std::to_string(size.x) + "x" + std::to_string(size.y) + " frame");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &f->fbo);
      f->fbo = 0;
      return false;
    }
    frame_ = std::move(f);
  }
  if (!multisampled || samples_ == 0 || frame_->msaa_fbo) return true;

  // The multisampled part comes with the first frame that has something in 3D to draw (the
  // menus never need it): at 4x it is the largest allocation the renderer makes.
  Frame& f = *frame_;
  if (resolve_by_draw_ && !resolve_program_) {
    const std::string v310 = std::string("#version 310 es\n") + shaders::kFullFrameVertex;
    resolve_program_ = link_program(log_, "resolve", v310.c_str(), shaders::kResolveFragment, options_.program_cache);
    // Should it not link, the blit resolves, as it does on GPUs.
    resolve_by_draw_ = resolve_program_ != 0;
    if (resolve_program_) {
      ru_ = {glGetUniformLocation(resolve_program_, "u_frame"), glGetUniformLocation(resolve_program_, "u_samples")};
    }
  }
  glGenFramebuffers(1, &f.msaa_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, f.msaa_fbo);
  if (resolve_program_) {
    glGenTextures(1, &f.msaa_texture);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, f.msaa_texture);
    glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, GL_RGBA8, size.x, size.y, GL_TRUE);
    // The driver may round the count up; the resolve averages what is there.
    glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &f.msaa_texture_samples);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, f.msaa_texture, 0);
  } else {
    storage(f.msaa_color, samples_, GL_RGBA8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.msaa_color);
  }
  storage(f.msaa_depth, samples_, GL_DEPTH24_STENCIL8);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, f.msaa_depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log_.error("render: multisampling is not available here; drawing without it");
    samples_ = 0;
    frame_.reset();
    return make_frame(size, false);
  }
  return true;
}

GlesRenderer::MeshGpu* GlesRenderer::mesh_gpu(const Mesh& mesh) {
  auto& slot = meshes_[mesh.id()];
  if (slot && slot->version == mesh.version()) return slot->valid ? slot.get() : nullptr;
  if (!slot) {
    slot = std::make_unique<MeshGpu>();
    slot->serial = static_cast<uint32_t>(meshes_.size());
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vbo);
    glGenBuffers(1, &slot->ibo);
    slot->owner = mesh.weak_from_this();
  }
  MeshGpu& g = *slot;
  g.version = mesh.version();
  g.valid = mesh.valid() && !mesh.positions.empty();
  if (!g.valid) {
    log_.error("render: mesh \"" + mesh.name + "\" is inconsistent (indices, normals or deltas); not drawn");
    return nullptr;
  }
  const bool morph = mesh.has_blend_shape();
  const size_t floats = morph ? 12 : 6;
  std::vector<float> v(mesh.vertex_count() * floats, 0.0f);
  for (size_t i = 0; i < mesh.vertex_count(); ++i) {
    float* p = &v[i * floats];
    std::memcpy(p, &mesh.positions[i], 3 * sizeof(float));
    std::memcpy(p + 3, &mesh.normals[i], 3 * sizeof(float));
    if (morph) {
      std::memcpy(p + 6, &mesh.morph_positions[i], 3 * sizeof(float));
      if (!mesh.morph_normals.empty()) std::memcpy(p + 9, &mesh.morph_normals[i], 3 * sizeof(float));
    }
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  const GLsizei stride = static_cast<GLsizei>(floats * sizeof(float));
  for (GLuint a = 0; a < 4; ++a) {
    if (a < 2 || morph) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a * 3 * sizeof(float)));
    } else {
      glDisableVertexAttribArray(a);
    }
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  if (mesh.vertex_count() <= 65535) {
    std::vector<uint16_t> idx(mesh.indices.begin(), mesh.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    g.index_type = GL_UNSIGNED_SHORT;
    g.index_size = 2;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4), mesh.indices.data(),
                 GL_STATIC_DRAW);
    g.index_type = GL_UNSIGNED_INT;
    g.index_size = 4;
  }
  // Per-instance attributes come from the shared instance buffer; their offsets are set per batch.
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  for (GLuint a = 4; a < 10; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.submeshes = mesh.submeshes;
  if (g.submeshes.empty()) g.submeshes.push_back({0, static_cast<uint32_t>(mesh.indices.size())});
  return &g;
}

unsigned GlesRenderer::texture_gpu(const Texture& texture) {
  auto& slot = textures_[texture.id()];
  if (slot && slot->version == texture.version()) return slot->id;
  if (!slot) {
    slot = std::make_unique<TextureGpu>();
    glGenTextures(1, &slot->id);
    slot->owner = texture.weak_from_this();
  }
  slot->version = texture.version();
  const int width = texture.width(), height = texture.height();
  const bool point = texture.filter() == TextureFilter::Point;
  // Pictures from files are often drawn smaller than they are; mipmaps keep them smooth.
  const bool mips = !point && !texture.path().empty();
  const int levels = mips ? 1 + static_cast<int>(std::log2(std::max({width, height, 1}))) : 1;
  // Storage of all levels at once: uploading level by level makes the driver allocate, and on
  // software rasterizers clear and copy, the picture again when the chain is complete.
  if (slot->levels != levels) {
    if (slot->levels != 0) {
      glDeleteTextures(1, &slot->id);
      glGenTextures(1, &slot->id);
    }
    glBindTexture(GL_TEXTURE_2D, slot->id);
    if (width > 0 && height > 0) glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
    slot->levels = levels;
  } else {
    glBindTexture(GL_TEXTURE_2D, slot->id);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::vector<uint8_t>& px = texture.pixels();
  if (width > 0 && height > 0 && !px.empty()) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Mipmaps made beforehand (a prefetch makes them off the main thread) are taken as they are;
    // otherwise the driver makes them, or, on software rasterizers, the texture.
    if (mips && (cpu_mipmaps_ || texture.has_mipmaps())) {
      int w = width, h = height;
      const auto& below = texture.mipmaps();
      for (size_t i = 0; i < below.size(); ++i) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                        below[i].data());
      }
    } else if (mips) {
      glGenerateMipmap(GL_TEXTURE_2D);
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  texture.release_pixels();
  return slot->id;
}

void GlesRenderer::sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second->owner.expired()) {
      glDeleteVertexArrays(1, &it->second->vao);
      glDeleteBuffers(1, &it->second->vbo);
      glDeleteBuffers(1, &it->second->ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second->owner.expired()) {
      glDeleteTextures(1, &it->second->id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlesRenderer::collect(Object& object, const glm::mat4& parent) {
  const glm::mat4 m = parent * object.local_matrix();
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    const Kind kind = kind_of(*c);
    switch (kind) {
      case Kind::Mesh:
      case Kind::Skinned: {
        const auto& r = static_cast<const Renderer&>(*c);
        const bool skinned = kind == Kind::Skinned;
        if (!r.mesh) break;
        MeshGpu* g = mesh_gpu(*r.mesh);
        if (!g) break;
        float weight = 0.0f;
        if (skinned) weight = static_cast<const SkinnedMeshRenderer&>(r).get_blend_shape_weight(0) * 0.01f;
        const glm::vec3 pos(m[3]);
        const float depth = glm::dot(pos - camera_pos_, pos - camera_pos_);
        for (uint32_t s = 0; s < g->submeshes.size(); ++s) {
          const Material* mat = r.material(s);
          if (!mat) mat = r.material(0);
          if (!mat) mat = &default_material();
          items_.push_back({g, s, mat, m, weight, depth});
        }
        break;
      }
      case Kind::Particles:
        particle_systems_.push_back(static_cast<const ParticleSystem*>(c.get()));
        break;
      case Kind::Light: {
        const auto& l = static_cast<const Light&>(*c);
        const glm::vec3 color = l.color * l.intensity;
        if (l.kind == LightKind::Ambient) {
          lights_.ambient += color;
          lights_.any = true;
        } else if (lights_.count < 3) {
          const glm::vec3 fwd = -glm::vec3(m[2]);
          lights_.dir[lights_.count] = glm::length(fwd) > 0 ? glm::normalize(fwd) : glm::vec3(0, 0, -1);
          lights_.color[lights_.count] = color;
          ++lights_.count;
          lights_.any = true;
        }
        break;
      }
      case Kind::Other: break;
    }
  }
  for (const auto& child : object.children()) {
    if (child->active_self()) collect(*child, m);
  }
}

void GlesRenderer::build_batches() {
  // Opaque items go in batches of the same mesh, submesh and material, each one instanced draw;
  // transparent ones follow one by one from far to near. All share one instance buffer.
  batches_.clear();
  order_.clear();
  for (uint32_t i = 0; i < items_.size(); ++i) {
    if (items_[i].material->color.a >= 0.999f) order_.push_back(i);
  }
  const size_t opaque = order_.size();
  for (uint32_t i = 0; i < items_.size(); ++i) {
    if (items_[i].material->color.a < 0.999f) order_.push_back(i);
  }
  std::sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(opaque), [&](uint32_t a, uint32_t b) {
    const DrawItem& x = items_[a];
    const DrawItem& y = items_[b];
    if (x.mesh->serial != y.mesh->serial) return x.mesh->serial < y.mesh->serial;
    if (x.submesh != y.submesh) return x.submesh < y.submesh;
    return x.material < y.material;
  });
  std::sort(order_.begin() + static_cast<std::ptrdiff_t>(opaque), order_.end(),
            [&](uint32_t a, uint32_t b) { return items_[a].depth > items_[b].depth; });

  instance_data_.resize(order_.size() * kInstanceFloats);
  for (size_t k = 0; k < order_.size(); ++k) {
    const DrawItem& it = items_[order_[k]];
    float* d = &instance_data_[k * kInstanceFloats];
    const glm::mat4& m = it.model;
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 4; ++col) d[row * 4 + col] = m[col][row];
    }
    // The cofactor matrix is the inverse transpose up to a scale; the shader normalizes.
    const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    glm::vec3 n0 = glm::cross(c1, c2), n1 = glm::cross(c2, c0), n2 = glm::cross(c0, c1);
    if (glm::dot(c0, n0) < 0.0f) {
      n0 = -n0;
      n1 = -n1;
      n2 = -n2;
    }
    const float nm[12] = {n0.x, n0.y, n0.z, it.weight, n1.x, n1.y, n1.z, 0, n2.x, n2.y, n2.z, 0};
    std::memcpy(d + 12, nm, sizeof nm);

    const bool transparent = k >= opaque;
    if (!batches_.empty() && !transparent) {
      Batch& last = batches_.back();
      if (last.mesh == it.mesh && last.submesh == it.submesh && last.material == it.material) {
        ++last.count;
        continue;
      }
    }
    batches_.push_back({it.mesh, it.submesh, it.material, static_cast<uint32_t>(k), 1, transparent});
  }
}

void GlesRenderer::draw_batches() {
  if (batches_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_data_.size() * sizeof(float)), instance_data_.data(),
               GL_STREAM_DRAW);
  const Material* bound = nullptr;
  int cull = -1;
  bool blending = false;
  for (const Batch& b : batches_) {
    if (b.transparent && !blending) {
      blending = true;
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    const Material& mat = *b.material;
    if (&mat != bound) {
      bound = &mat;
      glUniform4f(mu_.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
      glUniform4f(mu_.params, mat.wrap, mat.specular, mat.roughness, mat.rim);
      glUniform4f(mu_.params2, mat.rim_power, mat.subsurface, mat.metallic, 0.0f);
      const int want = mat.double_sided ? 0 : 1;
      if (want != cull) {
        cull = want;
        if (cull) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE);
      }
    }
    glBindVertexArray(b.mesh->vao);
    const size_t base = static_cast<size_t>(b.first) * kInstanceFloats * sizeof(float);
    for (GLuint a = 0; a < 6; ++a) {
      glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                            reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
    }
    const Submesh& sub = b.mesh->submeshes[b.submesh];
    const GLsizei count = static_cast<GLsizei>(b.count);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.index_count), b.mesh->index_type,
                            reinterpret_cast<void*>(static_cast<size_t>(sub.first_index) * b.mesh->index_size), count);
    ++stats_.draw_calls;
    stats_.instances += count;
    stats_.triangles += static_cast<int>(sub.index_count / 3) * count;
  }
  if (blending) glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void GlesRenderer::build_particles() {
  particle_data_.clear();
  for (const ParticleSystem* ps : particle_systems_) {
    for (const Particle& p : ps->particles()) {
      const glm::vec4 c = ps->color_of(p);
      const float v[kParticleFloats] = {p.position.x, p.position.y, p.position.z, ps->size_of(p), c.r, c.g, c.b, c.a};
      particle_data_.insert(particle_data_.end(), v, v + kParticleFloats);
    }
  }
}

void GlesRenderer::draw_particles() {
  const GLsizei count = static_cast<GLsizei>(particle_data_.size() / kParticleFloats);
  if (count == 0) return;
  const glm::mat4& view = view_;
  glUseProgram(particle_program_);
  glUniformMatrix4fv(pu_.view_proj, 1, GL_FALSE, &view_proj_[0][0]);
  glUniform3f(pu_.right, view[0][0], view[1][0], view[2][0]);
  glUniform3f(pu_.up, view[0][1], view[1][1], view[2][1]);
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_data_.size() * sizeof(float)), particle_data_.data(),
               GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, count);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  ++stats_.draw_calls;
  stats_.particles += count;
}

void GlesRenderer::prepare_scene(World& world) {
  Camera* camera = Camera::main(world);
  const glm::vec2 vp_size = mapping_.viewport_size();
  const glm::vec2 vp_origin = mapping_.viewport_origin();
  viewport_.x = static_cast<int>(std::lround(vp_origin.x));
  viewport_.z = static_cast<int>(std::lround(vp_size.x));
  viewport_.w = static_cast<int>(std::lround(vp_size.y));
  viewport_.y = mapping_.window.y - static_cast<int>(std::lround(vp_origin.y)) - viewport_.w;
  clear_ = camera ? camera->clear_color : glm::vec4(0.96f, 0.93f, 0.98f, 1.0f);
  clear_bottom_ = camera && camera->clear_color_bottom.a >= 0.0f ? camera->clear_color_bottom : clear_;
  items_.clear();
  particle_systems_.clear();
  batches_.clear();
  particle_data_.clear();
  has_view_ = camera && camera->is_active_and_enabled() && viewport_.z > 0 && viewport_.w > 0;
  if (!has_view_) return;

  camera_pos_ = glm::vec3(camera->object().world_matrix()[3]);
  lights_ = LightSet{};
  for (const auto& root : world.roots()) {
    if (root->active_self()) collect(*root, glm::mat4(1.0f));
  }
  if (!lights_.any) {
    // A soft studio rig: warm key from the upper left, cool fill from the right, sky ambient.
    lights_.count = 2;
    lights_.dir[0] = glm::normalize(glm::vec3(0.45f, -0.6f, -0.65f));
    lights_.color[0] = glm::vec3(1.0f, 0.96f, 0.9f);
    lights_.dir[1] = glm::normalize(glm::vec3(-0.7f, -0.1f, -0.5f));
    lights_.color[1] = glm::vec3(0.3f, 0.34f, 0.42f);
    lights_.ambient = glm::vec3(0.32f, 0.32f, 0.36f);
  }
  view_ = camera->view();
  view_proj_ = camera->projection(vp_size.x / vp_size.y) * view_;
  build_batches();
  build_particles();
}

void GlesRenderer::draw_scene() {
  const glm::vec4& clear = clear_;
  // The letterbox bars take a deeper shade of the background.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear.r * 0.8f, clear.g * 0.8f, clear.b * 0.8f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  if (clear_bottom_ == clear) {
    glScissor(viewport_.x, viewport_.y, viewport_.z, viewport_.w);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  } else {
    // A vertical gradient as bands of cleared rows: a pastel run over 96 bands changes by less
    // than a step of 8-bit color from band to band, so it shows no banding.
    constexpr int kBands = 96;
    for (int b = 0; b < kBands; ++b) {
      const int y0 = viewport_.w * b / kBands, y1 = viewport_.w * (b + 1) / kBands;
      if (y1 <= y0) continue;
      const float f = (static_cast<float>(b) + 0.5f) / kBands;  // 0 at the bottom row
      const glm::vec4 c = glm::mix(clear_bottom_, clear, f);
      glScissor(viewport_.x, viewport_.y + y0, viewport_.z, y1 - y0);
      glClearColor(c.r, c.g, c.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  }
  glDisable(GL_SCISSOR_TEST);
  if (!has_view_) return;

  glViewport(viewport_.x, viewport_.y, viewport_.z, viewport_.w);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  if (!batches_.empty()) {
    glUseProgram(mesh_program_);
    glUniformMatrix4fv(mu_.view_proj, 1, GL_FALSE, &view_proj_[0][0]);
    glUniform3f(mu_.camera, camera_pos_.x, camera_pos_.y, camera_pos_.z);
    glUniform3fv(mu_.light_dir, 3, &lights_.dir[0].x);
    glUniform3fv(mu_.light_color, 3, &lights_.color[0].x);
    glUniform1i(mu_.light_count, lights_.count);
    const glm::vec3 sky = lights_.ambient;
    const glm::vec3 ground = lights_.ambient * glm::vec3(0.62f, 0.58f, 0.6f);
    glUniform3f(mu_.ambient_sky, sky.x, sky.y, sky.z);
    glUniform3f(mu_.ambient_ground, ground.x, ground.y, ground.z);
    draw_batches();
  }
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  draw_particles();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void GlesRenderer::build_overlay(const DrawList& list) {
  const auto& quads = list.quads();
  overlay_vertices_.resize(quads.size() * 4 * kOverlayFloats);
  for (size_t i = 0; i < quads.size(); ++i) {
    const Quad2D& q = quads[i];
    const glm::vec2 uv[4] = {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
    const glm::vec2 local[4] = {{-q.half_size.x, -q.half_size.y},
                                {q.half_size.x, -q.half_size.y},
                                {q.half_size.x, q.half_size.y},
                                {-q.half_size.x, q.half_size.y}};
    for (int c = 0; c < 4; ++c) {
      float* v = &overlay_vertices_[(i * 4 + static_cast<size_t>(c)) * kOverlayFloats];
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

void GlesRenderer::draw_overlay(const DrawList& list) {
  const auto& quads = list.quads();
  if (quads.empty()) return;
  const ScreenMapping& mapping = mapping_;
  glViewport(0, 0, mapping.window.x, mapping.window.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(overlay_program_);
  glUniform2f(ou_.window, static_cast<float>(mapping.window.x), static_cast<float>(mapping.window.y));
  glUniform1i(ou_.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(overlay_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlay_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlay_vertices_.size() * sizeof(float)),
               overlay_vertices_.data(), GL_STREAM_DRAW);
  // The index list only grows: six indices per quad.
  const size_t need = quads.size() * 6;
  if (overlay_indices_ < need) {
    std::vector<uint32_t> idx(std::max<size_t>(need, 6 * 1024));
    for (size_t q = 0; q < idx.size() / 6; ++q) {
      const uint32_t b = static_cast<uint32_t>(q * 4);
      const uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    overlay_indices_ = idx.size();
  }
  // Consecutive quads with the same texture and clip go in one draw.
  size_t start = 0;
  while (start < quads.size()) {
    const Texture* tex = quads[start].texture;
    const ClipRect* clip = list.clip_of(start);
    size_t end = start + 1;
    while (end < quads.size() && quads[end].texture == tex && list.clip_of(end) == clip) ++end;
    glBindTexture(GL_TEXTURE_2D, tex ? texture_gpu(*tex) : white_texture_);
    if (clip) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(clip->min.x, mapping.window.y - clip->max.y, clip->max.x - clip->min.x, clip->max.y - clip->min.y);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(start * 6 * sizeof(uint32_t)));
    ++stats_.draw_calls;
    start = end;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  stats_.quads = static_cast<int>(quads.size());
}

void GlesRenderer::render(World& world, const ScreenMapping& mapping, const DrawList* overlay) {
  prepare(world, mapping, overlay);
  submit();
}

void GlesRenderer::prepare(World& world, const ScreenMapping& mapping, const DrawList* overlay) {
  prepared_ = false;
  if (!ready_) return;
  mapping_ = mapping;
  overlay_ = overlay;
  prepare_scene(world);
  if (overlay) build_overlay(*overlay);
  prepared_ = true;
}

bool GlesRenderer::scene_programs() {
  if (scene_programs_ != 0) return scene_programs_ > 0;
  mesh_program_ = link_program(log_, "mesh", shaders::kMeshVertex, shaders::kMeshFragment, options_.program_cache);
  particle_program_ = link_program(log_, "particle", shaders::kParticleVertex, shaders::kParticleFragment,
                                   options_.program_cache);
  if (!mesh_program_ || !particle_program_) {
    log_.error("render: the 3D programs do not link here; only pictures and text are drawn");
    scene_programs_ = -1;
    return false;
  }
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  mu_ = {u(mesh_program_, "u_view_proj"),      u(mesh_program_, "u_camera"),
         u(mesh_program_, "u_color"),          u(mesh_program_, "u_params"),
         u(mesh_program_, "u_params2"),        u(mesh_program_, "u_light_dir"),
         u(mesh_program_, "u_light_color"),    u(mesh_program_, "u_ambient_sky"),
         u(mesh_program_, "u_ambient_ground"), u(mesh_program_, "u_light_count")};
  pu_ = {u(particle_program_, "u_view_proj"), u(particle_program_, "u_right"), u(particle_program_, "u_up")};
  scene_programs_ = 1;
  return true;
}

void GlesRenderer::submit() {
  if (!prepared_) return;
  prepared_ = false;
  stats_ = RenderStats{};
  const ScreenMapping& mapping = mapping_;
  if ((!batches_.empty() || !particle_data_.empty()) && !scene_programs()) {
    batches_.clear();
    particle_data_.clear();
  }
  // Only a frame with meshes or particles is drawn multisampled; one of flat pictures and text
  // (whose shapes smooth their own edges) goes straight into the final frame.
  const bool deep = samples_ > 0 && (!batches_.empty() || !particle_data_.empty());
  if (!make_frame(mapping.window, deep)) return;
  const bool multisampled = deep && frame_->msaa_fbo != 0;
  glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? frame_->msaa_fbo : frame_->fbo);
  glViewport(0, 0, mapping.window.x, mapping.window.y);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  draw_scene();
  if (overlay_) draw_overlay(*overlay_);
  if (multisampled) resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  overlay_ = nullptr;
  if (++frame_count_ % kSweepEvery == 0) sweep();
}

namespace {

// A fast 64-bit running hash for change detection (not for anything adversarial).
class Hasher {
 public:
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (; n >= 8; n -= 8, p += 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      mix(w);
    }
    uint64_t tail = 0;
    if (n > 0) std::memcpy(&tail, p, n);
    mix(tail ^ (static_cast<uint64_t>(n) << 56));
  }
  template <typename T>
  void value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  template <typename T>
  void floats(const std::vector<T>& v) {
    value(v.size());
    bytes(v.data(), v.size() * sizeof(T));
  }
  uint64_t result() const { return h_ ^ (h_ >> 29); }

 private:
  void mix(uint64_t w) {
    h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
    h_ ^= h_ >> 32;
  }
  uint64_t h_ = 0x243F6A8885A308D3ull;
};

}  // namespace

uint64_t GlesRenderer::fingerprint() const {
  Hasher h;
  h.value(mapping_.window);
  h.value(viewport_);
  h.value(clear_);
  h.value(clear_bottom_);
  h.value(samples_);
  h.value(has_view_);
  if (has_view_) {
    h.value(view_);
    h.value(view_proj_);
    h.value(camera_pos_);
    for (int i = 0; i < 3; ++i) {
      h.value(lights_.dir[i]);
      h.value(lights_.color[i]);
    }
    h.value(lights_.count);
    h.value(lights_.ambient);
  }
  for (const Batch& b : batches_) {
    const Material& m = *b.material;
    h.value(b.mesh->serial);
    h.value(b.mesh->version);
    h.value(b.submesh);
    h.value(b.first);
    h.value(b.count);
    h.value(b.transparent);
    h.value(m.color);
    const float params[8] = {m.roughness, m.metallic, m.wrap, m.specular, m.rim, m.rim_power, m.subsurface,
                             m.double_sided ? 1.0f : 0.0f};
    h.value(params);
  }
  h.floats(instance_data_);
  h.floats(particle_data_);
  if (overlay_) {
    h.floats(overlay_vertices_);
    const auto& quads = overlay_->quads();
    for (size_t i = 0; i < quads.size(); ++i) {
      const Texture* t = quads[i].texture;
      h.value(t ? t->id() : 0);
      h.value(t ? t->version() : 0);
      if (const ClipRect* c = overlay_->clip_of(i)) {
        h.value(c->min);
        h.value(c->max);
      }
    }
  }
  return h.result();
}

void GlesRenderer::drop_prepared() {
  prepared_ = false;
  overlay_ = nullptr;
}

void GlesRenderer::draw_full_frame(unsigned target, unsigned texture_kind, unsigned texture) {
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, frame_->size.x, frame_->size.y);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(texture_kind, texture);
  glBindVertexArray(full_frame_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(texture_kind, 0);
}

void GlesRenderer::resolve() {
  const Frame& f = *frame_;
  if (f.msaa_texture) {
    glUseProgram(resolve_program_);
    glUniform1i(ru_.frame, 0);
    glUniform1i(ru_.samples, std::max(f.msaa_texture_samples, 1));
    draw_full_frame(f.fbo, GL_TEXTURE_2D_MULTISAMPLE, f.msaa_texture);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, f.msaa_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.fbo);
  glBlitFramebuffer(0, 0, f.size.x, f.size.y, 0, 0, f.size.x, f.size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlesRenderer::present() {
  if (!ready_ || !frame_) return;
  if (frame_->color_texture) {
    glUseProgram(copy_program_);
    glUniform1i(copy_frame_, 0);
    draw_full_frame(0, GL_TEXTURE_2D, frame_->color_texture);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, frame_->size.x, frame_->size.y, 0, 0, frame_->size.x, frame_->size.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::shared_ptr<Texture> GlesRenderer::capture() {
  if (!ready_ || !frame_) {
    log_.error("render: no frame has been drawn to capture");
    return nullptr;
  }
  const int w = frame_->size.x, h = frame_->size.y;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run bottom-up; pictures run top-down.
  std::vector<uint8_t> out(px.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    std::memcpy(&out[static_cast<size_t>(y) * row], &px[static_cast<size_t>(h - 1 - y) * row], row);
  }
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return Texture::from_pixels(w, h, std::move(out));
}

bool GlesRenderer::screenshot(const std::filesystem::path& png) {
  auto tex = capture();
  return tex && tex->write_png(png, &log_);
}

void GlesRenderer::finish() {
  if (ready_) glFinish();
}

}  // namespace engine
