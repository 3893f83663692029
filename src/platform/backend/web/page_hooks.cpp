/*
 * Links the page's script and the game in both directions: command lines come in through a global
 * function that calls the exported engine_drive, and frame times go out to page globals. Both
 * offer_drive and engine_drive reach the drive through one function-local static; until it is
 * filled, a command gets an error as JSON.
 */
#include "platform/backend/web/page_hooks.h"

#include <emscripten.h>

#include <string>

#include "platform/drive/drive.h"

// clang-format off
EM_JS(void, engine_js_offer_drive, (const char* name), {
  globalThis[UTF8ToString(name)] = function(line) { return Module.ccall("engine_drive", "string", ["string"], [String(line)]); };
});

EM_JS(void, engine_js_note_frame, (double cpu_ms, int frames), {
  const times = globalThis.engineFrameTimes || (globalThis.engineFrameTimes = []);
  times.push(cpu_ms);
  if (times.length > 4000) times.splice(0, times.length - 4000);
  globalThis.engineFramesDrawn = frames;
  if (frames === 1) {
    // note_frame counts from 1, so this branch runs on its first call alone.
    performance.mark("engine-first-frame");
    window.dispatchEvent(new Event("enginefirstframe"));
  }
});
// clang-format on

namespace engine::web {
namespace {

std::unique_ptr<Drive>& page_drive() {
  static std::unique_ptr<Drive> drive;
  return drive;
}

}  // namespace

void offer_drive(std::unique_ptr<Drive> drive, const std::string& function_name) {
  // Stored before the function is published, so that a command finds the drive in place.
  page_drive() = std::move(drive);
  engine_js_offer_drive(function_name.c_str());
}

void note_frame(double cpu_ms) {
  static int frames = 0;
  engine_js_note_frame(cpu_ms, ++frames);
}

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE const char* engine_drive(const char* line) {
  // The answer stays valid until the next command, long enough for the page to copy it.
  static std::string answer;
  auto& drive = engine::web::page_drive();
  if (!drive) {
    answer = R"({"ok":false,"error":"the drive is not running"})";
  } else {
    answer = drive->execute(line ? line : "");
  }
  return answer.c_str();
}
