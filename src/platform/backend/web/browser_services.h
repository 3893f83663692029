// The platform services in a phone's browser, behind the interfaces the desktop uses: links and
// store pages open in a new tab, the browser's own share sheet where it has one (else the game's
// sheet, whose "Copy link" goes to the clipboard and "Save picture" becomes a download), the
// vibration call for haptics, no in-app review (the game then opens the store page), and web
// requests through fetch, answered between frames.
//
//   engine::web::BrowserServices browser(log);
//   browser.attach(links, haptics, local_sheet, review);
//   engine::DeviceShareSheet sheet(local_sheet, log, browser.system_share());
//   std::shared_ptr<engine::web::Fetch> f = engine::web::Fetch::start("probe.txt", 3.0);
//   co_await engine::wait_until([p = f.get()] { return p->done(); });
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/share_sheet.h"

namespace engine {

class Haptics;
class Links;
class Log;
class ReviewFlow;

namespace web {

class BrowserServices {
 public:
  explicit BrowserServices(Log& log) : log_(log) {}

  // Gives each service its browser side.
  void attach(Links& links, Haptics& haptics, LocalShareSheet& sheet, ReviewFlow& review);
  // The browser's share sheet for DeviceShareSheet: false where the browser has none, or none
  // that takes this request's picture.
  DeviceShareSheet::SystemShare system_share();

 private:
  Log& log_;
};

// One web request through the browser's fetch. It runs while the frame loop goes on; its
// result is read once done() is true. Letting go of it early drops the answer (the browser
// still finishes the transfer).
class Fetch {
 public:
  // Bodies are capped so that a wrong address cannot fill the memory.
  static std::shared_ptr<Fetch> start(const std::string& url, double timeout_seconds, size_t max_bytes = 32u << 20);

  bool done() const { return done_; }
  // Valid once done: the HTTP status (0 when no answer came), the body, and an error text
  // (empty when an answer came).
  long status() const { return status_; }
  const std::vector<unsigned char>& body() const { return body_; }
  const std::string& error() const { return error_; }

  // Called by the page when the transfer ends.
  void finish(long status, std::vector<unsigned char> body, std::string error);

 private:
  bool done_ = false;
  long status_ = 0;
  std::vector<unsigned char> body_;
  std::string error_;
};

}  // namespace web
}  // namespace engine
