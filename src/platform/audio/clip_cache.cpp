#include "platform/audio/clip_cache.h"

namespace engine {

std::shared_ptr<const AudioClip> ClipCache::get(const std::filesystem::path& path, Log& log) {
  // "a/./b.wav" and "a/b.wav" are one file, so the key is the normal form of the full path.
  std::filesystem::path full = (path.is_relative() && !root_.empty() ? root_ / path : path).lexically_normal();
  auto [it, inserted] = clips_.try_emplace(full.string());
  if (inserted) it->second = AudioClip::load(full, log);
  return it->second;
}

}  // namespace engine
