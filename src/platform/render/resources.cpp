/*
 * Maps resource names to files under one root and loads sprites and models from them. Both loaders
 * go through resolve(), which logs and gives nothing for a bad or missing path; sprites are then
 * shared from a cache, while each model() call loads anew. Between hold_prefetch() and
 * release_prefetch(), new textures wait in a list instead of starting to decode.
 */
#include "platform/render/resources.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/render/model_loader.h"
#include "platform/render/sprite.h"

namespace engine {

std::filesystem::path Resources::find_root(const char* env_var, const std::filesystem::path& built) {
  if (const char* env = std::getenv(env_var); env && *env) return env;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return built;
}

std::optional<std::filesystem::path> Resources::resolve(std::string_view resource, std::string_view extension) const {
  // Resource paths are relative and never climb out of the root.
  const std::filesystem::path rel(resource);
  bool safe = !resource.empty() && rel.is_relative();
  // Any ".." part is refused, even in "a/../b", which would stay under the root.
  for (const auto& part : rel) safe = safe && part != "..";
  if (!safe) {
    log_->error("resources: \"" + std::string(resource) + "\" is not a resource path");
    return std::nullopt;
  }
  std::filesystem::path file = root_ / rel;
  // Appends rather than replaces, so "4.5" becomes "4.5.glb", not "4.glb".
  file += extension;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    log_->error("resources: no " + std::string(resource) + " (looked for " + file.string() + ")");
    return std::nullopt;
  }
  return file;
}

std::shared_ptr<Sprite> Resources::sprite(std::string_view resource) {
  // Failures are not cached, so a missing picture is looked for and logged at each call.
  if (auto it = sprites_.find(resource); it != sprites_.end()) return it->second;
  auto file = resolve(resource, ".png");
  if (!file) return nullptr;
  auto tex = Texture::load(*file, log_);
  if (!tex) return nullptr;
  if (prefetch_ && holding_) {
    // Held weakly: waiting here does not keep a texture alive.
    held_.push_back(tex);
  } else if (prefetch_) {
    tex->prefetch(true);
  }
  auto s = Sprite::from_texture(std::move(tex), std::string(resource));
  sprites_.emplace(std::string(resource), s);
  return s;
}

void Resources::release_prefetch() {
  holding_ = false;
  for (const auto& held : held_) {
    if (auto tex = held.lock()) tex->prefetch(true);
  }
  held_.clear();
}

Object* Resources::model(World& world, std::string_view resource, Object* parent) {
  auto file = resolve(resource, ".glb");
  if (!file) return nullptr;
  return load_model(world, *file, parent);
}

}  // namespace engine
