// The drive commands of the share sheet: `share reply shared|cancelled|undetermined [TARGET]`
// answers the open sheet (one frame then runs, so the caller's callback has been told), and
// `shares` lists each sheet opened since the previous call.
//
//   engine::add_share_commands(drive, &share_sheet);
#pragma once

namespace engine {

class Drive;
class LocalShareSheet;

void add_share_commands(Drive& drive, LocalShareSheet* sheet);

}  // namespace engine
