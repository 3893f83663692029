// The application's identity and its settings: product name, version, identifier (the game
// hands them over when it starts), and the configuration values that automation may change
// (`config set KEY VALUE`).
//
//   const engine::AppInfo& app = *world.service<engine::AppInfo>();
//   std::string id = app.identifier;                    // "com.example.game"
//   std::string probe = settings.get("probe.url");
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

struct AppInfo {
  std::string product_name;
  std::string version;
  std::string identifier;
};

// Text settings with defaults, changed at run time by automation or a settings file.
class Settings {
 public:
  std::string get(std::string_view key, std::string_view fallback = {}) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
  }
  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
  const std::map<std::string, std::string, std::less<>>& all() const { return values_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine
