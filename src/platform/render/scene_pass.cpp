/*
 * Turns the world's object tree into instanced mesh draws for a frame. prepare() works out the
 * view, walks the tree with collect() to gather draw items, particle systems and lights, then has
 * build_batches() sort the items and pack their instance data; draw() uploads that data and issues
 * one call per batch. init() must run first, with a GL context current, and prepare() before
 * clear(), window_box() or draw() in each frame. Items and batches hold plain pointers to meshes
 * and materials, so these must stay alive and in place until the drawing is done.
 */
#include "platform/render/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include <GLES3/gl3.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gles_renderer.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/program_cache.h"

namespace engine {

namespace {

// Six vec4 attributes per instance, at locations 4 to 9: three rows of the model matrix, then
// three columns of the normal matrix, with the blend shape weight in the w of the first.
// build_batches() writes this layout and draw() points at it, so they change together with the
// mesh vertex shader.
constexpr int kInstanceFloats = 24;

const Material& default_material() {
  static const Material m;
  return m;
}

enum class Kind : uint8_t { Other, Mesh, Skinned, Particles, Light };

// Compares the exact dynamic type first, which is cheaper than a chain of casts for each component
// of each frame. In the slow path the skinned test precedes the plain one, so a type that is both
// counts as skinned.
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

}  // namespace

ScenePass::~ScenePass() {
  if (instance_buffer_) glDeleteBuffers(1, &instance_buffer_);
}

void ScenePass::init() {
  glGenBuffers(1, &instance_buffer_);
  // Meshes without a blend shape read zero deltas from the constant attribute values.
  glVertexAttrib4f(2, 0, 0, 0, 0);
  // Constant attribute values belong to the context, not to a vertex array, so setting them once
  // serves each mesh that leaves arrays 2 and 3 disabled.
  glVertexAttrib4f(3, 0, 0, 0, 0);
}

void ScenePass::prepare(World& world, const ScreenMapping& mapping, GpuCache& gpu) {
  window_ = mapping.window;
  Camera* camera = Camera::main(world);
  // The view may reach past the camera's frame (a taller or wider window): it is drawn whole,
  // through a projection that keeps the frame's pixels where they are.
  const glm::vec2 vp_size = mapping.view_size();
  const glm::vec2 vp_origin = mapping.view_origin();
  view_.viewport.x = static_cast<int>(std::lround(vp_origin.x));
  view_.viewport.z = static_cast<int>(std::lround(vp_size.x));
  view_.viewport.w = static_cast<int>(std::lround(vp_size.y));
  // The mapping counts y down from the top, GL counts up from the bottom. In a 1920 high window, a
  // view 1700 high that starts 100 from the top gets y = 1920 - 100 - 1700 = 120. The height must
  // therefore be set first.
  view_.viewport.y = mapping.window.y - static_cast<int>(std::lround(vp_origin.y)) - view_.viewport.w;
  view_.clear = camera ? camera->clear_color : glm::vec4(0.96f, 0.93f, 0.98f, 1.0f);
  // A negative alpha in the bottom color means there is none, and the background is then one flat
  // color.
  view_.clear_bottom = camera && camera->clear_color_bottom.a >= 0.0f ? camera->clear_color_bottom : view_.clear;
  items_.clear();
  particle_systems_.clear();
  batches_.clear();
  // Without a usable view the lists stay empty, so draw() does nothing, while clear() still has
  // its colors. The matrices and lights keep their former values, so has_view has to be checked
  // before they are read.
  view_.has_view = camera && camera->is_active_and_enabled() && view_.viewport.z > 0 && view_.viewport.w > 0;
  if (!view_.has_view) return;

  view_.camera_pos = glm::vec3(camera->object().world_matrix()[3]);
  view_.lights = SceneView::Lights{};
  for (const auto& root : world.roots()) {
    if (root->active_self()) collect(*root, glm::mat4(1.0f), false, gpu);
  }
  // Any accepted light turns this rig off, even a lone ambient one, which then lights the scene
  // without a key or fill.
  if (!view_.lights.any) {
    // A soft studio rig: warm key from the upper left, cool fill from the right, sky ambient.
    view_.lights.count = 2;
    view_.lights.dir[0] = glm::normalize(glm::vec3(0.45f, -0.6f, -0.65f));
    view_.lights.color[0] = glm::vec3(1.0f, 0.96f, 0.9f);
    view_.lights.dir[1] = glm::normalize(glm::vec3(-0.7f, -0.1f, -0.5f));
    view_.lights.color[1] = glm::vec3(0.3f, 0.34f, 0.42f);
    view_.lights.ambient = glm::vec3(0.32f, 0.32f, 0.36f);
  }
  view_.view = camera->view();
  const glm::vec2 frame = mapping.viewport_size();
  // The aspect ratio comes from the camera's own frame, not from the possibly larger view; the
  // mapping then extends the projection to cover the rest.
  view_.view_proj = mapping.view_projection(camera->projection(frame.x / frame.y)) * view_.view;
  build_batches();
}

void ScenePass::clear() {
  // The letterbox bars take a deeper shade of the background; the view's own wash is painted
  // over them (OverlayPass::draw_backdrop).
  const glm::vec4& clear = view_.clear;
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear.r * 0.8f, clear.g * 0.8f, clear.b * 0.8f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Walks depth first and hands each object's world matrix down, so a parent's matrix is multiplied
// once, not once per descendant. An inactive child drops its whole subtree, a disabled component
// only itself. The decoration flag is inherited: once set on an object, it holds for everything
// below.
void ScenePass::collect(Object& object, const glm::mat4& parent, bool decoration, GpuCache& gpu) {
  const glm::mat4 m = parent * object.local_matrix();
  decoration = decoration || object.decoration();
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    const Kind kind = kind_of(*c);
    switch (kind) {
      case Kind::Mesh:
      case Kind::Skinned: {
        const auto& r = static_cast<const Renderer&>(*c);
        const bool skinned = kind == Kind::Skinned;
        if (!r.mesh) break;
        MeshGpu* g = gpu.mesh(*r.mesh);
        if (!g) break;
        float weight = 0.0f;
        // Blend shape weights are percentages: 100 becomes 1.0, the full shape. Only shape 0 is
        // drawn.
        if (skinned) weight = static_cast<const SkinnedMeshRenderer&>(r).get_blend_shape_weight(0) * 0.01f;
        const glm::vec3 pos(m[3]);
        // The squared distance from the camera to the object's origin; it sorts like the distance
        // itself and saves a square root.
        const float depth = glm::dot(pos - view_.camera_pos, pos - view_.camera_pos);
        for (uint32_t s = 0; s < g->submeshes.size(); ++s) {
          // A submesh without its own material borrows the first one, then the shared default, so
          // an item's material is not null in the later steps.
          const Material* mat = r.material(s);
          if (!mat) mat = r.material(0);
          if (!mat) mat = &default_material();
          items_.push_back({g, s, mat, m, weight, depth, decoration});
        }
        break;
      }
      case Kind::Particles: particle_systems_.push_back(static_cast<const ParticleSystem*>(c.get())); break;
      case Kind::Light: {
        const auto& l = static_cast<const Light&>(*c);
        const glm::vec3 color = l.color * l.intensity;
        if (l.kind == LightKind::Ambient) {
          view_.lights.ambient += color;
          view_.lights.any = true;
        } else if (view_.lights.count < 3) {
          // A light shines along its object's local -Z. A zero scale leaves that axis without
          // length, and normalizing it would give NaN, hence the fixed direction.
          const glm::vec3 fwd = -glm::vec3(m[2]);
          view_.lights.dir[view_.lights.count] = glm::length(fwd) > 0 ? glm::normalize(fwd) : glm::vec3(0, 0, -1);
          view_.lights.color[view_.lights.count] = color;
          ++view_.lights.count;
          view_.lights.any = true;
        }
        break;
      }
      case Kind::Other: break;
    }
  }
  for (const auto& child : object.children()) {
    if (child->active_self()) collect(*child, m, decoration, gpu);
  }
}

void ScenePass::build_batches() {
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
  // The sort brings equal items side by side, which is what lets the loop below merge them by
  // looking at the last batch alone. Material addresses serve only to group; their order has no
  // meaning.
  std::sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(opaque), [&](uint32_t a, uint32_t b) {
    const DrawItem& x = items_[a];
    const DrawItem& y = items_[b];
    if (x.mesh->serial != y.mesh->serial) return x.mesh->serial < y.mesh->serial;
    if (x.submesh != y.submesh) return x.submesh < y.submesh;
    return x.material < y.material;
  });
  // Blending depends on what is already in the frame, so the farthest must come first.
  std::sort(order_.begin() + static_cast<std::ptrdiff_t>(opaque), order_.end(),
            [&](uint32_t a, uint32_t b) { return items_[a].depth > items_[b].depth; });

  instance_data_.resize(order_.size() * kInstanceFloats);
  decoration_.resize(order_.size());
  for (size_t k = 0; k < order_.size(); ++k) {
    const DrawItem& it = items_[order_[k]];
    // Kept in sorted order, so index k means the same instance here, in order_ and in the instance
    // data.
    decoration_[k] = it.decoration;
    float* d = &instance_data_[k * kInstanceFloats];
    const glm::mat4& m = it.model;
    for (int row = 0; row < 3; ++row) {
      // glm stores columns, so the indices swap to write rows. The fourth row of an affine matrix
      // is constant and is left out; the translation lands in d[3], d[7] and d[11].
      for (int col = 0; col < 4; ++col) d[row * 4 + col] = m[col][row];
    }
    // The cofactor matrix is the inverse transpose up to a scale; the shader normalizes.
    const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    glm::vec3 n0 = glm::cross(c1, c2), n1 = glm::cross(c2, c0), n2 = glm::cross(c0, c1);
    // This dot product is the determinant, negative for a mirrored object, whose cofactors point
    // the wrong way. With scale (-1, 1, 1), n0 comes out as (1, 0, 0) and is turned to (-1, 0, 0),
    // as the inverse transpose has it.
    if (glm::dot(c0, n0) < 0.0f) {
      n0 = -n0;
      n1 = -n1;
      n2 = -n2;
    }
    const float nm[12] = {n0.x, n0.y, n0.z, it.weight, n1.x, n1.y, n1.z, 0, n2.x, n2.y, n2.z, 0};
    std::memcpy(d + 12, nm, sizeof nm);

    const bool transparent = k >= opaque;
    // A batch is a run of neighboring instances: three equal opaque items and a transparent one
    // give {first 0, count 3} and {first 3, count 1}. Transparent items are not merged, even when
    // equal.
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

// Bounds instance k of the sorted order on screen, as left, top, right, bottom in window pixels
// from the top-left. The eight corners come from the bits of the counter: corner 5 takes hi.x,
// lo.y and hi.z.
glm::ivec4 ScenePass::window_box(size_t k) const {
  const glm::ivec2 window = window_;
  const DrawItem& it = items_[order_[k]];
  const glm::vec4& vp = glm::vec4(view_.viewport);
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 p(corner & 1 ? it.mesh->hi.x : it.mesh->lo.x, corner & 2 ? it.mesh->hi.y : it.mesh->lo.y,
                      corner & 4 ? it.mesh->hi.z : it.mesh->lo.z);
    const glm::vec4 clip = view_.view_proj * (it.model * glm::vec4(p, 1.0f));
    // A corner at or behind the camera plane has no meaningful projection, so the answer is the
    // whole window: too much may be drawn, but nothing is missed.
    if (clip.w <= 1e-4f) return {0, 0, window.x, window.y};
    // Normalized device coordinates to window pixels from the top-left.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // With a viewport y of 120 and height of 1700 in a 1920 high window, ndc y = 1 gives 1920 -
    // (120 + 1700) = 100, the view's top edge.
    const glm::vec2 px(vp.x + (ndc.x * 0.5f + 0.5f) * vp.z,
                       static_cast<float>(window.y) - (vp.y + (ndc.y * 0.5f + 0.5f) * vp.w));
    lo = glm::min(lo, px);
    hi = glm::max(hi, px);
  }
  // Rounded outward and widened by a pixel, so edge pixels are not lost to rounding.
  return {glm::ivec2(glm::floor(lo)) - 1, glm::ivec2(glm::ceil(hi)) + 1};
}

void ScenePass::draw(const MeshProgram& program, RenderStats& stats, const glm::ivec4* within) {
  if (batches_.empty()) return;
  const SceneView::Lights& lights = view_.lights;
  glUseProgram(program.id);
  glUniformMatrix4fv(program.view_proj, 1, GL_FALSE, &view_.view_proj[0][0]);
  glUniform3f(program.camera, view_.camera_pos.x, view_.camera_pos.y, view_.camera_pos.z);
  glUniform3fv(program.light_dir, 3, &lights.dir[0].x);
  glUniform3fv(program.light_color, 3, &lights.color[0].x);
  glUniform1i(program.light_count, lights.count);
  const glm::vec3 sky = lights.ambient;
  const glm::vec3 ground = lights.ambient * glm::vec3(0.62f, 0.58f, 0.6f);
  glUniform3f(program.ambient_sky, sky.x, sky.y, sky.z);
  glUniform3f(program.ambient_ground, ground.x, ground.y, ground.z);
  // glVertexAttribPointer records the buffer bound at the time of the call, so this binding has to
  // last through the loop.
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_data_.size() * sizeof(float)), instance_data_.data(),
               GL_STREAM_DRAW);
  const Material* bound = nullptr;
  int cull = -1;
  bool blending = false;
  for (const Batch& b : batches_) {
    // With a rectangle given, a batch is drawn whole as soon as one of its instances touches it,
    // and skipped otherwise. Boxes that merely share an edge do not count as touching.
    if (within) {
      bool touches = false;
      for (uint32_t k = b.first; k < b.first + b.count && !touches; ++k) {
        const glm::ivec4 box = window_box(k);
        touches = box.x < within->z && box.z > within->x && box.y < within->w && box.w > within->y;
      }
      if (!touches) continue;
    }
    // Transparent batches come last, so blending is switched on once and stays on. They are still
    // depth tested, but do not write depth, so they cannot hide one another.
    if (b.transparent && !blending) {
      blending = true;
      glEnable(GL_BLEND);
      // Alpha is blended with its own factors so that an opaque target stays opaque: 0.5 over 1
      // gives 0.5 + 1 * 0.5 = 1.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    const Material& mat = *b.material;
    if (&mat != bound) {
      bound = &mat;
      glUniform4f(program.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
      glUniform4f(program.params, mat.wrap, mat.specular, mat.roughness, mat.rim);
      glUniform4f(program.params2, mat.rim_power, mat.subsurface, mat.metallic, 0.0f);
      const int want = mat.double_sided ? 0 : 1;
      if (want != cull) {
        cull = want;
        if (cull)
          glEnable(GL_CULL_FACE);
        else
          glDisable(GL_CULL_FACE);
      }
    }
    glBindVertexArray(b.mesh->vao);
    // ES 3.0 has no base instance for draws, so the attributes are pointed at the batch's first
    // instance instead: first = 3 starts at byte 3 * 24 * 4 = 288.
    const size_t base = static_cast<size_t>(b.first) * kInstanceFloats * sizeof(float);
    for (GLuint a = 0; a < 6; ++a) {
      glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                            reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
    }
    const Submesh& sub = b.mesh->submeshes[b.submesh];
    const GLsizei count = static_cast<GLsizei>(b.count);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.index_count), b.mesh->index_type,
                            reinterpret_cast<void*>(static_cast<size_t>(sub.first_index) * b.mesh->index_size), count);
    ++stats.draw_calls;
    stats.instances += count;
    stats.triangles += static_cast<int>(sub.index_count / 3) * count;
  }
  // Depth writes must be back on, as glClear obeys the mask too and would leave the old depth in
  // place. Blending and culling stay as last set.
  if (blending) glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Draws small meshes with and without blend shape data, each opaque and blended, so that driver
// work tied to a first draw can happen ahead of real ones. The triangles have three equal corners
// and so cover no pixels.
void ScenePass::warm_up(const MeshProgram& program, GpuCache& gpu) {
  if (!warm_plain_) {
    auto triangle = [] {
      auto m = std::make_shared<Mesh>();
      m->positions.assign(3, glm::vec3(0.0f));
      m->normals.assign(3, glm::vec3(0.0f, 0.0f, 1.0f));
      m->indices = {0, 1, 2};
      m->recalculate_bounds();
      return m;
    };
    warm_plain_ = triangle();
    warm_pressed_ = triangle();
    warm_pressed_->morph_positions.assign(3, glm::vec3(0.0f));
    warm_pressed_->morph_normals.assign(3, glm::vec3(0.0f));
  }
  MeshGpu* plain = gpu.mesh(*warm_plain_);
  MeshGpu* pressed = gpu.mesh(*warm_pressed_);
  if (!plain || !pressed) return;
  std::vector<Batch> batches;
  uint32_t instance = 0;
  // Opaque must come first here too, since draw() does not switch blending off again.
  for (bool transparent : {false, true}) {
    for (MeshGpu* mesh : {plain, pressed})
      batches.push_back({mesh, 0, &default_material(), instance++, 1, transparent});
  }
  // draw() reads the members, so the frame's own lists are set aside and swapped back afterwards.
  // The buffer keeps the warm-up data until the next draw() uploads its own.
  std::swap(batches, batches_);
  std::vector<float> instances(static_cast<size_t>(instance) * kInstanceFloats, 0.0f);
  std::swap(instances, instance_data_);
  RenderStats ignored;
  draw(program, ignored);
  glDisable(GL_BLEND);
  std::swap(batches, batches_);
  std::swap(instances, instance_data_);
}

}  // namespace engine
