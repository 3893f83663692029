// The model loader on any bytes: a file that is not a good model gives one error line and no
// object, never a crash, an out-of-bounds read or a runaway allocation.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/model_loader.h"

namespace {

// The loader reads files: each input is written to one scratch file of this process.
const std::filesystem::path& scratch_file() {
  static const std::filesystem::path file = [] {
    auto dir = std::filesystem::temp_directory_path() / ("poptoy-fuzz-model-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / "model.glb";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(scratch_file(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::World world;
  world.log().set_echo(false);
  engine::Object* model = engine::load_model(world, scratch_file(), nullptr);
  size_t errors = 0;
  for (const auto& line : world.log().all()) errors += line.level == engine::LogLevel::Error;
  // Either a model and no complaint, or no model and exactly one line saying why.
  if (model ? errors != 0 : errors != 1) __builtin_trap();
  return 0;
}
