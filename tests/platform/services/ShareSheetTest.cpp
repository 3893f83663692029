// The desktop's share sheet: which targets it lists, what a shared answer carries out (the
// picture saved without overwriting anything, the link copied), and that answers reach their
// callbacks only at the next pump.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/links.h"
#include "platform/services/share_sheet.h"

namespace {

namespace fs = std::filesystem;
using engine::ShareResult;

// Gives each test an empty folder with one picture in it and a sheet whose answers are collected
// as "result:target" strings.
class LocalSheet : public ::testing::Test {
 protected:
  LocalSheet() {
    log.set_echo(false);
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders, and clearing it first drops anything an earlier run left.
    dir = fs::temp_directory_path() / ("poptoy-share-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test shares it. Its content is plain text, which will do because the sheet copies the file
    // without decoding it.
    std::ofstream(dir / "screenshot.png") << "picture";
  }
  ~LocalSheet() override { fs::remove_all(dir); }

  engine::ShareRequest request() {
    engine::ShareRequest r;
    r.files = {dir / "screenshot.png"};
    r.subject = "Poptoy";
    // The link stands on its own line with a line break after it, so copying the link has to pick
    // it out of the text.
    r.text = "Come and play\nhttps://example.org/poptoy?id=1\n";
    return r;
  }
  std::vector<std::string> targets() const {
    std::vector<std::string> out;
    for (const auto& t : sheet.open_sheet().targets) out.push_back(t.package);
    return out;
  }
  // The callback captures the fixture, so it must not run after the test has ended. An answer
  // without a target ends in a bare colon, such as "undetermined:".
  void share(engine::ShareRequest r) {
    sheet.share(std::move(r), [this](ShareResult result, const std::string& target) {
      answers.push_back(std::string(engine::share_result_name(result)) + ":" + target);
    });
  }

  engine::Log log;
  engine::DeviceProfile device;
  fs::path dir;
  // This sheet's pictures folder lies outside dir, so teardown would not remove it. Tests that
  // save into a folder use a sheet of their own.
  engine::LocalShareSheet sheet{device, log, fs::temp_directory_path() / "unused"};
  std::vector<std::string> answers;
};

TEST_F(LocalSheet, ListsTheInstalledAppsThatTakeSharesThenTheDesktopsOwn) {
  device.set_installed({"com.android.vending", "com.whatsapp", "com.wendlemoor.cloudnap", "com.facebook.katana"});
  share(request());
  // Two of the four installed apps are listed, since the other two do not take shares, and the
  // desktop's own targets come last.
  EXPECT_EQ(targets(), (std::vector<std::string>{"com.whatsapp", "com.facebook.katana", "copy-link", "save-picture"}));
  EXPECT_EQ(sheet.open_sheet().targets[0].label, "WhatsApp");
  EXPECT_TRUE(sheet.target_exists("com.facebook.katana"));
  EXPECT_FALSE(sheet.target_exists("com.android.vending")) << "a store takes no shares";
  EXPECT_FALSE(sheet.target_exists("com.facebook.orca")) << "not installed";

  // A sheet aimed at one application lists only that one.
  sheet.reply(ShareResult::NotShared);
  engine::ShareRequest aimed = request();
  // Aiming a request leaves out copy-link and save-picture as well as the other applications.
  aimed.targets = {"com.facebook.katana"};
  share(aimed);
  EXPECT_EQ(targets(), std::vector<std::string>{"com.facebook.katana"});

  // A device that hides its list offers only the desktop's own.
  sheet.reply(ShareResult::NotShared);
  // The applications set above are still installed, but an unreadable list makes them count as
  // absent.
  device.set_readable(false);
  share(request());
  EXPECT_EQ(targets(), (std::vector<std::string>{"copy-link", "save-picture"}));
  EXPECT_FALSE(sheet.target_exists("com.whatsapp"));
}

TEST_F(LocalSheet, AnswersReachTheCallbackAtTheNextPumpAndCloseTheSheet) {
  share(request());
  // No application was set as installed in this test, so this target is not on the sheet. The
  // reply returns a message for the caller; an empty string means the answer was accepted.
  EXPECT_EQ(sheet.reply(ShareResult::Shared, "com.whatsapp"), "\"com.whatsapp\" is not a target of the open sheet");
  EXPECT_TRUE(sheet.is_open()) << "a wrong answer leaves the sheet open";
  EXPECT_EQ(sheet.reply(ShareResult::Shared, "copy-link"), "");
  EXPECT_FALSE(sheet.is_open());
  // The sheet has closed by now, but its callback waits for the pump, so game code never hears an
  // answer from inside reply().
  EXPECT_TRUE(answers.empty());
  sheet.pump();
  EXPECT_EQ(answers, std::vector<std::string>{"shared:copy-link"});
  EXPECT_EQ(sheet.last_copied(), "https://example.org/poptoy?id=1");
  EXPECT_EQ(sheet.reply(ShareResult::NotShared), "no share sheet is open");

  // A new sheet while one is open: the first ends undetermined.
  share(request());
  // The first sheet's answer is queued ahead of the second's, and one pump delivers both in that
  // order.
  share(request());
  sheet.reply(ShareResult::NotShared);
  sheet.pump();
  EXPECT_EQ(answers, (std::vector<std::string>{"shared:copy-link", "undetermined:", "not shared:"}));
  EXPECT_EQ(sheet.take().size(), 3u);
  EXPECT_TRUE(sheet.take().empty());
}

TEST_F(LocalSheet, SavingThePictureCopiesItIntoThePicturesFolderWithoutOverwriting) {
  // Its folder does not exist yet, so the first save has to create it.
  engine::LocalShareSheet saver(device, log, dir / "Pictures");
  for (int i = 0; i < 2; ++i) {
    // A share without a callback is allowed; the result is read from reply() instead.
    saver.share(request(), nullptr);
    ASSERT_EQ(saver.reply(ShareResult::Shared, "save-picture"), "");
  }
  EXPECT_TRUE(fs::exists(dir / "Pictures" / "screenshot.png"));
  EXPECT_TRUE(fs::exists(dir / "Pictures" / "screenshot (2).png"));
  // The second pass finds screenshot.png taken and saves as "screenshot (2).png", and last_saved()
  // gives the name really used.
  EXPECT_EQ(saver.last_saved(), dir / "Pictures" / "screenshot (2).png");

  // A picture that is gone fails the share and leaves the sheet open.
  fs::remove(dir / "screenshot.png");
  saver.share(request(), nullptr);
  // Accepting the answer depends on the copy: with its source gone, reply() returns an error.
  EXPECT_NE(saver.reply(ShareResult::Shared, "save-picture"), "");
  EXPECT_TRUE(saver.is_open());
}

TEST_F(LocalSheet, APlatformSaverTakesThePictureInsteadOfTheFolder) {
  std::vector<fs::path> handed;
  std::string refusal;
  // Returns the refusal by reference to the variable above: empty now, which means success, and
  // set to a message later to make the same saver fail.
  sheet.set_picture_saver([&](const fs::path& file) {
    handed.push_back(file);
    return refusal;
  });
  share(request());
  ASSERT_EQ(sheet.reply(ShareResult::Shared, "save-picture"), "");
  EXPECT_EQ(handed, std::vector<fs::path>{dir / "screenshot.png"});
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "unused")) << "nothing copied into a folder";

  refusal = "the browser refused the download";
  share(request());
  // The saver's message comes back from reply() word for word.
  EXPECT_EQ(sheet.reply(ShareResult::Shared, "save-picture"), refusal);
  EXPECT_TRUE(sheet.is_open()) << "a refused download leaves the sheet open for another try";
}

// The device's own sheet: answers come at the next pump whenever the platform gives them, a
// request it does not take (or one aimed at an application) goes to the game's sheet, and an
// answer after the sheet is gone reaches nobody.
TEST_F(LocalSheet, TheDevicesSheetAnswersAtThePumpAndFallsBackToTheGamesOwn) {
  bool takes = true;
  // Keeps the callbacks the device's sheet would call, so the test can answer whenever it likes,
  // twice, or too late.
  std::vector<engine::DeviceShareSheet::Done> pending;
  // Held by pointer so that it can be destroyed in mid-share below. It falls back to the fixture's
  // sheet when the function returns false.
  auto device_sheet = std::make_unique<engine::DeviceShareSheet>(
      sheet, log, [&](const engine::ShareRequest&, engine::DeviceShareSheet::Done done) {
        if (takes) pending.push_back(std::move(done));
        return takes;
      });
  auto share_on = [&](engine::ShareRequest r) {
    device_sheet->share(std::move(r), [this](ShareResult result, const std::string& target) {
      answers.push_back(std::string(engine::share_result_name(result)) + ":" + target);
    });
  };
  share_on(request());
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_FALSE(sheet.is_open());
  pending[0](ShareResult::Shared);
  // A second answer to the same share is dropped; the first one stands.
  pending[0](ShareResult::NotShared);
  EXPECT_TRUE(answers.empty()) << "nothing before the pump";
  device_sheet->pump();
  EXPECT_EQ(answers, std::vector<std::string>{"shared:system-share"}) << "one answer per sheet";

  takes = false;
  share_on(request());
  ASSERT_TRUE(sheet.is_open()) << "no sheet of the device's: the game's own";
  engine::ShareRequest aimed = request();
  aimed.targets = {"com.facebook.katana"};
  // Takes requests again, so the aim alone is what sends the next share past the device's sheet.
  takes = true;
  share_on(aimed);
  EXPECT_EQ(pending.size(), 1u) << "an aimed share never goes to the device's sheet";
  // Requests are recorded whichever sheet showed them: one on the device's and two on the game's.
  EXPECT_EQ(device_sheet->take().size(), 3u);

  share_on(request());
  ASSERT_EQ(pending.size(), 2u);
  device_sheet.reset();
  // The platform may answer after the sheet is destroyed, so the callback must stay callable
  // without touching it. The count stays at the one answer from before.
  pending[1](ShareResult::Shared);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(LocalSheet, APicturesFolderComesFromTheDesktopsUserDirs) {
  const char* old_home = std::getenv("HOME");
  // Copied into a string because the pointer from getenv() may no longer be valid once HOME is
  // changed.
  const std::string home = old_home ? old_home : "";
  ::setenv("HOME", dir.c_str(), 1);
  ::unsetenv("XDG_PICTURES_DIR");
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  // With neither the variable nor a user-dirs file in the new config folder, the result is
  // Pictures under HOME.
  EXPECT_EQ(engine::LocalShareSheet::default_pictures_dir(), dir / "Pictures");
  fs::create_directories(dir / "config");
  // The reader must skip the comment line, strip the quotes and replace $HOME, giving Bilder
  // inside the test's folder.
  std::ofstream(dir / "config" / "user-dirs.dirs") << "# made by hand\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(engine::LocalShareSheet::default_pictures_dir(), dir / "Bilder");
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
