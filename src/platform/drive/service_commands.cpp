/*
 * Registers drive commands through which a script observes and steers the platform services.
 * analytics, haptics and opened list what their service returns from take(), while apps, review
 * and config pass values into the device profile, the review flow and the settings. Every command
 * is registered even if its service is null; the handler checks the arguments first and the
 * service next, so that case ends in an error answer.
 */
#include "platform/drive/service_commands.h"

#include "platform/drive/drive.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"
#include "platform/services/haptics.h"
#include "platform/services/links.h"
#include "platform/services/review.h"

namespace engine {

// Handlers capture copies of the members and not a reference to s, so s may go away after this
// call. The services they point to must still exist when a command runs.
void add_service_commands(Drive& drive, const ServiceSet& s) {
  using Json = Drive::Json;
  using Error = Drive::Error;

  drive.add_command("analytics", [a = s.analytics](const auto& args, std::string_view) {
    if (!args.empty()) throw Error{"usage: analytics"};
    if (!a) throw Error{"no analytics in this run"};
    Json events = Json::array();
    for (const auto& e : a->take()) {
      Json j{{"kind", e.kind}, {"id", e.id}};
      // The three ad fields appear only on events of kind "ad", so a reader must check "kind"
      // before using them.
      if (e.kind == "ad") {
        j["adType"] = e.ad_type;
        j["network"] = e.ad_network;
        j["placement"] = e.placement;
      }
      events.push_back(j);
    }
    return Json{{"events", events}};
  });

  drive.add_command("haptics", [h = s.haptics](const auto& args, std::string_view) {
    if (!args.empty()) throw Error{"usage: haptics"};
    if (!h) throw Error{"no haptics in this run"};
    Json pulses = Json::array();
    for (const auto& p : h->take()) {
      pulses.push_back(Json{{"kind", p.kind},
                            {"vibrateFallback", p.vibrate_fallback},
                            {"controllerRumble", p.controller_rumble},
                            {"rumbled", p.rumbled},
                            {"vibrated", p.vibrated}});
    }
    return Json{{"pulses", pulses}};
  });

  drive.add_command("opened", [l = s.links](const auto& args, std::string_view) {
    if (!args.empty()) throw Error{"usage: opened"};
    if (!l) throw Error{"no links in this run"};
    Json urls = Json::array();
    for (auto& u : l->take()) urls.push_back(u);
    return Json{{"urls", urls}};
  });

  // "apps set" without a package is valid and passes on an empty list.
  drive.add_command("apps", [d = s.device](const auto& args, std::string_view) {
    if (args.empty() || args[0] != "set") throw Error{"usage: apps set PKG..."};
    if (!d) throw Error{"no device profile in this run"};
    std::vector<std::string> pkgs(args.begin() + 1, args.end());
    d->set_installed(pkgs);
    Json list = Json::array();
    for (auto& p : pkgs) list.push_back(p);
    return Json{{"installed", list}};
  });

  drive.add_command("review", [r = s.review](const auto& args, std::string_view) {
    if (args.size() != 2 || args[0] != "reply") throw Error{"usage: review reply ok|fail-request|fail-launch"};
    if (!r) throw Error{"no review flow in this run"};
    // An unknown word throws before set_next_outcome is called, so a typo leaves the outcome
    // chosen earlier in place.
    if (args[1] == "ok") {
      r->set_next_outcome(ReviewOutcome::Ok);
    } else if (args[1] == "fail-request") {
      r->set_next_outcome(ReviewOutcome::FailRequest);
    } else if (args[1] == "fail-launch") {
      r->set_next_outcome(ReviewOutcome::FailLaunch);
    } else {
      throw Error{"the reply is ok, fail-request or fail-launch, not \"" + args[1] + "\""};
    }
    return Json{{"next", args[1]}};
  });

  drive.add_command("config", [st = s.settings](const auto& args, std::string_view rest) {
    // Three words are required, so a key cannot be given an empty value here.
    if (args.size() < 3 || args[0] != "set") throw Error{"usage: config set KEY VALUE"};
    if (!st) throw Error{"no settings in this run"};
    // The value is the rest of the line, spaces included.
    std::string_view value = rest;
    // Drops "set" and KEY, each with the blanks before it: "set a  x y" becomes " a  x y", then "
    // x y", and the strip after the loop leaves "x y".
    for (int skip = 0; skip < 2; ++skip) {
      // A failed search gives npos; min turns that into the full length, because remove_prefix
      // past the end is undefined.
      value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
      value.remove_prefix(std::min(value.find_first_of(" \t"), value.size()));
    }
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    st->set(args[1], std::string(value));
    return Json{{"key", args[1]}, {"value", std::string(value)}};
  });
}

}  // namespace engine
