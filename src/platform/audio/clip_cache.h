// Clips by path, loaded once and shared: every source that names the same file plays the same
// clip in memory.
//
//   engine::ClipCache clips(asset_dir / "Sounds");   // relative paths resolve against this folder
//   auto pop = clips.get("pop3.wav", world.log());  // loaded on the first call, shared after it
//
// A file that fails to load is logged once and remembered as missing (nullptr) until clear(), so
// asking for it every frame does not flood the log. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace engine {

class ClipCache {
 public:
  explicit ClipCache(std::filesystem::path root = {}) : root_(std::move(root)) {}

  std::shared_ptr<const AudioClip> get(const std::filesystem::path& path, Log& log);
  // Forgets every clip (sources keep the ones they hold) and every remembered failure.
  void clear() { clips_.clear(); }
  size_t size() const { return clips_.size(); }

 private:
  std::filesystem::path root_;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine
