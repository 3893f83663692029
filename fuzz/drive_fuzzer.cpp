// The drive's command line on any bytes: the input is split into lines and each is run as a
// command against a small world with the game's services as the tests run them. Every answer must
// be one valid JSON object with a boolean "ok", whatever the bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/drive/drive.h"
#include "platform/drive/service_commands.h"
#include "support/test_services.h"

namespace {

// Two children share the name "Row" and only the second has a child, so commands can meet an
// ambiguous name as well as a nested object.
void build_scene(engine::World& w) {
  auto& canvas = w.create_object("Canvas");
  canvas.create_child("Row");
  canvas.create_child("Row").create_child("Label");
  w.create_object("Title").set_tag("Title");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World world;
  world.log().set_echo(false);
  world.set_clock(
      std::make_unique<engine::GameClock>(world.time(), *engine::DateTime::parse_iso("2026-03-01T10:00:00")));
  world.register_scene("Home", build_scene);
  world.load_scene_now("Home");
  // The fuzzer writes no files: the store is in memory and the stand-ins record.
  Services services(world, StandInServices(std::filesystem::temp_directory_path()));

  engine::DriveHost host;
  host.prefs = &services.prefs();
  host.screen_position = [](const engine::Object& o) -> std::optional<glm::vec2> {
    return glm::vec2(static_cast<float>(o.child_count()) * 10.0f, 20.0f);
  };
  host.pointer_down = [](glm::vec2) {};
  host.pointer_move = [](glm::vec2) {};
  host.pointer_up = [] {};
  host.back_key = [] {};
  host.screenshot = [](const std::string&) { return std::string("no pixels in the fuzzer"); };
  engine::Drive drive(world, host);
  engine::add_service_commands(drive, {&services.analytics(), &services.haptics(), &services.links(),
                                       &services.device(), &services.review(), &services.settings()});

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= input.size() && !drive.quit_requested()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string answer = drive.execute(input.substr(start, end - start));
    const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok") || !parsed["ok"].is_boolean()) {
      __builtin_trap();
    }
    start = end + 1;
  }
  return 0;
}
