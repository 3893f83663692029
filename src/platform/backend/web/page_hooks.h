// What the page learns from the game: the automation function when the page was opened for
// automation, and each drawn frame (for the page's loader, its service worker and the
// benchmark).
//
//   engine::web::offer_drive(std::make_unique<engine::Drive>(world, host), "gameDrive");
//   // the harness: JSON.parse(gameDrive("find Canvas/homePanel/Play"))
//   engine::web::note_frame(cpu_ms);
#pragma once

#include <memory>
#include <string>

namespace engine {
class Drive;

namespace web {

// Keeps the drive for the life of the page and offers globalThis[function_name](line), which
// runs one command line (its frames included) and answers its JSON text, as a line of `--drive`
// does.
void offer_drive(std::unique_ptr<Drive> drive, const std::string& function_name);

// A frame was drawn, its game work taking `cpu_ms`: the page keeps the latest few thousand in
// engineFrameTimes and counts them in engineFramesDrawn; the first one is the performance mark
// "engine-first-frame" and the window event "enginefirstframe" (the page then registers its
// service worker, whose download must not compete with the start).
void note_frame(double cpu_ms);

}  // namespace web
}  // namespace engine
