// Assets by resource path. "Prefabs/4/12" resolves to <root>/Prefabs/4/12.glb and "Images/0/3"
// to <root>/Images/0/3.png. The application names the root, usually through find_root(): its
// environment variable when set, else an "assets" folder beside the executable, else the folder
// its build generated. Sprites are cached by path, so a picture is read once per run. A path that
// resolves to no file logs one line and gives an empty result.
//
//   engine::Resources res(world.log(), engine::Resources::find_root("GAME_ASSETS", built_dir));
//   std::shared_ptr<engine::Sprite> pic = res.sprite("Images/0/3");
//   engine::Object* model = res.model(world, "Prefabs/4/12", nullptr);
//   world.provide(&res);                               // so components find it
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;
class Object;
class World;
struct Sprite;
class Texture;

class Resources {
 public:
  Resources(Log& log, std::filesystem::path root) : log_(&log), root_(std::move(root)) {}

  // The root by the rules above: the environment variable `env_var` when set and not empty,
  // else "assets" beside the executable, else `built`.
  static std::filesystem::path find_root(const char* env_var, const std::filesystem::path& built);
  const std::filesystem::path& root() const { return root_; }

  // The file of a resource with the given extension (".glb", ".png"), if it exists.
  std::optional<std::filesystem::path> resolve(std::string_view resource, std::string_view extension) const;

  // A sprite of the whole picture, named after its resource path; nullptr when missing. Its
  // pixels and mipmaps start decoding in the background at once, as it is about to be drawn,
  // unless prefetching is off (nothing draws: a headless run), when they are decoded only if read.
  std::shared_ptr<Sprite> sprite(std::string_view resource);
  void set_prefetch(bool prefetch) { prefetch_ = prefetch; }
  // Until release_prefetch(), sprites' decoding waits: a start builds its first screen with every
  // panel it may open, and its first frame should not wait behind pictures it does not show
  // (those it draws are decoded as the painter asks for them). Release starts the rest.
  void hold_prefetch() { holding_ = true; }
  void release_prefetch();
  // A new model tree from "Prefabs/..." under `parent`; nullptr when missing or malformed.
  Object* model(World& world, std::string_view resource, Object* parent);

 private:
  Log* log_;
  std::filesystem::path root_;
  bool prefetch_ = true;
  bool holding_ = false;
  std::vector<std::weak_ptr<const Texture>> held_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace engine
