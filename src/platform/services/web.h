// The synchronous web request (it holds the frame until it answers or times out) and the file
// download by address (file:// and http://), both through libcurl, which is opened at the first
// request.
//
//   engine::WebResponse r = web.get("http://127.0.0.1:8080/probe", 3.0);
//   if (r.ok() && r.status == 200) ...
//   std::vector<unsigned char> bytes; std::string err = web.download("file:///tmp/a.png", bytes);
//   std::shared_ptr<engine::Download> d = web.start_download("file:///tmp/a.png");
//   co_await engine::wait_until([p = d.get()] { return p->done(); });
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct WebResponse {
  long status = 0;      // HTTP status, 0 when no answer came
  std::string body;
  std::string error;    // empty when an answer came
  bool ok() const { return error.empty(); }
};

// A download running on a thread of its own; its result is read once done() is true. Letting
// go of it waits for the transfer to end (each is bounded by its timeout).
class Download {
 public:
  bool done() const { return done_.load(std::memory_order_acquire); }
  // Valid once done: the bytes, and an error text (empty on success).
  const std::vector<unsigned char>& bytes() const { return bytes_; }
  const std::string& error() const { return error_; }
  ~Download() {
    if (work_.valid()) work_.wait();
  }

 private:
  friend class WebClient;
  std::vector<unsigned char> bytes_;
  std::string error_;
  std::atomic<bool> done_{false};
  std::future<void> work_;
};

class WebClient {
 public:
  WebClient();
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  WebResponse get(std::string_view url, double timeout_seconds) const;
  // Fetches http:// or file:// into `out`; returns an error text, empty on success. Bodies are
  // capped so that a wrong address cannot fill the memory.
  std::string download(std::string_view url, std::vector<unsigned char>& out, double timeout_seconds = 10.0,
                       size_t max_bytes = 32u << 20) const;
  // The same, without holding the caller: the transfer runs on its own thread.
  std::shared_ptr<Download> start_download(std::string url, double timeout_seconds = 10.0) const;
};

}  // namespace engine
