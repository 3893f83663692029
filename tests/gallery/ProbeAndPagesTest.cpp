// The connectivity probe against a server of the test's own, the saved painting pictures, the
// privacy and terms pages, and the rating prompt's stars.
#include "gallery/GalleryWorld.h"
#include "support/local_http_server.h"

#include <fstream>

namespace gallery_test {
namespace {

// Drives the list scene through its manager, with a local server standing in for the web, and
// checks what reaches the return values, the picture list, the prefs and the opened links.
// Settings are changed while the scene runs, and the next probe or page link uses the new value.
// Saved paintings work the other way: files and flags are written before Open(), and the loading
// starts with the tap on the category cell. That loading runs on another thread, so those tests
// wait in real time before they look at the pictures.
class Probe : public GalleryWorld {
 protected:
  LocalHttpServer server;
};

TEST_F(Probe, StatusesFrom200To298CountAsConnected) {
  Open();
  EXPECT_EQ(Probed(server.url("/status/200")), std::string(80, '\0'))
      << "an empty body still fills the 80-character buffer";
  EXPECT_EQ(Probed(server.url("/long")), std::string(80, 'x')) << "only the first 80 characters are kept";

  const struct {
    std::string url;
    bool connected;
  } cases[] = {
      {server.url("/status/200"), true},           {server.url("/status/298"), true},
      {server.url("/status/299"), false},          {server.url("/status/404"), false},
      {LocalHttpServer::closed_port_url(), false}, {"not a web address", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!Probed(c.url).empty(), c.connected) << c.url;
}

// The frames go on while a silent server keeps the probe waiting, until it gives up.
TEST_F(Probe, ASilentServerCountsAsNoInternetAtTheTimeout) {
  Open();
  settings.set(ListManager::kProbeSetting, server.url("/silent"));
  const auto begin = std::chrono::steady_clock::now();
  std::shared_ptr<engine::WebRequest> probe = lm().CheckForInternet();
  const int64_t first = world.time().frame();
  AwaitWeb([&] { return probe->done(); });
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_TRUE(ListManager::HtmlOf(*probe).empty());
  EXPECT_GE(took, ListManager::kProbeTimeoutSeconds * 0.9);
  EXPECT_LT(took, ListManager::kProbeTimeoutSeconds + 5.0) << "the probe gives up";
  EXPECT_GT(world.time().frame() - first, 100) << "frames ran while it waited";
}

class Paintings : public GalleryWorld {
 protected:
  // Frames until the overlay goes.
  void WhileLoading() {
    AwaitWeb([this] { return !panel("loadingPanel").active_self(); });
  }
  // A saved painting of model 1 of category 0.
  path SavePainting() {
    const path list = scratch / "data" / "List" / "0";
    play_test::fs::create_directories(list);
    WritePicture(list / "1.png", 6);
    prefs->set_float(PrefKeys::Painting(0, 1), 1.0f);
    return list;
  }
  // Category 0's model list, its pictures loaded.
  void OpenCategory() {
    Open();
    Tap(*CellOf(0));
    WhileLoading();
  }
};

// A saved painting replaces the model's picture in the list; a missing or unreadable file falls
// back to the model's own picture and the loading goes on.
TEST_F(Paintings, SavedPicturesAreReadAndBrokenOnesFallBack) {
  const path list = scratch / "data" / "List" / "0";
  play_test::fs::create_directories(list);
  WritePicture(list / "1.png", 6);
  std::ofstream(list / "2.png") << "not a picture";
  prefs->set_float(PrefKeys::Painting(0, 1), 1.0f);
  prefs->set_float(PrefKeys::Painting(0, 2), 1.0f);
  prefs->set_float(PrefKeys::Painting(0, 3), 1.0f);  // no file at all
  Open();
  Tap(*CellOf(0));
  WhileLoading();
  ASSERT_FALSE(panel("loadingPanel").active_self());
  const auto& pictures = GlobalValues::listofList[0];
  // Fatal on purpose: the lines below index up to 4 and would read past the end of a shorter list.
  ASSERT_EQ(pictures.size(), 23u);
  EXPECT_EQ(pictures[1]->name, "List/0/1");
  EXPECT_EQ(pictures[1]->size(), glm::vec2(6.0f));
  EXPECT_EQ(pictures[1]->pivot, glm::vec2(1.0f));
  EXPECT_EQ(pictures[2]->name, "Images/0/2");
  EXPECT_EQ(pictures[3]->name, "Images/0/3");
  // Model 4 has no painting flag and its entry stays null, while 2 and 3 have the flag and receive
  // the model's own picture.
  EXPECT_EQ(pictures[4], nullptr);
}

TEST_F(Paintings, StartingOverDeletesTheSavedPictures) {
  const path list = SavePainting();
  WritePicture(list / "1c.png", 6);
  OpenCategory();
  engine::Object* cell = CellOf(1);
  Tap(*cell);
  ASSERT_EQ(world.active_scene(), "Gallery");
  ASSERT_TRUE(panel("resumePanel").active_self()) << "a saved painting asks first";
  wait(0.4);
  TapNamed("no");
  EXPECT_FALSE(play_test::fs::exists(list / "1.png"));
  EXPECT_FALSE(play_test::fs::exists(list / "1c.png"));
  EXPECT_FALSE(prefs->has_key(PrefKeys::Painting(0, 1)));
  EXPECT_EQ(GlobalValues::listofList[0][1]->name, "Images/0/1");
  EXPECT_EQ(cell->child(CellView::kPicture)->get_component<engine::Image>()->sprite->name, "Images/0/1");
  EXPECT_FALSE(panel("resumePanel").active_self());
  EXPECT_TRUE(panel("paintModePanel").active_self());
}

TEST_F(Paintings, ARelativeDataFolderStillFindsTheSavedPicture) {
  SavePainting();
  // The folder as a relative --data-dir gives it.
  engine::DataFolder relative(play_test::fs::relative(scratch / "data"));
  ASSERT_TRUE(relative.path().is_relative());
  world.provide<engine::DataFolder>(&relative);
  OpenCategory();
  ASSERT_GE(GlobalValues::listofList[0].size(), 2u);
  EXPECT_EQ(GlobalValues::listofList[0][1]->name, "List/0/1");
  world.provide<engine::DataFolder>(&services.data_folder());
}

// The back key over the resume question and the fresh-start note closes them, and the model
// list under them stays, so that "Start over" still works on the model's own card.
TEST_F(Paintings, TheBackKeyClosesTheResumeAndFreshStartPanelsFirst) {
  SavePainting();
  OpenCategory();
  engine::Object* cell = CellOf(1);
  Tap(*cell);
  wait(0.4);
  Back();
  wait(0.4);
  EXPECT_FALSE(panel("resumePanel").active_self());
  EXPECT_FALSE(GlobalValues::isCategoryScene()) << "the model list stays";
  EXPECT_EQ(title(), GlobalValues::categories[0]);

  Tap(*cell);
  wait(0.4);
  ASSERT_TRUE(panel("resumePanel").active_self());
  TapNamed("no");
  wait(0.4);
  Back();
  wait(0.4);
  EXPECT_FALSE(panel("paintModePanel").active_self());
  EXPECT_FALSE(GlobalValues::isCategoryScene());
  EXPECT_EQ(cell->name(), "1");
  EXPECT_EQ(cell->child(CellView::kPicture)->get_component<engine::Image>()->sprite->name, "Images/0/1");
}

class Pages : public GalleryWorld {};

TEST_F(Pages, ThePagesOpenOverHttpsOnTheConfiguredHost) {
  Open();
  links.take();
  TapNamed("PrivacyPolicy");
  TapNamed("TermsOfuse");
  settings.set(ListManager::kWebHostSetting, "pages.wendlemoor.test");
  lm().PrivacyPolicy();
  // Anything but a host name would change where the link goes: the default host is used.
  settings.set(ListManager::kWebHostSetting, "evil.test/x?y=");
  lm().TermsOfuse();
  EXPECT_EQ(links.take(),
            (std::vector<std::string>{
                "https://www.wendlemoor.com/privacy-policy/", "https://www.wendlemoor.com/terms-of-services/",
                "https://pages.wendlemoor.test/privacy-policy/", "https://www.wendlemoor.com/terms-of-services/"}));
}

TEST_F(Pages, TheRatingPromptsStarsComeInOneByOne) {
  Open();
  lm().openRatingPanel();
  engine::Object& stars = panel("starpanel");
  auto shown = [&] {
    int n = 0;
    for (const auto& s : stars.children()) n += s->active_self();
    return n;
  };
  EXPECT_EQ(shown(), 0);
  wait(0.2);
  EXPECT_EQ(shown(), 1);
  wait(0.6);
  EXPECT_EQ(shown(), 5);
  links.take();
  TapNamed("yesRating");
  // The same flag keeps the play scene's prompt from opening again.
  EXPECT_EQ(prefs->get_int(PrefKeys::remindLater), 1);
  EXPECT_EQ(links.take().size(), 1u);
  wait(0.35);
  EXPECT_FALSE(panel("ratingPanel").active_self());
}

}  // namespace
}  // namespace gallery_test
