// The renderer's GPU copies of the meshes and textures it draws: uploaded at first sight,
// refreshed when their version changes, and freed by sweep() once the mesh or texture is gone.
//
//   engine::GpuCache gpu(log);
//   gpu.init(instance_buffer, /*cpu_mipmaps=*/false);
//   if (const engine::MeshGpu* g = gpu.mesh(*renderer.mesh)) glBindVertexArray(g->vao);
//   glBindTexture(GL_TEXTURE_2D, gpu.texture(*picture));
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace engine {

class Log;
class Texture;

// A mesh on the GPU: its vertex array (vertex attributes 0-3 from its own buffer, per-instance
// attributes 4-9 from the shared instance buffer) and its submeshes.
struct MeshGpu {
  unsigned vao = 0;
  unsigned vbo = 0;
  unsigned ibo = 0;
  unsigned index_type = 0;  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
  uint32_t index_size = 4;
  uint64_t version = 0;
  uint32_t serial = 0;  // in the order meshes were first seen: batches sort by it
  bool valid = false;
  std::vector<Submesh> submeshes;
  // The box of its positions at every blend weight from 0 to 1, in its own space.
  glm::vec3 lo{0.0f}, hi{0.0f};
  std::weak_ptr<const Mesh> owner;
};

class GpuCache {
 public:
  explicit GpuCache(Log& log) : log_(log) {}
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // `instance_buffer` feeds every mesh's per-instance attributes. On a `software` rasterizer
  // every smooth texture takes one shape: sides of a power of two and a full chain of mipmaps
  // made here instead of by the driver (a picture of other sides keeps its own size at every
  // level, padded with copies of its last column and row). Such a rasterizer builds a variant
  // of its shaders for each kind of texture it samples (power-of-two sides or not, with mipmaps
  // or without), and every variant is tens of milliseconds of a first launch; with one kind,
  // the pictures and the text of a screen share one.
  void init(unsigned instance_buffer, bool software);
  // The mesh's GPU copy, uploaded or refreshed as needed; null (logged) when the mesh is
  // inconsistent.
  MeshGpu* mesh(const Mesh& mesh);
  // The texture's GL name, uploaded or refreshed as needed; its pixels are released after.
  unsigned texture(const Texture& texture);
  // The largest rectangle of the texture's own pixels (min x, min y, max x, max y from the
  // top-left) that are all opaque in the GPU copy as it stands: empty until the texture is
  // uploaded, and for a newer version.
  glm::ivec4 opaque_rect(const Texture& texture) const;
  // What of the GPU copy the texture's own pixels fill, as a factor of texture coordinates
  // (below 1 on a side padded as init() says).
  glm::vec2 uv_scale(const Texture& texture) const;
  // Frees the copies of meshes and textures that are gone.
  void sweep();

 private:
  struct TextureGpu {
    unsigned id = 0;
    uint64_t version = 0;
    int levels = 0;  // of its immutable storage; 0 before the first upload
    glm::ivec2 storage{0};
    glm::ivec4 opaque_rect{0};
    std::weak_ptr<const Texture> owner;
  };

  bool has_mipmaps(const Texture& texture) const;
  // Uploads one level of the bound texture, `size` pixels of `pixels` into its `storage`.
  void upload_level(int level, const uint8_t* pixels, glm::ivec2 size, glm::ivec2 storage);
  glm::ivec2 storage_size(const Texture& texture) const;

  Log& log_;
  unsigned instance_buffer_ = 0;
  bool software_ = false;
  std::vector<uint8_t> edge_scratch_;
  std::unordered_map<uint64_t, std::unique_ptr<MeshGpu>> meshes_;
  std::unordered_map<uint64_t, std::unique_ptr<TextureGpu>> textures_;
};

}  // namespace engine
