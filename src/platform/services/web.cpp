/*
 * Runs web and file requests without blocking the frame loop on the network. fetch() registers a
 * request under an id in live_ and either reads a local file, refuses the address or hands it to
 * the transport's begin(). All three routes end in finish(), which queues the answer, and pump()
 * later moves it into the request and runs the callback. live_ decides who still gets an answer:
 * an id missing from it is dropped silently. The libcurl transport keeps one Transfer per id and
 * advances them all from poll(), which pump() calls first.
 */
#include "platform/services/web.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/shared_library.h"

namespace engine {
namespace {

// Every libcurl call the client makes, by its name without the "curl_" prefix.
// clang-format off
#define ENGINE_CURL_CALLS(X)                                                                  \
  X(global_init) X(easy_init) X(easy_setopt) X(easy_perform) X(easy_getinfo) X(easy_strerror) \
  X(easy_cleanup) X(multi_init) X(multi_add_handle) X(multi_remove_handle) X(multi_perform)   \
  X(multi_info_read) X(multi_cleanup)
// clang-format on

// libcurl is opened the first time the game asks for something on the web, not at every start:
// it brings some thirty libraries with it (TLS, Kerberos, LDAP, SSH...) that cost the loader
// more than a dozen milliseconds before main().
struct Curl {
// decltype takes each pointer's type from curl.h without using the function itself, so these
// fields need no linking against libcurl.
#define ENGINE_CURL_FIELD(name) decltype(&curl_##name) name = nullptr;
  ENGINE_CURL_CALLS(ENGINE_CURL_FIELD)
#undef ENGINE_CURL_FIELD
  std::string error;  // why the library is not there; empty when it is
};

const Curl& curl() {
  // Runs once, at the first call. A failure is kept as well, so later requests get the same error
  // text without another attempt to load.
  static const Curl api = [] {
    Curl c;
    SharedLibrary lib("libcurl.so.4");
#define ENGINE_CURL_TAKE(name) lib.take(c.name, "curl_" #name);
    ENGINE_CURL_CALLS(ENGINE_CURL_TAKE)
#undef ENGINE_CURL_TAKE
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
  std::string* text = nullptr;
  size_t max = 0;
  bool overflow = false;
};

// Returning anything but the length received makes libcurl fail the transfer. The limit is
// inclusive: with max 10 and 8 bytes held, a chunk of 2 is taken and a chunk of 3 sets overflow.
size_t write_cb(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t len = size * n;
  if (sink->text->size() + len > sink->max) {
    sink->overflow = true;
    return 0;  // ends the transfer
  }
  sink->text->append(data, len);
  return len;
}

bool web_scheme(std::string_view url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

constexpr std::string_view kFileScheme = "file://";

// The path of a file:// address: "file:///a/b%20c" is "/a/b c".
std::string file_path(std::string_view url) {
  std::string_view rest = url.substr(kFileScheme.size());
  // Removes 9 of the 10 characters matched, so the slash stays: "localhost/a" becomes "/a".
  if (rest.rfind("localhost/", 0) == 0) rest.remove_prefix(9);
  std::string out;
  for (size_t i = 0; i < rest.size(); ++i) {
    auto hex = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // Both digits must be present and valid, otherwise the percent sign is kept as it stands:
    // "%20" gives 2 * 16 + 0 = 32, a space, while "%2" at the end or "%zz" passes unchanged.
    if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2])));
      i += 2;
    } else {
      out.push_back(rest[i]);
    }
  }
  return out;
}

// A local file read as a web answer would carry it.
WebResponse read_file(std::string_view url, size_t max_bytes) {
  WebResponse r;
  const std::string path = file_path(url);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    r.error = "no such file: " + path;
    return r;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    r.error = "cannot read " + path;
    return r;
  }
  char buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
    if (r.body.size() + n > max_bytes) {
      r.error = "file too large: " + path;
      break;
    }
    r.body.append(buffer, n);
  }
  // fread returns 0 at the end of the file and on a failure alike; ferror tells them apart. An
  // earlier "too large" error is kept.
  if (r.error.empty() && std::ferror(f)) r.error = "cannot read " + path;
  std::fclose(f);
  if (!r.error.empty()) r.body.clear();
  return r;
}

}  // namespace

// ---- requests and their delivery ---------------------------------------------------------

WebRequest::~WebRequest() {
  // client_ is null once the answer was delivered or the client is gone, so only a request still
  // waiting is withdrawn.
  if (client_) client_->forget(id_);
}

WebClient::WebClient() = default;

WebClient::~WebClient() {
  // Handles may outlive the client; without this their destructors would call into a destroyed
  // object.
  for (auto& [id, weak] : live_) {
    if (auto r = weak.lock()) r->client_ = nullptr;
  }
}

std::shared_ptr<WebRequest> WebClient::fetch(WebRequestOptions options, WebRequest::Callback done) {
  const uint64_t id = ++next_id_;
  std::shared_ptr<WebRequest> request(new WebRequest(this, id, options.url, std::move(done)));
  // Must come before begin() and finish(), since finish() discards ids it does not find here. The
  // pointer is weak, so the caller's handle alone decides how long the request lives.
  live_[id] = request;
  const std::string_view url = options.url;
  if (web_scheme(url)) {
    begin(id, options);
  } else if (options.allow_file && url.rfind(kFileScheme, 0) == 0) {
    finish(id, read_file(url, options.max_bytes));
  } else {
    WebResponse r;
    r.error = (options.allow_file ? "cannot download from " : "not a web address: ") + options.url;
    finish(id, std::move(r));
  }
  return request;
}

std::shared_ptr<Download> WebClient::start_download(std::string url, double timeout_seconds) {
  auto d = std::make_shared<Download>();
  // Worked out before url is moved into the options below. File answers leave the status at 0, so
  // the check for 200 applies to http only.
  const bool http = web_scheme(url);
  // A shared pointer captured in the callback would form a cycle, download to request to callback
  // and back, that is never freed.
  Download* raw = d.get();
  // The download owns its request, so the callback cannot outlive it.
  d->request_ = fetch(
      {.url = std::move(url), .timeout_seconds = timeout_seconds, .max_bytes = size_t{32} << 20, .allow_file = true},
      [raw, http](const WebResponse& r) {
        if (!r.ok()) {
          raw->error_ = r.error;
        } else if (http && r.status != 200) {
          raw->error_ = "the server answered " + std::to_string(r.status);
        } else {
          raw->bytes_.assign(r.body.begin(), r.body.end());
        }
      });
  return d;
}

void WebClient::finish(uint64_t id, WebResponse response) {
  if (live_.count(id)) answered_.emplace_back(id, std::move(response));
}

void WebClient::forget(uint64_t id) {
  // An answer can be queued while its id is still live, so abandon() may be told of a transfer
  // that has already ended; the queued answer is removed next.
  if (live_.erase(id)) abandon(id);
  std::erase_if(answered_, [id](const auto& a) { return a.first == id; });
}

void WebClient::pump() {
  poll();
  // What came before this pump; answers that the callbacks cause wait for the next one.
  std::vector<std::pair<uint64_t, WebResponse>> answers;
  answers.swap(answered_);
  for (auto& [id, response] : answers) {
    auto it = live_.find(id);
    // An earlier callback in this batch may have let go of this request, which took its id out of
    // live_.
    if (it == live_.end()) continue;
    // Holds the request through its callback, even if the callback drops the caller's last handle.
    std::shared_ptr<WebRequest> request = it->second.lock();
    live_.erase(it);
    if (!request) continue;
    request->response_ = std::move(response);
    request->done_ = true;
    request->client_ = nullptr;
    if (request->callback_) {
      // Moved out so that whatever the callback captured is released right after it ran, not when
      // the handle goes.
      WebRequest::Callback callback = std::move(request->callback_);
      callback(request->response_);
    }
  }
}

// ---- libcurl -------------------------------------------------------------------------------

struct CurlWebClient::Transfer {
  uint64_t id = 0;
  CURL* handle = nullptr;
  std::string body;
  Sink sink;
};

struct CurlWebClient::Multi {
  CURLM* handle = nullptr;
};

CurlWebClient::CurlWebClient() : multi_(std::make_unique<Multi>()) {}

CurlWebClient::~CurlWebClient() {
  while (!transfers_.empty()) drop(transfers_.begin()->first);
  // The handle is null if no request reached libcurl, and then the library is not loaded just to
  // shut down. The transfers are dropped first because their handles must leave the multi handle
  // before it is cleaned up.
  if (multi_->handle) curl().multi_cleanup(multi_->handle);
}

void CurlWebClient::begin(uint64_t id, const WebRequestOptions& options) {
  const Curl& api = curl();
  WebResponse failed;
  if (!api.error.empty()) {
    failed.error = api.error;
    finish(id, std::move(failed));
    return;
  }
  if (!multi_->handle) multi_->handle = api.multi_init();
  CURL* c = multi_->handle ? api.easy_init() : nullptr;
  if (!c) {
    failed.error = "cannot start a web request";
    finish(id, std::move(failed));
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->handle = c;
  // The sink points into the Transfer, and libcurl is given the sink's address. Moving the
  // unique_ptr into the map later leaves the object where it is.
  t->sink = Sink{&t->body, options.max_bytes};
  // The calls below still pass through curl.h's option type checks, onto the loaded function.
  auto curl_easy_setopt = api.easy_setopt;
  const long timeout_ms = static_cast<long>(options.timeout_seconds * 1000);
  curl_easy_setopt(c, CURLOPT_URL, options.url.c_str());
  // No signals (a resolver timeout would raise one at whatever thread), a timeout, only the
  // schemes we mean.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_cb);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t->sink);
  // Lets poll() get from a finished easy handle back to its Transfer.
  curl_easy_setopt(c, CURLOPT_PRIVATE, static_cast<void*>(t.get()));
  if (api.multi_add_handle(multi_->handle, c) != CURLM_OK) {
    // The transfer is not in the map yet, so drop() would not find it and the handle is released
    // here.
    api.easy_cleanup(c);
    failed.error = "cannot start a web request";
    finish(id, std::move(failed));
    return;
  }
  transfers_[id] = std::move(t);
}

void CurlWebClient::drop(uint64_t id) {
  auto it = transfers_.find(id);
  // Ids without a transfer are normal here: file requests, refused addresses and transfers already
  // finished.
  if (it == transfers_.end()) return;
  const Curl& api = curl();
  api.multi_remove_handle(multi_->handle, it->second->handle);
  api.easy_cleanup(it->second->handle);
  transfers_.erase(it);
}

void CurlWebClient::abandon(uint64_t id) { drop(id); }

void CurlWebClient::poll() {
  // Also guards the calls below, as the multi handle may not exist before the first transfer.
  if (transfers_.empty()) return;
  const Curl& api = curl();
  int running = 0;
  api.multi_perform(multi_->handle, &running);
  int left = 0;
  while (CURLMsg* msg = api.multi_info_read(multi_->handle, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    void* user = nullptr;
    api.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &user);
    auto* t = static_cast<Transfer*>(user);
    const CURLcode code = msg->data.result;
    WebResponse r;
    if (code == CURLE_OK) {
      // An HTTP error such as 404 is still a completed transfer: it arrives with its status and
      // body and an empty error.
      api.easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &r.status);
      r.body = std::move(t->body);
    } else {
      r.error = t->sink.overflow ? "answer too large" : api.easy_strerror(code);
    }
    // Copied because drop() destroys the Transfer; the result code and body were taken out above
    // for the same reason.
    const uint64_t id = t->id;
    drop(id);
    finish(id, std::move(r));
  }
}

}  // namespace engine
