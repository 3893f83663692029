#include "platform/services/local_ad_network.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/background.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/texture.h"
#include "platform/services/app_info.h"

namespace engine {

LocalAdNetwork::LocalAdNetwork(Log& log, Settings& settings, std::function<int64_t()> now)
    : AdNetwork(std::move(now)), log_(log), settings_(settings) {}

LocalAdNetwork::~LocalAdNetwork() = default;

bool LocalAdNetwork::flag(const char* key, bool fallback) const {
  if (!settings_.has(key)) return fallback;
  const std::string v = settings_.get(key);
  if (v == "on" || v == "1" || v == "true") return true;
  if (v == "off" || v == "0" || v == "false") return false;
  log_.error(std::string("ads: the setting ") + key + " is on or off, not \"" + v + "\"; taking " +
             (fallback ? "on" : "off"));
  return fallback;
}

bool LocalAdNetwork::fill() const { return flag(kFillKey, true); }
bool LocalAdNetwork::fail_show() const { return flag(kFailShowKey, false); }

double LocalAdNetwork::delay() const {
  if (!settings_.has(kDelayKey)) return kDefaultDelay;
  const std::string v = settings_.get(kDelayKey);
  double seconds = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), seconds);
  // The whole text must be a number, so "1.5" passes and "2s" does not. from_chars also accepts
  // "inf" and "nan", hence the finite check.
  if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(seconds) || seconds < 0 ||
      seconds > kMaxDelay) {
    log_.error(std::string("ads: the setting ") + kDelayKey + " is a number of seconds from 0 to 600, not \"" + v +
               "\"; taking 1");
    return kDefaultDelay;
  }
  return seconds;
}

void LocalAdNetwork::start_load(AdObject& ad, uint64_t serial, const AdRequest&) {
  // Everything that decides the outcome is taken here, on the frame-loop thread, so the order
  // of requests alone decides which game fills which ad.
  int creative = -1;
  std::string icon;
  if (!creatives().empty()) {
    creative = next_creative_;
    next_creative_ = (next_creative_ + 1) % static_cast<int>(creatives().size());
    icon = creatives()[static_cast<size_t>(creative)].icon_file;
  }
  outstanding_.push_back({ad.weak_from_this(), serial, now() + Time::to_nanos(delay()), creative,
                          Job{ad.unit(), fill(), std::move(icon)}, nullptr});
}

std::optional<AdError> LocalAdNetwork::start_show(AdObject&) {
  if (fail_show()) return AdError{"The ad could not be shown"};
  return std::nullopt;
}

LocalAdNetwork::Result LocalAdNetwork::work_on(const Job& job) {
  Result result;
  if (!is_unit_id(job.unit)) {
    result.error = AdError{"Invalid ad unit \"" + job.unit + "\": the form is wm-unit/APP/NAME"};
  } else if (!job.fill) {
    result.error = AdError{"No fill"};
  } else if (!job.icon_file.empty()) {
    // The creative's picture is decoded here, mipmaps too, so showing it costs the frame nothing.
    if (auto tex = Texture::load(job.icon_file, nullptr)) {
      tex->pixels();
      tex->mipmaps();
      result.icon = std::move(tex);
    }
  }
  return result;
}

void LocalAdNetwork::collect() {
  for (Outstanding& o : outstanding_) {
    if (!o.work) o.work = run_in_background<Result>([job = std::move(o.job)] { return work_on(job); });
  }
  const int64_t t = now();
  std::stable_sort(outstanding_.begin(), outstanding_.end(),
                   [](const Outstanding& a, const Outstanding& b) { return a.due < b.due; });
  size_t n = 0;
  while (n < outstanding_.size() && outstanding_[n].due <= t) ++n;
  for (size_t i = 0; i < n; ++i) {
    const Outstanding& o = outstanding_[i];
    // A load whose time has come lands now, so that the frame it lands in never depends on how
    // fast a worker was: what nobody has worked on yet is worked on here.
    Result result = std::move(o.work->get());
    std::shared_ptr<AdObject> ad = o.ad.lock();
    if (!ad) continue;
    if (result.error) {
      post_load_failed(*ad, o.serial, o.due, std::move(*result.error));
    } else {
      post_loaded(*ad, o.serial, o.due, o.creative, std::move(result.icon));
    }
  }
  outstanding_.erase(outstanding_.begin(), outstanding_.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace engine
