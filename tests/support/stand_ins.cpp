/*
 * Appends analytics events and share requests to vectors as they arrive and hands them out on
 * demand. A share sheet stays open from share() until answer() closes it and runs the stored
 * callback. Taking analytics events empties their list, while taking share records only moves a
 * mark, so requests() keeps the whole history.
 */
#include "support/stand_ins.h"

#include <algorithm>

namespace engine {

void RecordingAnalytics::design_event(std::string_view id) {
  events.push_back({"design", std::string(id), {}, {}, {}});
}

std::vector<std::string> RecordingAnalytics::take_design_ids() {
  std::vector<std::string> ids;
  for (const auto& e : take()) {
    if (e.kind == "design") ids.push_back(e.id);
  }
  return ids;
}

void RecordingAnalytics::ad_event(std::string_view action, std::string_view type, std::string_view network,
                                  std::string_view placement) {
  events.push_back({"ad", std::string(action), std::string(type), std::string(network), std::string(placement)});
}

bool RecordingShareSheet::target_exists(std::string_view package) const {
  return std::find(installed.begin(), installed.end(), package) != installed.end();
}

void RecordingShareSheet::share(ShareRequest request, ShareCallback callback) {
  ShareRecord record;
  for (const std::string& p : installed) {
    // An empty target list admits every installed package; otherwise only those installed and
    // asked for, in the order of `installed`.
    if (request.targets.empty() ||
        std::find(request.targets.begin(), request.targets.end(), p) != request.targets.end()) {
      record.targets.push_back({p, p});
    }
  }
  record.request = std::move(request);
  record.has_callback = static_cast<bool>(callback);
  requests_.push_back(std::move(record));
  callback_ = std::move(callback);
  open_ = true;
}

bool RecordingShareSheet::answer(ShareResult result, const std::string& target) {
  if (!open_) return false;
  open_ = false;
  // The sheet is closed and its callback cleared before the call, so a callback may open another
  // sheet and keep it.
  ShareCallback cb = std::exchange(callback_, nullptr);
  if (cb) cb(result, target);
  return true;
}

std::vector<ShareRecord> RecordingShareSheet::take() {
  std::vector<ShareRecord> out(requests_.begin() + static_cast<std::ptrdiff_t>(taken_), requests_.end());
  taken_ = requests_.size();
  return out;
}

}  // namespace engine
