/*
 * Opens share sheets and queues their results, so that callbacks run from pump() and not inside
 * share() or reply(). The local sheet builds its targets from the device's installed applications,
 * holds one open sheet, and does the copying or saving itself when reply() picks such a target.
 * The device sheet offers requests without named targets to the system's share function and passes
 * the others, and those the system declines, to the local sheet. Its pump() delivers only its own
 * answers; those of the local sheet need that sheet's pump().
 */
#include "platform/services/share_sheet.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/services/links.h"

namespace engine {
namespace {

// Labels repeat across packages, so only the package identifies an application.
struct KnownApp {
  std::string_view package;
  std::string_view label;
};

// Applications that take shares, with the names a sheet shows. Anything else the device
// reports (stores, games) takes none.
constexpr std::array kShareApps{
    KnownApp{"com.facebook.katana", "Facebook"},
    KnownApp{"com.facebook.orca", "Messenger"},
    KnownApp{"com.facebook.android", "Facebook"},
    KnownApp{"com.example.facebook", "Facebook"},
    KnownApp{"com.facebook.lite", "Facebook Lite"},
    KnownApp{"com.whatsapp", "WhatsApp"},
    KnownApp{"com.instagram.android", "Instagram"},
    KnownApp{"org.telegram.messenger", "Telegram"},
    KnownApp{"com.twitter.android", "X"},
    KnownApp{"com.snapchat.android", "Snapchat"},
    KnownApp{"com.discord", "Discord"},
    KnownApp{"com.google.android.gm", "Gmail"},
    KnownApp{"com.google.android.apps.messaging", "Messages"},
    KnownApp{"com.android.mms", "Messages"},
    KnownApp{"org.thoughtcrime.securesms", "Signal"},
    KnownApp{"com.android.bluetooth", "Bluetooth"},
};

// A file name not yet taken in `dir`: "name.png", then "name (2).png", ...
std::filesystem::path free_name(const std::filesystem::path& dir, const std::filesystem::path& name) {
  std::error_code ec;
  std::filesystem::path candidate = dir / name;
  // With an error code, exists() answers false on failure instead of throwing, which also ends the
  // loop. With pic.png and pic (2).png taken, the result is pic (3).png.
  for (int n = 2; std::filesystem::exists(candidate, ec); ++n) {
    candidate = dir / (name.stem().string() + " (" + std::to_string(n) + ")" + name.extension().string());
  }
  return candidate;
}

// The first web or store address in a text, or the whole text when there is none.
std::string link_in(const std::string& text) {
  // The order of the schemes decides before the position in the text: an https address wins over
  // an http one that stands earlier.
  for (std::string_view scheme : {"https://", "http://", "market://", "amzn://"}) {
    const size_t at = text.find(scheme);
    if (at == std::string::npos) continue;
    // Only white space ends the address, so punctuation directly after it stays part of it.
    const size_t end = text.find_first_of(" \t\r\n", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  return text;
}

// One line of ~/.config/user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures".
std::optional<std::filesystem::path> user_dirs_pictures(const std::filesystem::path& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path file =
      (config && *config ? std::filesystem::path(config) : home / ".config") / "user-dirs.dirs";
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The prefix test comes first, so back() is never called on an empty line.
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // For $HOME/Pictures, substr(5) leaves /Pictures. relative_path() drops the leading slash;
    // joined with it, the absolute path would replace home.
    if (value.rfind("$HOME", 0) == 0) return home / std::filesystem::path(value.substr(5)).relative_path();
    if (!value.empty() && value.front() == '/') return std::filesystem::path(value);
  }
  return std::nullopt;
}

}  // namespace

std::string_view share_result_name(ShareResult result) {
  switch (result) {
    case ShareResult::Shared: return "shared";
    case ShareResult::NotShared: return "not shared";
    case ShareResult::Undetermined: break;
  }
  return "undetermined";
}

// An empty answer also means that the package takes no shares: target_exists() and targets_for()
// use it as that test.
std::optional<std::string> share_app_label(std::string_view package) {
  for (const KnownApp& app : kShareApps) {
    if (app.package == package) return std::string(app.label);
  }
  return std::nullopt;
}

LocalShareSheet::LocalShareSheet(const DeviceProfile& device, Log& log, std::filesystem::path pictures_dir)
    : device_(device), log_(log), pictures_dir_(std::move(pictures_dir)) {}

std::filesystem::path LocalShareSheet::default_pictures_dir() {
  // The variable counts only as an absolute path; an empty or relative value falls through to
  // user-dirs.dirs, and then to Pictures under home.
  if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir == '/') return dir;
  const char* home_env = std::getenv("HOME");
  const std::filesystem::path home = home_env && *home_env ? home_env : "/tmp";
  if (auto dir = user_dirs_pictures(home)) return *dir;
  return home / "Pictures";
}

bool LocalShareSheet::target_exists(std::string_view package) const {
  // The device may hide its list (the installed-app check fails): then nothing can be targeted.
  return device_.readable() && device_.is_installed(package) && share_app_label(package).has_value();
}

// The order of the result matters: reply() without a target takes the first entry, so an installed
// application comes before the desktop's own targets.
std::vector<ShareTarget> LocalShareSheet::targets_for(const ShareRequest& request) const {
  std::vector<ShareTarget> out;
  auto wanted = [&](std::string_view package) {
    return request.targets.empty() ||
           std::find(request.targets.begin(), request.targets.end(), package) != request.targets.end();
  };
  if (device_.readable()) {
    for (const std::string& package : device_.installed()) {
      auto label = share_app_label(package);
      // A package that the device lists twice appears once in the sheet.
      const bool listed =
          std::any_of(out.begin(), out.end(), [&](const ShareTarget& t) { return t.package == package; });
      if (label && !listed && wanted(package)) out.push_back({package, *label});
    }
  }
  // The desktop's own come last and only for a sheet that is not aimed at an application.
  if (request.targets.empty()) {
    if (!request.text.empty()) out.push_back({std::string(kCopyLinkTarget), "Copy link"});
    if (!request.files.empty()) out.push_back({std::string(kSavePictureTarget), "Save picture"});
  }
  return out;
}

void LocalShareSheet::share(ShareRequest request, ShareCallback callback) {
  if (open_) {
    // A phone shows one sheet at a time: the one still open ends without an answer.
    log_.debug("share: a new sheet replaces the open one");
    // The old callback must be queued before open_callback_ is overwritten below, or its caller
    // would never get an answer.
    pending_.push_back({std::move(open_callback_), ShareResult::Undetermined, {}});
  }
  ShareRecord record;
  // The targets are worked out while the request is still whole; the next line moves it away.
  record.targets = targets_for(request);
  record.request = std::move(request);
  record.has_callback = static_cast<bool>(callback);
  log_.debug("share: sheet opened with " + std::to_string(record.targets.size()) + " targets");
  // The history gets a copy, since the open record is dropped on reply while take() may ask for it
  // later.
  opened_.push_back(record);
  open_ = std::move(record);
  open_callback_ = std::move(callback);
  ++serial_;
}

// Answers an empty text on success and otherwise the reason. After an error the sheet stays open
// with its callback, so another reply can follow.
std::string LocalShareSheet::reply(ShareResult result, std::string target) {
  if (!open_) return "no share sheet is open";
  const auto& targets = open_->targets;
  if (result == ShareResult::Shared) {
    if (target.empty()) {
      if (targets.empty()) return "the sheet has no target to share to";
      target = targets.front().package;
    }
    if (std::none_of(targets.begin(), targets.end(), [&](const ShareTarget& t) { return t.package == target; })) {
      return "\"" + target + "\" is not a target of the open sheet";
    }
    std::string err;
    // The work is done before the result is queued, so a failed save or copy is not reported to
    // the callback as shared.
    if (target == kSavePictureTarget) err = save_pictures(open_->request);
    if (target == kCopyLinkTarget) err = copy_link(open_->request);
    if (!err.empty()) {
      log_.error("share: " + err);
      return err;
    }
  }
  log_.debug("share: " + std::string(share_result_name(result)) + (target.empty() ? "" : " to " + target));
  pending_.push_back({std::move(open_callback_), result, std::move(target)});
  open_.reset();
  // A moved-from std::function has an unspecified state, so it is cleared explicitly.
  open_callback_ = nullptr;
  return {};
}

// Stops at the first failure; pictures handled before it stay saved. last_saved_ holds a bare file
// name when a saver is set, and the full path when the file is copied here.
std::string LocalShareSheet::save_pictures(const ShareRequest& request) {
  if (picture_saver_) {
    for (const auto& file : request.files) {
      if (std::string err = picture_saver_(file); !err.empty()) return err;
      last_saved_ = file.filename();
      log_.debug("share: picture handed over as " + file.filename().string());
    }
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(pictures_dir_, ec);
  if (ec) return "cannot make the pictures folder " + pictures_dir_.string() + ": " + ec.message();
  for (const auto& file : request.files) {
    // A name already taken gets a number: a player's own picture is never overwritten.
    const std::filesystem::path to = free_name(pictures_dir_, file.filename());
    // With copy_options::none an existing destination is an error, so a file that appears after
    // free_name() chose the name is not overwritten.
    std::filesystem::copy_file(file, to, std::filesystem::copy_options::none, ec);
    if (ec) return "cannot save " + file.string() + " to " + to.string() + ": " + ec.message();
    last_saved_ = to;
    log_.debug("share: picture saved to " + to.string());
  }
  return {};
}

std::string LocalShareSheet::copy_link(const ShareRequest& request) {
  // The link is remembered even if the clipboard refuses it; with no clipboard set, that alone
  // counts as success.
  last_copied_ = link_in(request.text);
  if (clipboard_ && !clipboard_(last_copied_)) return "the clipboard does not take the link";
  return {};
}

void LocalShareSheet::pump() {
  // Callbacks may open another sheet; those answers wait for the next frame.
  std::deque<Pending> ready;
  // Looping over pending_ itself would break as soon as a callback added to it.
  ready.swap(pending_);
  for (Pending& p : ready) {
    if (p.callback) p.callback(p.result, p.target);
  }
}

std::vector<ShareRecord> LocalShareSheet::take() {
  // opened_ keeps its entries and taken_ marks how many were handed out: with three opened and one
  // taken, this returns the last two and sets taken_ to 3.
  std::vector<ShareRecord> out(opened_.begin() + static_cast<std::ptrdiff_t>(taken_), opened_.end());
  taken_ = opened_.size();
  return out;
}

// Shared with the functions handed to the system, which may answer after the sheet is gone. They
// keep this state in existence, and alive tells them to drop the answer.
struct DeviceShareSheet::State {
  bool alive = true;
  std::deque<std::pair<ShareCallback, ShareResult>> answered;
  std::vector<ShareRecord> opened;
};

DeviceShareSheet::DeviceShareSheet(LocalShareSheet& fallback, Log& log, SystemShare system)
    : fallback_(fallback), log_(log), system_(std::move(system)), state_(std::make_shared<State>()) {}

DeviceShareSheet::~DeviceShareSheet() { state_->alive = false; }

void DeviceShareSheet::share(ShareRequest request, ShareCallback callback) {
  // A sheet aimed at one application needs the local one, which knows the device's list.
  if (system_ && request.targets.empty()) {
    // Copies of the function share this flag, so only the first answer counts.
    auto answered = std::make_shared<bool>(false);
    // The callback is captured as a copy because the fallback below still needs it if the system
    // declines.
    Done done = [state = state_, callback, answered](ShareResult result) {
      if (*answered || !state->alive) return;
      *answered = true;
      state->answered.emplace_back(callback, result);
    };
    if (system_(request, std::move(done))) {
      log_.debug("share: the device's own sheet is open");
      ShareRecord record;
      record.targets = {{std::string(kSystemShareTarget), "Share"}};
      // The request is moved only once the system has accepted it; until then the fallback may
      // need it.
      record.request = std::move(request);
      record.has_callback = static_cast<bool>(callback);
      state_->opened.push_back(std::move(record));
      return;
    }
  }
  fallback_.share(std::move(request), std::move(callback));
}

void DeviceShareSheet::pump() {
  std::deque<std::pair<ShareCallback, ShareResult>> ready;
  ready.swap(state_->answered);
  for (auto& [callback, result] : ready) {
    log_.debug("share: " + std::string(share_result_name(result)) + " through the device's sheet");
    // The system's answer carries no application name, so a shared result names the general system
    // target and other results name none.
    if (callback) callback(result, result == ShareResult::Shared ? std::string(kSystemShareTarget) : std::string());
  }
}

std::vector<ShareRecord> DeviceShareSheet::take() {
  // Local records come first, then the device's, whatever order the sheets were opened in.
  std::vector<ShareRecord> out = fallback_.take();
  for (ShareRecord& r : state_->opened) out.push_back(std::move(r));
  state_->opened.clear();
  return out;
}

}  // namespace engine
