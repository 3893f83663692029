/*
 * Lets the drive steer the local ad network through one command, "ads", whose first argument picks
 * the action. The fill, fail-show and delay actions only write settings under the network's keys,
 * while finish and close act on the full-screen ad now showing. Wrong usage is reported by
 * throwing Drive::Error before anything is changed.
 */
#include "platform/drive/ad_commands.h"

#include "platform/drive/drive.h"
#include "platform/services/app_info.h"
#include "platform/services/local_ad_network.h"

namespace engine {
namespace {

constexpr const char* kUsage = "usage: ads fill on|off | delay SECONDS | fail-show on|off | finish | close | status";

bool on_off(const std::vector<std::string>& args) {
  // Exactly one value is accepted, so "ads fill" and "ads fill on off" both get the usage text,
  // with the action's own name in it.
  if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) {
    throw Drive::Error{"usage: ads " + args[0] + " on|off"};
  }
  return args[1] == "on";
}

Drive::Json status(const LocalAdNetwork& n) {
  using Json = Drive::Json;
  Json requests = Json::array();
  for (const auto& r : n.requests()) {
    Json extras = Json::object();
    for (const auto& [k, v] : r.extras) extras[k] = v;
    requests.push_back(Json{{"format", to_string(r.format)}, {"unit", r.unit}, {"extras", extras}});
  }
  return Json{{"banner", {{"state", to_string(n.state(AdFormat::Banner))}, {"shown", n.banner_on_screen()}}},
              {"interstitial", {{"state", to_string(n.state(AdFormat::Interstitial))}}},
              {"rewarded", {{"state", to_string(n.state(AdFormat::Rewarded))}}},
              {"rewardedInterstitial", {{"state", to_string(n.state(AdFormat::RewardedInterstitial))}}},
              {"requests", requests}};
}

}  // namespace

void add_ad_commands(Drive& drive, LocalAdNetwork* network, Settings* settings) {
  // The command keeps the drive by reference and the two pointers as they are, so all three have
  // to outlive its use. Null pointers are answered with an error on each call.
  drive.add_command("ads", [&drive, network, settings](const auto& args, std::string_view) {
    using Json = Drive::Json;
    if (args.empty()) throw Drive::Error{kUsage};
    if (!network || !settings) throw Drive::Error{"no ad network in this run"};
    const std::string& what = args[0];
    if (what == "fill") {
      const bool on = on_off(args);
      settings->set(LocalAdNetwork::kFillKey, on ? "on" : "off");
      return Json{{"fill", on}};
    }
    if (what == "fail-show") {
      const bool on = on_off(args);
      settings->set(LocalAdNetwork::kFailShowKey, on ? "on" : "off");
      return Json{{"failShow", on}};
    }
    if (what == "delay") {
      if (args.size() != 2) throw Drive::Error{"usage: ads delay SECONDS"};
      const double seconds = parse_number(args[1], "SECONDS");
      if (seconds < 0 || seconds > LocalAdNetwork::kMaxDelay) {
        throw Drive::Error{"SECONDS is from 0 to 600, not " + args[1]};
      }
      // Stores the text as typed, while the answer carries the parsed number.
      settings->set(LocalAdNetwork::kDelayKey, args[1]);
      return Json{{"delay", seconds}};
    }
    if (what == "finish" || what == "close") {
      if (args.size() != 1) throw Drive::Error{"usage: ads " + what};
      const AdObject* ad = network->showing();
      if (!ad) throw Drive::Error{"no full-screen ad is showing"};
      // Copied before the ad is finished or closed, since the answer needs the format afterwards
      // and `ad` may no longer be valid.
      const std::string format = to_string(ad->format());
      if (what == "finish") {
        network->finish_showing();
      } else {
        network->close_showing();
      }
      // Steps once before answering, so the reply comes after that step has run.
      drive.step(1);
      return Json{{what == "finish" ? "finished" : "closed", format}};
    }
    if (what == "status") {
      if (args.size() != 1) throw Drive::Error{"usage: ads status"};
      return status(*network);
    }
    throw Drive::Error{kUsage};
  });
}

}  // namespace engine
