#include "platform/backend/web/browser_services.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "platform/core/log.h"
#include "platform/services/haptics.h"
#include "platform/services/links.h"
#include "platform/services/review.h"

// The page's side. Each call returns at once; what the browser answers later comes back
// through the exported functions below, between frames.

// clang-format off
EM_JS(int, engine_js_open, (const char* url), {
  // "noopener" keeps the new tab from reaching back into the game (and makes open() answer null).
  window.open(UTF8ToString(url), "_blank", "noopener");
  return 1;
});
// clang-format on

// Writes the address into `out` when it fits; answers its length in bytes.
// clang-format off
EM_JS(int, engine_js_page_address, (const char* relative, char* out, int size), {
  const address = new URL(UTF8ToString(relative), location.href).href;
  const length = lengthBytesUTF8(address);
  if (length < size) stringToUTF8(address, out, size);
  return length;
});

EM_JS(int, engine_js_vibrate, (int ms), {
  return typeof navigator !== "undefined" && navigator.vibrate && navigator.vibrate(ms) ? 1 : 0;
});

EM_JS(int, engine_js_copy, (const char* text), {
  const t = UTF8ToString(text);
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(t).catch(function(e) { console.warn("share: the clipboard refused the link: " + e); });
    return 1;
  }
  // Pages served without a secure context (a phone on the local network over http) have no
  // clipboard API: the old way through a selected text field still works there.
  const area = document.createElement("textarea");
  area.value = t;
  area.setAttribute("readonly", "");
  area.style.position = "fixed";
  area.style.opacity = "0";
  document.body.appendChild(area);
  area.select();
  let copied = false;
  try {
    copied = document.execCommand("copy");
  } catch (e) {
  }
  area.remove();
  return copied ? 1 : 0;
});

EM_JS(int, engine_js_download, (const char* name, const unsigned char* bytes, int size), {
  try {
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type : "image/png"});
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = UTF8ToString(name);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
    return 1;
  } catch (e) {
    console.warn("share: the picture could not be handed over: " + e);
    return 0;
  }
});

EM_JS(int, engine_js_share, (int id, const char* subject, const char* text, const char* name, const unsigned char* bytes,
                             int size), {
  if (typeof navigator === "undefined" || !navigator.share) return 0;
  const data = {title : UTF8ToString(subject), text : UTF8ToString(text)};
  if (size > 0) {
    // A browser that cannot share files has no sheet for a picture: the game's own takes it.
    if (typeof File === "undefined" || !navigator.canShare) return 0;
    data.files = [new File([HEAPU8.slice(bytes, bytes + size)], UTF8ToString(name), {type : "image/png"})];
  }
  if (navigator.canShare && !navigator.canShare(data)) return 0;
  // 1 shared, 2 cancelled by the player, 0 the browser did not say.
  navigator.share(data).then(function() { Module["_engine_share_answer"](id, 1); },
                             function(e) { Module["_engine_share_answer"](id, e && e.name === "AbortError" ? 2 : 0); });
  return 1;
});

EM_JS(void, engine_js_fetch, (double id, const char* url, double timeout_seconds, double max_bytes), {
  const address = UTF8ToString(url);
  const abort = typeof AbortController !== "undefined" ? new AbortController() : null;
  let timedOut = false;
  const timer = setTimeout(function() {
    timedOut = true;
    if (abort) abort.abort();
  }, timeout_seconds * 1000);
  // 0 an answer, 1 no answer (the network), 2 timed out, 3 too large.
  const answer = function(status, bytes, failure) {
    clearTimeout(timer);
    const n = bytes ? bytes.length : 0;
    if (n > 0) {
      const at = Module["_engine_fetch_reserve"](id, n);
      if (at) HEAPU8.set(bytes, at);
    }
    Module["_engine_fetch_done"](id, status, failure);
  };
  // "no-store": past the HTTP cache and the service worker's copies, to the network itself.
  fetch(address, {cache : "no-store", signal : abort ? abort.signal : undefined})
      .then(function(response) {
        return response.arrayBuffer().then(function(buffer) {
          if (buffer.byteLength > max_bytes) return answer(response.status, null, 3);
          answer(response.status, new Uint8Array(buffer), 0);
        });
      })
      .catch(function(e) { answer(0, null, timedOut ? 2 : 1); });
});
// clang-format on

namespace engine::web {
namespace {

struct PendingShare {
  DeviceShareSheet::Done done;
};
std::map<int, PendingShare>& pending_shares() {
  static std::map<int, PendingShare> shares;
  return shares;
}
// The page's one web client, which its answers go to.
FetchWebClient*& current_client() {
  static FetchWebClient* client = nullptr;
  return client;
}
int next_id() {
  static int id = 0;
  return ++id;
}

bool read_file(const std::filesystem::path& file, std::vector<unsigned char>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

void BrowserServices::attach(Links& links, Haptics& haptics, LocalShareSheet& sheet, ReviewFlow& review) {
  links.set_opener([](const std::string& url) { return engine_js_open(url.c_str()) != 0; });
  haptics.set_vibrate([](int ms) { return engine_js_vibrate(ms) != 0; });
  sheet.set_clipboard([](const std::string& text) { return engine_js_copy(text.c_str()) != 0; });
  sheet.set_picture_saver([](const std::filesystem::path& file) -> std::string {
    std::vector<unsigned char> bytes;
    if (!read_file(file, bytes)) return "cannot read the picture " + file.string();
    const std::string name = file.filename().string();
    if (!engine_js_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
      return "the browser did not take the picture " + name;
    }
    return {};
  });
  // A browser has no store review flow: the game sends the player to the store page.
  review.set_available(false);
}

DeviceShareSheet::SystemShare BrowserServices::system_share() {
  return [&log = log_](const ShareRequest& request, DeviceShareSheet::Done done) {
    std::vector<unsigned char> picture;
    std::string name;
    if (!request.files.empty()) {
      // The browser's sheet takes the first picture; without it the game's sheet takes all.
      if (!read_file(request.files.front(), picture)) {
        log.error("share: cannot read " + request.files.front().string());
        return false;
      }
      name = request.files.front().filename().string();
    }
    const int id = next_id();
    if (!engine_js_share(id, request.subject.c_str(), request.text.c_str(), name.c_str(), picture.data(),
                         static_cast<int>(picture.size()))) {
      return false;
    }
    pending_shares()[id] = {std::move(done)};
    return true;
  };
}

FetchWebClient::FetchWebClient() { current_client() = this; }

FetchWebClient::~FetchWebClient() {
  if (current_client() == this) current_client() = nullptr;
}

void FetchWebClient::begin(uint64_t id, const WebRequestOptions& options) {
  max_bytes_[id] = options.max_bytes;
  engine_js_fetch(static_cast<double>(id), options.url.c_str(), options.timeout_seconds,
                  static_cast<double>(options.max_bytes));
}

void FetchWebClient::abandon(uint64_t id) {
  // The browser still finishes the transfer; its answer then finds nobody.
  max_bytes_.erase(id);
  bodies_.erase(id);
}

unsigned char* FetchWebClient::reserve(uint64_t id, size_t size) {
  auto limit = max_bytes_.find(id);
  if (limit == max_bytes_.end() || size == 0 || size > limit->second) return nullptr;
  std::vector<unsigned char>& body = bodies_[id];
  body.resize(size);
  return body.data();
}

void FetchWebClient::answered(uint64_t id, long status, int failure) {
  if (max_bytes_.erase(id) == 0) return;
  WebResponse r;
  if (auto b = bodies_.find(id); b != bodies_.end()) {
    r.body.assign(b->second.begin(), b->second.end());
    bodies_.erase(b);
  }
  switch (failure) {
    case 0: r.status = status; break;
    case 2: r.error = "timed out"; break;
    case 3:
      r.error = "the answer is larger than allowed";
      r.body.clear();
      break;
    default: r.error = "no answer (no network, or an address the page may not reach)"; break;
  }
  finish(id, std::move(r));
}

std::string page_address(const std::string& relative) {
  std::string out(256, '\0');
  int length = engine_js_page_address(relative.c_str(), out.data(), static_cast<int>(out.size()));
  if (length >= static_cast<int>(out.size())) {
    out.assign(static_cast<size_t>(length) + 1, '\0');
    length = engine_js_page_address(relative.c_str(), out.data(), static_cast<int>(out.size()));
  }
  out.resize(static_cast<size_t>(length));
  return out;
}

}  // namespace engine::web

// The page's answers.
extern "C" {

EMSCRIPTEN_KEEPALIVE void engine_share_answer(int id, int result) {
  auto& shares = engine::web::pending_shares();
  auto it = shares.find(id);
  if (it == shares.end()) return;
  engine::DeviceShareSheet::Done done = std::move(it->second.done);
  shares.erase(it);
  done(result == 1   ? engine::ShareResult::Shared
       : result == 2 ? engine::ShareResult::NotShared
                     : engine::ShareResult::Undetermined);
}

// Room for a fetched body, filled by the page right after; null when nobody waits any more.
EMSCRIPTEN_KEEPALIVE unsigned char* engine_fetch_reserve(double id, int size) {
  engine::web::FetchWebClient* client = engine::web::current_client();
  if (!client || size <= 0) return nullptr;
  return client->reserve(static_cast<uint64_t>(id), static_cast<size_t>(size));
}

EMSCRIPTEN_KEEPALIVE void engine_fetch_done(double id, int status, int failure) {
  if (engine::web::FetchWebClient* client = engine::web::current_client()) {
    client->answered(static_cast<uint64_t>(id), status, failure);
  }
}
}
