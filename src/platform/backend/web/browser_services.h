// The platform services in a phone's browser, behind the interfaces the desktop uses: links and
// store pages open in a new tab, the browser's own share sheet where it has one (else the game's
// sheet, whose "Copy link" goes to the clipboard and "Save picture" becomes a download), the
// vibration call for haptics, no in-app review (the game then opens the store page), and web
// requests through fetch, answered between frames.
//
//   engine::web::BrowserServices browser(log);
//   browser.attach(links, haptics, local_sheet, review);
//   engine::DeviceShareSheet sheet(local_sheet, log, browser.system_share());
//   engine::web::FetchWebClient web;            // the engine's WebClient, answering at its pump
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/share_sheet.h"
#include "platform/services/web.h"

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

// The web client of the page: each request goes to the browser's fetch() (its timeout through an
// AbortController, its body capped), and the answer comes back between frames, reaching the
// caller at the next pump. Requests skip the service worker's copies, so that a connectivity
// probe asked offline finds no network.
class FetchWebClient final : public WebClient {
 public:
  FetchWebClient();
  ~FetchWebClient() override;

  // The page answers through these (exported to its script).
  unsigned char* reserve(uint64_t id, size_t size);
  void answered(uint64_t id, long status, int failure);

 protected:
  void begin(uint64_t id, const WebRequestOptions& options) override;
  void abandon(uint64_t id) override;

 private:
  std::map<uint64_t, std::vector<unsigned char>> bodies_;
  std::map<uint64_t, size_t> max_bytes_;
};

// An address relative to the page's own (the page's origin and folder), as fetch() resolves it.
std::string page_address(const std::string& relative);

}  // namespace web
}  // namespace engine
