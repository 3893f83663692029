/*
 * Plays the user's part at the share sheet and reports what the game tried to share. A reply is
 * checked in full before it reaches the sheet, and a frame runs only once the sheet has accepted
 * it. The listing turns the recorded requests into JSON without running a frame.
 */
#include "platform/drive/share_commands.h"

#include "platform/drive/drive.h"
#include "platform/services/share_sheet.h"

namespace engine {

void add_share_commands(Drive& drive, LocalShareSheet* sheet) {
  using Json = Drive::Json;
  using Error = Drive::Error;

  // The checks go from the words to the sheet: a misspelt reply is reported as such even when no
  // sheet is open.
  drive.add_command("share", [&drive, sheet](const auto& args, std::string_view) {
    const char* usage = "usage: share reply shared|cancelled|undetermined [TARGET]";
    if (args.size() < 2 || args.size() > 3 || args[0] != "reply") throw Error{usage};
    if (!sheet) throw Error{"no share sheet in this run"};
    ShareResult result;
    if (args[1] == "shared") {
      result = ShareResult::Shared;
    } else if (args[1] == "cancelled") {
      result = ShareResult::NotShared;
    } else if (args[1] == "undetermined") {
      result = ShareResult::Undetermined;
    } else {
      throw Error{"the reply is shared, cancelled or undetermined, not \"" + args[1] + "\""};
    }
    std::string target = args.size() == 3 ? args[2] : std::string();
    // Must come before open_sheet is used below, which is asked for its targets only once a sheet
    // is known to be open.
    if (!sheet->is_open()) throw Error{"no share sheet is open"};
    // The target reported is the one the sheet names, also when automation leaves it out.
    if (result == ShareResult::Shared && target.empty() && !sheet->open_sheet().targets.empty()) {
      target = sheet->open_sheet().targets.front().package;
    }
    // The target is an own copy by now, so the answer can still use it after the sheet has taken
    // the reply. If the sheet returns an error text, no frame runs.
    const std::string err = sheet->reply(result, target);
    if (!err.empty()) throw Error{err};
    drive.step(1);
    return Json{{"result", std::string(share_result_name(result))}, {"target", target}};
  });

  // In the answer, "targets" are the packages recorded with the sheet, while "asked" are those
  // named in the game's request, so a script can compare the two.
  drive.add_command("shares", [sheet](const auto& args, std::string_view) {
    if (!args.empty()) throw Error{"usage: shares"};
    if (!sheet) throw Error{"no share sheet in this run"};
    Json list = Json::array();
    for (const ShareRecord& r : sheet->take()) {
      Json files = Json::array();
      for (const auto& f : r.request.files) files.push_back(f.string());
      Json targets = Json::array();
      for (const ShareTarget& t : r.targets) targets.push_back(t.package);
      Json asked = Json::array();
      for (const std::string& t : r.request.targets) asked.push_back(t);
      // "file" repeats the first entry of "files" for the common case of one file, and is null
      // when the request had none.
      list.push_back(Json{{"file", r.request.files.empty() ? Json(nullptr) : Json(r.request.files.front().string())},
                          {"files", files},
                          {"subject", r.request.subject},
                          {"text", r.request.text},
                          {"targets", targets},
                          {"asked", asked},
                          {"callback", r.has_callback}});
    }
    return Json{{"shares", list}};
  });
}

}  // namespace engine
