/*
 * Reduces a prepared frame to two 64-bit hashes, reading what the scene, particle and overlay
 * passes have gathered. One hasher takes the state that both results share and is then copied;
 * from there the first hash takes everything and the second passes over the decorations. submit()
 * compares the second with the kept frame's, to tell whether redrawing the decorations' boxes is
 * enough.
 */
#include "platform/render/frame_fingerprint.h"

#include "platform/render/gles_renderer.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace engine {

// Everything that decides the picture, in the order prepare() gathers it: the frame and its view,
// the lights, every batch and instance, the particles and the overlay's quads with their
// textures' versions and clips. The activity is the same without the decorations' instances and
// quads.
FramePrint GlesRenderer::fingerprint() const {
  FrameHasher h;
  const SceneView& v = scene_.view();
  h.value(mapping_.window);
  h.value(v.viewport);
  h.value(v.clear);
  h.value(v.clear_bottom);
  h.value(target_.samples());
  h.value(v.has_view);
  if (v.has_view) {
    h.value(v.view);
    h.value(v.view_proj);
    h.value(v.camera_pos);
    for (int i = 0; i < 3; ++i) {
      h.value(v.lights.dir[i]);
      h.value(v.lights.color[i]);
    }
    h.value(v.lights.count);
    h.value(v.lights.ambient);
  }
  for (const Batch& b : scene_.batches()) {
    const Material& m = *b.material;
    h.value(b.mesh->serial);
    h.value(b.mesh->version);
    h.value(b.submesh);
    h.value(b.first);
    h.value(b.count);
    h.value(b.transparent);
    h.value(m.color);
    const float params[8] = {m.roughness, m.metallic,  m.wrap,       m.specular,
                             m.rim,       m.rim_power, m.subsurface, m.double_sided ? 1.0f : 0.0f};
    h.value(params);
  }
  // The copy goes on from the shared state, so a moved camera or a changed material alters both
  // hashes. It must come before the first data that holds decorations.
  FrameHasher a = h;
  const std::vector<float>& instances = scene_.instance_data();
  const std::vector<uint8_t>& decoration = scene_.decoration();
  h.floats(instances);
  if (!decoration.empty()) {
    // Instances are packed evenly, one flag each: 80 floats with 4 flags make 20 per instance, and
    // instance 2 starts at float 40.
    const size_t per = instances.size() / decoration.size();
    for (size_t i = 0; i < decoration.size(); ++i) {
      if (!decoration[i]) a.bytes(&instances[i * per], per * sizeof(float));
    }
  }
  h.floats(particles_.data());
  a.floats(particles_.data());
  if (overlay_) {
    const std::vector<float>& vertices = overlay_pass_.vertices();
    h.floats(vertices);
    const auto& quads = overlay_->quads();
    const size_t per = quads.empty() ? 0 : vertices.size() / quads.size();
    for (size_t i = 0; i < quads.size(); ++i) {
      const bool counts = !quads[i].decoration;
      if (counts) a.bytes(&vertices[i * per], per * sizeof(float));
      const Texture* t = quads[i].texture;
      // The version tells apart two contents of a texture under one id; a flat quad hashes as 0,
      // 0.
      const uint64_t texture[2] = {t ? t->id() : 0, t ? t->version() : 0};
      h.value(texture);
      if (counts) a.value(texture);
      if (const ClipRect* c = overlay_->clip_of(i)) {
        const glm::ivec2 clip[2] = {c->min, c->max};
        h.value(clip);
        if (counts) a.value(clip);
      }
    }
  }
  return {h.result(), a.result()};
}

}  // namespace engine
