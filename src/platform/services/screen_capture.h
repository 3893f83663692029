// Screen capture to a file in the data folder (see DataFolder). The window and offscreen
// backends capture the frame that is on screen; a headless run has no pixels and says so in the
// log.
//
//   engine::ScreenCapture capture(data_folder, log);
//   capture.capture_to_data_folder("screentoshare.png");
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class DataFolder;
class Log;

class ScreenCapture {
 public:
  ScreenCapture(const DataFolder& folder, Log& log) : folder_(folder), log_(log) {}
  // Set by the backend: writes the current frame as PNG, answers an error text or empty.
  void set_writer(std::function<std::string(const std::filesystem::path&)> writer) { writer_ = std::move(writer); }
  // Writes data_dir/name; a name that is not a plain file name is refused. Answers success.
  bool capture_to_data_folder(const std::string& name);

 private:
  const DataFolder& folder_;
  Log& log_;
  std::function<std::string(const std::filesystem::path&)> writer_;
};

}  // namespace engine
