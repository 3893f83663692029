// Sharing a picture through the share sheet: the picture (an icon, or the screen when there is
// none) is written to a PNG file in the data folder first, because the sheet takes files, and
// the text carries this game's store link. A confirmed share calls the pending AppShared once.
// The shop's invites set AppShared before they share; the menu's share button sets nothing, so
// it pays an invite left pending by an earlier unconfirmed share.
//
//   Sharing::AppShared = [coin] { coin->InviteReward(); };
//   Sharing::sharing->ShareScreenshotWithText(icon, false);
//
// It sits on the persistent coin wallet, so every screen that offers sharing (the menu, the
// shop over any screen) finds it. Its waits for a file end with it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/datetime.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"
#include "platform/services/share_sheet.h"

namespace engine {
struct Sprite;
}

class Sharing : public engine::Component {
 public:
  using IsShared = std::function<void()>;

  std::string ScreenshotName = "screenshot.png";
  std::string url;

  static inline engine::Ref<Sharing> sharing;
  static inline IsShared AppShared;

  // The picture written to ScreenshotName and shared with the store link; with isFB only to a
  // Facebook app. Returns at once: the sheet opens when the file is there.
  void ShareScreenshotWithText(std::shared_ptr<engine::Sprite> texture, bool isFB);
  void ShareCallBack(engine::ShareResult shareResult, const std::string& shareTarget);
  // Captures the screen at the end of this frame into a time-stamped file and shares it.
  void Screenshot();
  engine::Routine GetScreenshot();
  // Every PNG file directly in the data folder goes (sub-folders are left alone).
  void Clear_SavedScreenShots();
  void NativeShare_Image(const std::filesystem::path& screenShotPath);

  // The time-stamped file name: "dd-MM-yyyy_HH.mm.ss_" + name. The clock's colons become dots,
  // since a colon is not allowed in a file name on every desktop.
  static std::string TimeStampedName(engine::DateTime t, const std::string& name);
  // How often the waits for a file look again.
  static constexpr double kFileWaitSeconds = 0.05;

 protected:
  void start() override;

 private:
  engine::Routine delayedShare(std::filesystem::path path);
  engine::Routine DelayedFacebookShare(std::filesystem::path path);
  engine::Routine CaptureAtEndOfFrame(std::string name);
  engine::Routine DelayedShare_Image(std::filesystem::path path);
  void Save_Screenshot(const std::string& name);
  engine::ShareCallback Callback();
  std::filesystem::path DataFolder() const;
};
