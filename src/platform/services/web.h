// The synchronous web request (it holds the frame until it answers or times out) and the file
// download by address (file:// and http://), both through libcurl, which is opened at the first
// request.
//
//   engine::WebResponse r = web.get("http://127.0.0.1:8080/probe", 3.0);
//   if (r.ok() && r.status == 200) ...
//   std::vector<unsigned char> bytes; std::string err = web.download("file:///tmp/a.png", bytes);
#pragma once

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
};

}  // namespace engine
