#include "platform/render/gpu_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <GLES3/gl3.h>

#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

// The largest rectangle of `width` x `height` RGBA8 pixels (top row first) whose alpha is all
// 255, as min x, min y, max x, max y; empty when there is none. Row by row, each column's run of
// opaque pixels ending in the row is a bar; the largest rectangle under the bars of a row is found
// with a stack of rising bars.
glm::ivec4 largest_opaque_rect(int width, int height, const std::vector<uint8_t>& px) {
  std::vector<int> run(static_cast<size_t>(width) + 1, 0);  // the last bar, 0, empties the stack
  std::vector<int> stack;
  glm::ivec4 best(0);
  int64_t best_area = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &px[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x)
      run[static_cast<size_t>(x)] = row[x * 4 + 3] == 255 ? run[static_cast<size_t>(x)] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= width; ++x) {
      while (!stack.empty() && run[static_cast<size_t>(stack.back())] >= run[static_cast<size_t>(x)]) {
        const int h = run[static_cast<size_t>(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const int64_t area = static_cast<int64_t>(h) * (x - left);
        if (area > best_area) {
          best_area = area;
          best = {left, y + 1 - h, x, y + 1};
        }
      }
      stack.push_back(x);
    }
  }
  return best;
}

}  // namespace

GpuCache::~GpuCache() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t->id);
}

void GpuCache::init(unsigned instance_buffer, bool software) {
  instance_buffer_ = instance_buffer;
  software_ = software;
}

MeshGpu* GpuCache::mesh(const Mesh& mesh) {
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
  g.lo = g.hi = mesh.positions[0];
  for (size_t i = 0; i < mesh.vertex_count(); ++i) {
    float* p = &v[i * floats];
    std::memcpy(p, &mesh.positions[i], 3 * sizeof(float));
    const glm::vec3 pressed = morph ? mesh.positions[i] + mesh.morph_positions[i] : mesh.positions[i];
    g.lo = glm::min(g.lo, glm::min(mesh.positions[i], pressed));
    g.hi = glm::max(g.hi, glm::max(mesh.positions[i], pressed));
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

unsigned GpuCache::texture(const Texture& texture) {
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
  const bool mips = has_mipmaps(texture);
  const glm::ivec2 storage = storage_size(texture);
  const int levels = mips ? 1 + static_cast<int>(std::log2(std::max({storage.x, storage.y, 1}))) : 1;
  // Storage of all levels at once: uploading level by level makes the driver allocate, and on
  // software rasterizers clear and copy, the picture again when the chain is complete.
  if (slot->levels != levels || slot->storage != storage) {
    if (slot->levels != 0) {
      glDeleteTextures(1, &slot->id);
      glGenTextures(1, &slot->id);
    }
    glBindTexture(GL_TEXTURE_2D, slot->id);
    if (width > 0 && height > 0) glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, storage.x, storage.y);
    slot->levels = levels;
    slot->storage = storage;
  } else {
    glBindTexture(GL_TEXTURE_2D, slot->id);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::vector<uint8_t>& px = texture.pixels();
  slot->opaque_rect = glm::ivec4(0);
  if (width > 0 && height > 0 && !px.empty()) {
    slot->opaque_rect = largest_opaque_rect(width, height, px);
    // Mipmaps made beforehand (a prefetch makes them off the main thread) are taken as they are;
    // otherwise the driver makes them, or, on software rasterizers, the cache.
    std::vector<std::vector<uint8_t>> made;
    const std::vector<std::vector<uint8_t>>* below = nullptr;
    if (mips && texture.has_mipmaps()) {
      below = &texture.mipmaps();
    } else if (mips && software_) {
      made = make_mipmaps(width, height, px);
      below = &made;
    }
    upload_level(0, px.data(), {width, height}, storage);
    if (below && !below->empty()) {
      // Every level of the storage: a padded one may have a level more than the picture's own
      // chain, which takes the chain's last (1x1) one.
      glm::ivec2 size(width, height);
      for (int level = 1; level < levels; ++level) {
        const size_t i = std::min(static_cast<size_t>(level), below->size()) - 1;
        if (static_cast<size_t>(level) <= below->size()) size = glm::max(size / 2, glm::ivec2(1));
        upload_level(level, (*below)[i].data(), size, glm::max(storage / (1 << level), glm::ivec2(1)));
      }
    } else if (mips) {
      glGenerateMipmap(GL_TEXTURE_2D);
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  texture.release_pixels();
  return slot->id;
}

void GpuCache::upload_level(int level, const uint8_t* pixels, glm::ivec2 size, glm::ivec2 storage) {
  glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  if (storage == size) return;
  // The padding repeats the last column and row twice, which is as far past the picture's
  // edge as a filtered read reaches, at every level: it reads what clamping to the edge would.
  // The rest of the padding is never read.
  const auto texel = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * size.x + x) * 4; };
  const int columns = std::min(2, storage.x - size.x), rows = std::min(2, storage.y - size.y);
  std::vector<uint8_t>& edge = edge_scratch_;
  if (columns > 0) {
    edge.resize(static_cast<size_t>(columns) * size.y * 4);
    for (int y = 0; y < size.y; ++y) {
      for (int c = 0; c < columns; ++c)
        std::memcpy(&edge[(static_cast<size_t>(y) * columns + c) * 4], texel(size.x - 1, y), 4);
    }
    glTexSubImage2D(GL_TEXTURE_2D, level, size.x, 0, columns, size.y, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
  }
  if (rows > 0) {
    const int width = size.x + columns;
    edge.resize(static_cast<size_t>(rows) * width * 4);
    for (int r = 0; r < rows; ++r) {
      uint8_t* out = &edge[static_cast<size_t>(r) * width * 4];
      std::memcpy(out, texel(0, size.y - 1), static_cast<size_t>(size.x) * 4);
      for (int c = 0; c < columns; ++c)
        std::memcpy(out + static_cast<size_t>(size.x + c) * 4, texel(size.x - 1, size.y - 1), 4);
    }
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, size.y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
  }
}

bool GpuCache::has_mipmaps(const Texture& texture) const {
  // Pictures from files are often drawn smaller than they are; mipmaps keep them smooth.
  if (texture.filter() == TextureFilter::Point) return false;
  return software_ || !texture.path().empty();
}

glm::ivec2 GpuCache::storage_size(const Texture& texture) const {
  const glm::ivec2 size(texture.width(), texture.height());
  if (!software_ || texture.filter() == TextureFilter::Point || size.x <= 0 || size.y <= 0) return size;
  // Rounds up to a power of two: 300 gives 512, and 256 stays 256.
  auto up = [](int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
  };
  return {up(size.x), up(size.y)};
}

glm::ivec4 GpuCache::opaque_rect(const Texture& texture) const {
  const auto it = textures_.find(texture.id());
  return it != textures_.end() && it->second->version == texture.version() ? it->second->opaque_rect : glm::ivec4(0);
}

// Follows storage_size(), so it matches what texture() uploaded: 300x200 in 512x256 gives about
// (0.586, 0.781). An empty texture gives 1, which avoids a division by zero.
glm::vec2 GpuCache::uv_scale(const Texture& texture) const {
  const glm::ivec2 storage = storage_size(texture);
  if (storage.x <= 0 || storage.y <= 0) return glm::vec2(1.0f);
  return glm::vec2(texture.width(), texture.height()) / glm::vec2(storage);
}

// Pointers and texture names handed out earlier for sources now gone are dead after this.
void GpuCache::sweep() {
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

}  // namespace engine
