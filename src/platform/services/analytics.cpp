/*
 * Both kinds of event meet in record(), which appends one JSON line to the file and then adds the
 * event to the in-memory records that take() empties. The file is opened and closed again for each
 * event. After the first failed write the file is left alone, while the in-memory records go on.
 */
#include "platform/services/analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/datetime.h"
#include "platform/core/log.h"

namespace engine {

FileAnalytics::FileAnalytics(std::filesystem::path file, Log& log, const WallClock& clock)
    : file_(std::move(file)), log_(log), clock_(clock) {}

void FileAnalytics::initialize() {
  if (initialized_) return;
  initialized_ = true;
  log_.debug("analytics: initialized, writing to " + file_.string());
}

void FileAnalytics::design_event(std::string_view id) { record({"design", std::string(id), {}, {}, {}}); }

void FileAnalytics::ad_event(std::string_view action, std::string_view ad_type, std::string_view network,
                             std::string_view placement) {
  record({"ad", std::string(action), std::string(ad_type), std::string(network), std::string(placement)});
}

void FileAnalytics::record(AnalyticsEvent e) {
  if (!initialized_) {
    // Events sent before start-up are kept, as the service queues them, but said once.
    log_.debug("analytics: event before initialize: " + e.id);
  }
  nlohmann::ordered_json line{{"time", clock_.now().iso()}, {"kind", e.kind}, {"id", e.id}};
  if (e.kind == "ad") {
    line["adType"] = e.ad_type;
    line["network"] = e.ad_network;
    line["placement"] = e.placement;
  }
  // An empty path turns the file output off without an error.
  if (!file_.empty() && !write_failed_) {
    std::ofstream out(file_, std::ios::app);
    // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw. The -1
    // keeps the object on one line.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) {
      write_failed_ = true;
      log_.error("analytics: cannot write " + file_.string() + "; events are not saved from now on");
    }
  }
  events_.add(std::move(e));
}

}  // namespace engine
