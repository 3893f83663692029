/*
 * Joins product name, version and event text, then sends the result to analytics; the text must
 * bring its own leading colon.
 */
#include "state/DesignEvent.h"

#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/services/app_info.h"

std::string DesignEventId(const engine::AppInfo& app, std::string_view what) {
  std::string id = app.product_name + ":" + app.version;
  id += what;
  return id;
}

void SendDesignEvent(engine::World& world, std::string_view what) {
  world.service<engine::Analytics>()->design_event(DesignEventId(*world.service<engine::AppInfo>(), what));
}
