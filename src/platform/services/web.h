// Web requests as frame-loop work: a request is started, its transfer goes on while frames run,
// and its answer (status and body, or an error) reaches the caller on the frame-loop thread at
// the world's service-event step, for the client is an event pump. Nothing waits for the
// network. The desktop's client drives libcurl a step at each pump (CurlWebClient); a browser's
// hands each request to fetch() and gives the answer back when it comes. file:// addresses
// (the saved pictures) are read from the local file system by the client itself.
//
//   world.add_event_pump(&web);
//   std::shared_ptr<engine::WebRequest> r = web.fetch({.url = "http://127.0.0.1:8080/probe", .timeout_seconds = 3},
//                                                     [](const engine::WebResponse& a) { use(a.status, a.body); });
//   co_await engine::wait_until([p = r.get()] { return p->done(); });   // or wait in a routine
//   std::shared_ptr<engine::Download> d = web.start_download("file:///tmp/a.png");
//
// Keep the handle as long as the answer is wanted: letting go of it abandons the request, and
// its callback never runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"

namespace engine {

struct WebResponse {
  long status = 0;    // HTTP status, 0 when no answer came
  std::string body;   // the bytes as they came
  std::string error;  // empty when an answer came
  bool ok() const { return error.empty(); }
};

struct WebRequestOptions {
  std::string url;
  // The whole request, connecting included, gives up after this long.
  double timeout_seconds = 10.0;
  // A longer body ends the request with an error: a wrong address cannot fill the memory.
  size_t max_bytes = size_t{4} << 20;
  // Whether file:// addresses are allowed besides http:// and https://.
  bool allow_file = false;
};

class WebClient;

// One request under way; its answer is read once done() is true.
class WebRequest {
 public:
  using Callback = std::function<void(const WebResponse&)>;
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  bool done() const { return done_; }
  const WebResponse& response() const { return response_; }
  const std::string& url() const { return url_; }

 private:
  friend class WebClient;
  WebRequest(WebClient* client, uint64_t id, std::string url, Callback done)
      : client_(client), id_(id), url_(std::move(url)), callback_(std::move(done)) {}
  WebClient* client_;
  uint64_t id_;
  std::string url_;
  Callback callback_;
  WebResponse response_;
  bool done_ = false;
};

// A file fetched by address (http:// with status 200, or file://), read once done() is true.
class Download {
 public:
  bool done() const { return request_ && request_->done(); }
  // Valid once done: the bytes, and an error text (empty on success).
  const std::vector<unsigned char>& bytes() const { return bytes_; }
  const std::string& error() const { return error_; }

 private:
  friend class WebClient;
  std::shared_ptr<WebRequest> request_;
  std::vector<unsigned char> bytes_;
  std::string error_;
};

class WebClient : public EventPump {
 public:
  WebClient();
  ~WebClient() override;
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // Starts a request. Its answer comes at a later pump(), never inside fetch(): an address of
  // a scheme not allowed answers with an error then.
  std::shared_ptr<WebRequest> fetch(WebRequestOptions options, WebRequest::Callback done = {});
  // A file by address, bodies up to 32 MB; an http answer other than 200 is an error.
  std::shared_ptr<Download> start_download(std::string url, double timeout_seconds = 10.0);

  // Advances the transfers, then delivers the answers that came, in the order they came.
  void pump() override;
  // Requests started and not yet answered or abandoned.
  size_t in_flight() const { return live_.size(); }

 protected:
  // The transport, for http:// and https:// only. begin() starts request `id`; its answer is
  // handed to finish(id, ...) on the frame-loop thread at any later moment (from poll(), from a
  // browser's callback between frames, or from inside begin() itself): it is delivered at the
  // next pump(). abandon() tells that nobody wants the answer any more. A client that goes
  // abandons what it still carries in its own destructor.
  virtual void begin(uint64_t id, const WebRequestOptions& options) = 0;
  virtual void abandon(uint64_t id) { (void)id; }
  // At the start of each pump(): the transport's share of the frame.
  virtual void poll() {}
  void finish(uint64_t id, WebResponse response);

 private:
  friend class WebRequest;
  void forget(uint64_t id);

  uint64_t next_id_ = 0;
  std::map<uint64_t, std::weak_ptr<WebRequest>> live_;
  std::vector<std::pair<uint64_t, WebResponse>> answered_;
};

// The desktop's client: libcurl's multi interface, stepped at each pump, so that no thread is
// needed. libcurl is opened at the first request.
class CurlWebClient final : public WebClient {
 public:
  CurlWebClient();
  ~CurlWebClient() override;

 protected:
  void begin(uint64_t id, const WebRequestOptions& options) override;
  void abandon(uint64_t id) override;
  void poll() override;

 private:
  struct Transfer;
  struct Multi;
  void drop(uint64_t id);
  std::unique_ptr<Multi> multi_;
  std::map<uint64_t, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
