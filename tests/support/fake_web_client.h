// A web client for tests that answers from a table instead of the network: every request is
// written down, and its answer arrives at the next pump, or later while the test holds the
// answers back (a slow server).
//
//   engine::FakeWebClient web;
//   world.add_event_pump(&web);
//   web.answer("http://probe.test/", {.status = 200, .body = "hi"});
//   web.hold(true);                         // requests wait...
//   web.hold(false);                        // ...and are answered at the next pump
//
// An address without an answer fails as a host that cannot be reached does.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/web.h"

namespace engine {

class FakeWebClient final : public WebClient {
 public:
  void answer(std::string url, WebResponse response) { answers_[std::move(url)] = std::move(response); }
  void hold(bool held) { held_ = held; }
  // Every http(s) address asked, in order.
  std::vector<std::string> asked;
  // Requests not answered yet (held ones included).
  size_t waiting() const { return waiting_.size(); }

 protected:
  void begin(uint64_t id, const WebRequestOptions& options) override {
    asked.push_back(options.url);
    waiting_.emplace_back(id, options.url);
  }
  void abandon(uint64_t id) override {
    std::erase_if(waiting_, [id](const auto& w) { return w.first == id; });
  }
  void poll() override {
    if (held_) return;
    while (!waiting_.empty()) {
      auto [id, url] = std::move(waiting_.front());
      waiting_.pop_front();
      auto it = answers_.find(url);
      WebResponse r;
      if (it != answers_.end()) {
        r = it->second;
      } else {
        r.error = "Could not resolve host";
      }
      finish(id, std::move(r));
    }
  }

 private:
  std::map<std::string, WebResponse> answers_;
  std::deque<std::pair<uint64_t, std::string>> waiting_;
  bool held_ = false;
};

}  // namespace engine
