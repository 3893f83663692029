// Screen capture to a file in the data folder. The window and offscreen backends capture the
// frame that is on screen; a headless run has no pixels and says so in the log.
//
//   capture.capture_to_data_folder("screentoshare.png");
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class Log;

class ScreenCapture {
 public:
  ScreenCapture(std::filesystem::path data_dir, Log& log) : data_dir_(std::move(data_dir)), log_(log) {}
  // Set by the backend: writes the current frame as PNG, answers an error text or empty.
  void set_writer(std::function<std::string(const std::filesystem::path&)> writer) { writer_ = std::move(writer); }
  // Writes data_dir/name; a name that is not a plain file name is refused. Answers success.
  bool capture_to_data_folder(const std::string& name);
  const std::filesystem::path& data_dir() const { return data_dir_; }

 private:
  std::filesystem::path data_dir_;
  Log& log_;
  std::function<std::string(const std::filesystem::path&)> writer_;
};

}  // namespace engine
