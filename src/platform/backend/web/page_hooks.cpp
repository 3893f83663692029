#include "platform/backend/web/page_hooks.h"

#include <emscripten.h>

#include <string>

#include "platform/drive/drive.h"

EM_JS(void, poptoy_js_offer_drive, (), {
  globalThis.poptoyDrive = function(line) { return Module.ccall("poptoy_drive", "string", ["string"], [String(line)]); };
});

EM_JS(void, poptoy_js_note_frame, (double cpu_ms, int frames), {
  const times = globalThis.poptoyFrameTimes || (globalThis.poptoyFrameTimes = []);
  times.push(cpu_ms);
  if (times.length > 4000) times.splice(0, times.length - 4000);
  globalThis.poptoyFramesDrawn = frames;
  if (frames === 1) {
    performance.mark("poptoy-first-frame");
    window.dispatchEvent(new Event("poptoyfirstframe"));
  }
});

namespace engine::web {
namespace {

std::unique_ptr<Drive>& page_drive() {
  static std::unique_ptr<Drive> drive;
  return drive;
}

}  // namespace

void offer_drive(std::unique_ptr<Drive> drive) {
  page_drive() = std::move(drive);
  poptoy_js_offer_drive();
}

void note_frame(double cpu_ms) {
  static int frames = 0;
  poptoy_js_note_frame(cpu_ms, ++frames);
}

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE const char* poptoy_drive(const char* line) {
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
