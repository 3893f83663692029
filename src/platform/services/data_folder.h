// The application's persistent data folder: the preference store, the analytics file, the
// screenshots and the saved painting pictures live in it. Files are named by plain file names
// (a name with a folder in it could lead out of the folder and is refused).
//
//   const engine::DataFolder& data = *world.service<engine::DataFolder>();
//   std::filesystem::path shot = data.path() / "screenshot.png";
//   if (auto file = data.file(name)) write(*file);   // nothing for "../prefs.db"
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }
  // The folder's file of that plain name; nothing for an empty name, ".", ".." or a path.
  std::optional<std::filesystem::path> file(std::string_view name) const {
    const std::filesystem::path leaf(name);
    if (name.empty() || leaf.has_parent_path() || name == "." || name == "..") return std::nullopt;
    return path_ / leaf;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace engine
