#include "platform/services/screen_capture.h"

#include "platform/core/log.h"
#include "platform/services/data_folder.h"

namespace engine {

bool ScreenCapture::capture_to_data_folder(const std::string& name) {
  // Only a file name: a path could write outside the data folder.
  const std::optional<std::filesystem::path> file = folder_.file(name);
  if (!file) {
    log_.error("capture: not a file name: \"" + name + "\"");
    return false;
  }
  if (!writer_) {
    log_.error("capture: this run has no screen to capture");
    return false;
  }
  const std::string err = writer_(*file);
  if (!err.empty()) {
    log_.error("capture: " + err);
    return false;
  }
  return true;
}

}  // namespace engine
