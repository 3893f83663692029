// The share sheet: a request (files, a subject, a text, optionally the applications it may go
// to) is shown to the player, who picks a target and shares, or cancels; the result and the
// chosen target come back to the request's callback on the frame-loop thread. The targets are
// the device profile's installed applications that take shares, plus the desktop's own: copy
// the link, save the picture.
//
//   engine::ShareRequest r;
//   r.files = {data_dir / "screenshot.png"};
//   r.subject = "My Game";
//   r.text = "Come and play\nhttps://...\n";
//   sheet.share(std::move(r), [this](engine::ShareResult result, const std::string& target) { ... });
//   bool fb = sheet.target_exists("com.facebook.katana");
//
// LocalShareSheet is the desktop's: the sheet stays open until the player (its view's buttons)
// or automation (`share reply`) answers it. DeviceShareSheet hands a request to the platform's
// own sheet where it has one (a phone browser's), else to the local one. The tests'
// stand-in is in tests/support.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"

namespace engine {

class DeviceProfile;
class Log;

enum class ShareResult { Undetermined, Shared, NotShared };

// "shared", "not shared", "undetermined".
std::string_view share_result_name(ShareResult result);

using ShareCallback = std::function<void(ShareResult result, const std::string& target)>;

struct ShareRequest {
  std::vector<std::filesystem::path> files;
  std::string subject;
  std::string text;
  // Only these applications (package names) are offered; empty offers every target.
  std::vector<std::string> targets;
};

struct ShareTarget {
  std::string package;  // the package name, or one of the desktop's own below
  std::string label;    // what the sheet shows under its icon
};

// The desktop's own targets.
inline constexpr std::string_view kCopyLinkTarget = "copy-link";
inline constexpr std::string_view kSavePictureTarget = "save-picture";

// One sheet as it was opened, for the drive command `shares`.
struct ShareRecord {
  ShareRequest request;
  std::vector<ShareTarget> targets;
  bool has_callback = false;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Whether an application that takes shares is installed under that package name.
  virtual bool target_exists(std::string_view package) const = 0;
  // Opens the sheet. The callback may be empty (a share nobody waits for).
  virtual void share(ShareRequest request, ShareCallback callback) = 0;
  // The sheets opened since the previous call.
  virtual std::vector<ShareRecord> take() = 0;
};

// The label of a package that takes shares, or nothing for one that does not (stores, games).
std::optional<std::string> share_app_label(std::string_view package);

class LocalShareSheet final : public ShareSheet, public EventPump {
 public:
  // Saved pictures go to `pictures_dir` (made when first needed).
  LocalShareSheet(const DeviceProfile& device, Log& log, std::filesystem::path pictures_dir);

  bool target_exists(std::string_view package) const override;
  void share(ShareRequest request, ShareCallback callback) override;
  std::vector<ShareRecord> take() override;

  // The player's folder of pictures: XDG_PICTURES_DIR, the desktop's user-dirs file, or ~/Pictures.
  static std::filesystem::path default_pictures_dir();
  const std::filesystem::path& pictures_dir() const { return pictures_dir_; }
  // Set by the window backend: puts text on the desktop's clipboard, answers success.
  void set_clipboard(std::function<bool(const std::string&)> clipboard) { clipboard_ = std::move(clipboard); }
  // Set by the browser backend: hands a picture to the player as a download instead of copying
  // it into the pictures folder; returns an error text, empty on success.
  void set_picture_saver(std::function<std::string(const std::filesystem::path&)> saver) {
    picture_saver_ = std::move(saver);
  }

  bool is_open() const { return open_.has_value(); }
  // The open sheet (valid while is_open()).
  const ShareRecord& open_sheet() const { return *open_; }
  // Counts every sheet opened, so a view can tell a new sheet from the one it shows.
  uint64_t serial() const { return serial_; }

  // Answers the open sheet. A shared answer needs a target of the sheet (empty: the first one)
  // and carries it out: the picture is saved, the link copied. Returns an error text, empty on
  // success; an error leaves the sheet open. The callback runs at the next pump().
  std::string reply(ShareResult result, std::string target = {});
  // The world's event step (world.add_event_pump): delivers the answered results on the
  // frame-loop thread.
  void pump() override;

  // Where the last "save the picture" put the file, for the view's confirmation.
  const std::filesystem::path& last_saved() const { return last_saved_; }
  // The last text put on the clipboard.
  const std::string& last_copied() const { return last_copied_; }

 private:
  std::vector<ShareTarget> targets_for(const ShareRequest& request) const;
  std::string save_pictures(const ShareRequest& request);
  std::string copy_link(const ShareRequest& request);

  const DeviceProfile& device_;
  Log& log_;
  std::filesystem::path pictures_dir_;
  std::function<bool(const std::string&)> clipboard_;
  std::function<std::string(const std::filesystem::path&)> picture_saver_;
  std::optional<ShareRecord> open_;
  ShareCallback open_callback_;
  uint64_t serial_ = 0;
  struct Pending {
    ShareCallback callback;
    ShareResult result;
    std::string target;
  };
  std::deque<Pending> pending_;
  std::vector<ShareRecord> opened_;
  size_t taken_ = 0;
  std::filesystem::path last_saved_;
  std::string last_copied_;
};

// The platform's own share sheet where it takes the request, else the game's (`fallback`). The
// platform answers whenever it likes (a browser's promise settles between frames); the answer
// reaches the callback at the next pump(), with kSystemShareTarget as its target, since a
// platform does not tell where the share went.
class DeviceShareSheet final : public ShareSheet, public EventPump {
 public:
  using Done = std::function<void(ShareResult)>;
  // Opens the platform's sheet and answers true, or answers false when it has none that takes
  // this request (then `done` is never called). `done` may be called once, at any later time.
  using SystemShare = std::function<bool(const ShareRequest& request, Done done)>;

  DeviceShareSheet(LocalShareSheet& fallback, Log& log, SystemShare system);
  ~DeviceShareSheet() override;

  bool target_exists(std::string_view package) const override { return fallback_.target_exists(package); }
  void share(ShareRequest request, ShareCallback callback) override;
  std::vector<ShareRecord> take() override;
  void pump() override;

 private:
  struct State;
  LocalShareSheet& fallback_;
  Log& log_;
  SystemShare system_;
  // Shared with the platform's pending answers, which may come after this sheet is gone.
  std::shared_ptr<State> state_;
};

inline constexpr std::string_view kSystemShareTarget = "system-share";

}  // namespace engine
