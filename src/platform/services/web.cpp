#include "platform/services/web.h"

#include <curl/curl.h>

#include "platform/core/shared_library.h"

namespace engine {
namespace {

// libcurl is opened the first time the game asks for something on the web, not at every start:
// it brings some thirty libraries with it (TLS, Kerberos, LDAP, SSH...) that cost the loader
// more than a dozen milliseconds before main().
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  std::string error;  // why the library is not there; empty when it is
};

const Curl& curl() {
  static const Curl api = [] {
    Curl c;
    SharedLibrary lib("libcurl.so.4");
    lib.take(c.global_init, "curl_global_init");
    lib.take(c.easy_init, "curl_easy_init");
    lib.take(c.easy_setopt, "curl_easy_setopt");
    lib.take(c.easy_perform, "curl_easy_perform");
    lib.take(c.easy_getinfo, "curl_easy_getinfo");
    lib.take(c.easy_strerror, "curl_easy_strerror");
    lib.take(c.easy_cleanup, "curl_easy_cleanup");
    if (!lib.error().empty()) {
      c.error = "web requests are not available here: " + lib.error();
    } else if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      c.error = "web requests are not available here: libcurl does not start";
    }
    return c;
  }();
  return api;
}

struct Sink {
  std::vector<unsigned char>* bytes = nullptr;
  std::string* text = nullptr;
  size_t max = 0;
  bool overflow = false;
};

size_t write_cb(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t len = size * n;
  const size_t have = sink->bytes ? sink->bytes->size() : sink->text->size();
  if (have + len > sink->max) {
    sink->overflow = true;
    return 0;  // ends the transfer
  }
  if (sink->bytes) sink->bytes->insert(sink->bytes->end(), data, data + len);
  if (sink->text) sink->text->append(data, len);
  return len;
}

bool allowed_scheme(std::string_view url, bool allow_file) {
  if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return true;
  return allow_file && url.rfind("file://", 0) == 0;
}

// One configured handle: no signals (the game has threads), a timeout, only the schemes we mean.
CURL* make_handle(const Curl& api, const std::string& url, double timeout, Sink& sink, bool allow_file) {
  CURL* c = api.easy_init();
  if (!c) return nullptr;
  // The calls below still pass through curl.h's option type checks, onto the loaded function.
  auto curl_easy_setopt = api.easy_setopt;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000));
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  const char* protocols = allow_file ? "http,https,file" : "http,https";
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_cb);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  return c;
}

}  // namespace

WebClient::WebClient() = default;
WebClient::~WebClient() = default;

WebResponse WebClient::get(std::string_view url, double timeout_seconds) const {
  WebResponse r;
  if (!allowed_scheme(url, false)) {
    r.error = "not a web address: " + std::string(url);
    return r;
  }
  const Curl& api = curl();
  if (!api.error.empty()) {
    r.error = api.error;
    return r;
  }
  Sink sink{nullptr, &r.body, 4u << 20};
  CURL* c = make_handle(api, std::string(url), timeout_seconds, sink, false);
  if (!c) {
    r.error = "cannot start a web request";
    return r;
  }
  CURLcode code = api.easy_perform(c);
  if (code == CURLE_OK) {
    api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  } else {
    r.error = sink.overflow ? "answer too large" : api.easy_strerror(code);
    r.body.clear();
  }
  api.easy_cleanup(c);
  return r;
}

std::string WebClient::download(std::string_view url, std::vector<unsigned char>& out, double timeout_seconds,
                                size_t max_bytes) const {
  out.clear();
  if (!allowed_scheme(url, true)) return "cannot download from " + std::string(url);
  const Curl& api = curl();
  if (!api.error.empty()) return api.error;
  Sink sink{&out, nullptr, max_bytes};
  CURL* c = make_handle(api, std::string(url), timeout_seconds, sink, true);
  if (!c) return "cannot start a download";
  CURLcode code = api.easy_perform(c);
  long status = 0;
  api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  api.easy_cleanup(c);
  if (code != CURLE_OK) {
    out.clear();
    return sink.overflow ? "file too large" : api.easy_strerror(code);
  }
  if (url.rfind("http", 0) == 0 && status != 200) {
    out.clear();
    return "the server answered " + std::to_string(status);
  }
  return {};
}

std::shared_ptr<Download> WebClient::start_download(std::string url, double timeout_seconds) const {
  auto d = std::make_shared<Download>();
  Download* raw = d.get();
  // The thread writes only into the download, which waits for it before it goes.
  // The client holds no state of its own, so the thread uses one of its own and may outlive this.
  d->work_ = std::async(std::launch::async, [raw, url = std::move(url), timeout_seconds] {
    raw->error_ = WebClient().download(url, raw->bytes_, timeout_seconds);
    raw->done_.store(true, std::memory_order_release);
  });
  return d;
}

}  // namespace engine
