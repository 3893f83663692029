// Sharing's own files: the time-stamped screenshot (a name every desktop takes), the screenshot
// share with its fixed texts and no callback, and the clean-up that leaves sub-folders alone.
#include "gameplay/PlayWorld.h"

#include "social/Sharing.h"

namespace play_test {
namespace {

class SharingFiles : public PlayWorld {
 protected:
  SharingFiles() { Sharing::AppShared = nullptr; }
  ~SharingFiles() override { Sharing::AppShared = nullptr; }
  Sharing& sharing() { return *Sharing::sharing.get(); }
  fs::path data() const { return scratch / "data"; }
};

TEST(SharingNames, TheTimeStampKeepsItsOrderWithDotsForTheClock) {
  const auto t = engine::DateTime::from_civil({2026, 3, 4, 7, 8, 9});
  const std::string name = Sharing::TimeStampedName(t, "screenshot.png");
  EXPECT_EQ(name, "04-03-2026_07.08.09_screenshot.png");
  EXPECT_EQ(name.find_first_of(":\\/*?\"<>|"), std::string::npos);
}

TEST_F(SharingFiles, AScreenshotShareWritesTheTimeStampedFileAndOffersItWithTheFixedTexts) {
  StartRun();
  sharing().Screenshot();
  wait(0.1);
  const fs::path file = data() / "14-03-2026_09.00.00_screenshot.png";
  EXPECT_TRUE(fs::exists(file));
  ASSERT_EQ(share_sheet.requests().size(), 1u);
  const engine::ShareRecord& r = share_sheet.requests()[0];
  EXPECT_EQ(r.request.files, std::vector<fs::path>{file});
  EXPECT_EQ(r.request.subject, "Subject goes here");
  EXPECT_EQ(r.request.text, "Hello world!");
  EXPECT_TRUE(r.request.targets.empty());
  EXPECT_FALSE(r.has_callback);

  // A second one in the same second writes the same file again.
  sharing().Screenshot();
  wait(0.1);
  EXPECT_EQ(captures, 2);
  EXPECT_EQ(share_sheet.requests().back().request.files, std::vector<fs::path>{file});
}

TEST_F(SharingFiles, ClearingRemovesThePicturesOfTheDataFolderButNotThoseInSubFolders) {
  StartRun();
  fs::create_directories(data() / "List");
  for (const fs::path& p : {data() / "screenshot.png", data() / "01-01-2026_10.00.00_screenshot.png",
                            data() / "List" / "0-3.png", data() / "notes.txt"}) {
    std::ofstream(p) << "x";
  }
  fs::create_directories(data() / "album.png");  // a folder that looks like a picture
  sharing().Clear_SavedScreenShots();
  EXPECT_FALSE(fs::exists(data() / "screenshot.png"));
  EXPECT_FALSE(fs::exists(data() / "01-01-2026_10.00.00_screenshot.png"));
  EXPECT_TRUE(fs::exists(data() / "List" / "0-3.png"));
  EXPECT_TRUE(fs::exists(data() / "notes.txt"));
  EXPECT_TRUE(fs::is_directory(data() / "album.png"));
}

}  // namespace
}  // namespace play_test
