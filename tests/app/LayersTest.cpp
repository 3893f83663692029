// The layers a player can reach with the banner up, through the real binary offscreen on the
// window shapes of phones and tablets: the share sheet over everything (its buttons, the back
// key and a tap beside it), the gallery's links, the color panel beside the swatches, the shop,
// the menu's buttons and the calendar.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb_image.h>

#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The size the game's window is given, with a name that ends up in the test's own name and so must
// be unique and made of letters, digits or underscores.
struct WindowShape {
  const char* name;
  int width, height;
};
// 9:16, 19.5:9 and 4:3.
constexpr WindowShape kShapes[] = {{"phone", 540, 960}, {"tall", 720, 1560}, {"tablet", 768, 1024}};

// A box in window pixels: x, y (top-left), w, h.
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double bottom() const { return y + h; }
  // The comparisons are strict, so boxes that share an edge do not overlap: one ending at x = 10
  // and one starting there give 10 < 10, which is false.
  bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// One run of the game on a fresh data folder; `start` may come again on the same folder.
class LayerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves folders null, and TearDown still runs, which is why it checks the
    // pointer.
    if (!fs::exists(GameProcess::binary())) GTEST_SKIP() << "poptoy is not built";
    folders = std::make_unique<GameFolders>("poptoy-layers-");
  }
  void TearDown() override {
    // The process goes before its data folder is deleted beneath it.
    game.reset();
    if (folders) fs::remove_all(folders->data);
  }

  // Starts the game on `shape` and waits for the banner to show.
  void start(const WindowShape& shape, std::vector<std::string> args = {}) {
    // Ends a run still going before the next one starts, so two processes do not share the data
    // folder.
    game.reset();
    // The common options go in front and the test's own follow them.
    args.insert(args.begin(), {"--offscreen", "--width", std::to_string(shape.width), "--height",
                               std::to_string(shape.height)});
    game = std::make_unique<GameProcess>(args, folders->data);
    ASSERT_TRUE(game->run("scene")["ok"]) << "the game did not start; see " << (folders->data / "stderr.txt");
    // Polls up to 40 times with a wait of 0.1 between, about four seconds at most, and goes on as
    // soon as the banner shows. The tests measure against the banner, so none should begin without
    // it.
    for (int i = 0; i < 40 && !game->run("ads status")["banner"]["shown"].get<bool>(); ++i) game->run("wait 0.1");
    ASSERT_TRUE(game->run("ads status")["banner"]["shown"]) << "no banner";
  }
  Json object(const std::string& path) {
    const Json a = game->run("find " + path);
    EXPECT_TRUE(a["ok"]) << path << ": " << a.dump();
    return a["object"];
  }
  // The rect comes as x, y, w, h. An object without one records a failure and gives an empty box,
  // so the test can go on to its other checks.
  Box box(const std::string& path) {
    const Json r = object(path)["rect"];
    EXPECT_TRUE(r.is_array()) << path << " has no box on screen";
    if (!r.is_array()) return {};
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
  }
  // The object has to exist: a missing one fails the test and does not count as hidden.
  bool visible(const std::string& path) { return object(path)["visible"].get<bool>(); }
  // A fatal failure here returns from this helper alone; the test is marked failed and carries on.
  void tap(const std::string& path) { ASSERT_TRUE(game->run("tap " + path)["ok"]) << path; }
  std::vector<std::string> opened() {
    std::vector<std::string> out;
    const Json answer = game->run("opened");
    for (const Json& u : answer["urls"]) out.push_back(u.get<std::string>());
    return out;
  }

  // Declared before game, so it is destroyed after it.
  std::unique_ptr<GameFolders> folders;
  std::unique_ptr<GameProcess> game;
};

// The same on each window shape.
class Layers : public LayerRun, public ::testing::WithParamInterface<WindowShape> {
 protected:
  // Hides the base's start() so that a test on all shapes names just its extra arguments.
  void start(std::vector<std::string> args = {}) { LayerRun::start(GetParam(), std::move(args)); }
};

constexpr const char* kSheet = "ShareSheet/shareSheet";

TEST_P(Layers, TheShareSheetStandsOverTheBannerAndTheBackKeyAndATapBesideItCancelIt) {
  start();
  // Read and dropped, so that opened() below reports just what these taps opened. A tap that fell
  // through to the banner would leave its link there.
  game->run("opened");
  tap("shareUs");
  game->run("wait 0.5");
  ASSERT_TRUE(visible(kSheet));
  tap(std::string(kSheet) + "/Sheet/Cancel");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet)) << "Cancel closes the sheet";
  EXPECT_TRUE(opened().empty()) << "the banner beneath took the tap";

  // A target, then Share.
  tap("shareUs");
  game->run("wait 0.5");
  // Choosing a target does not close the sheet; the Share button after it does.
  tap(std::string(kSheet) + "/Sheet/Targets/Target#0");
  tap(std::string(kSheet) + "/Sheet/Share");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet)) << "Share answers the sheet";
  EXPECT_TRUE(opened().empty());

  // The back key cancels the sheet and goes no further: the menu's exit panel stays shut.
  tap("shareUs");
  game->run("wait 0.5");
  game->run("key back");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet));
  EXPECT_FALSE(visible("exitPanel"));

  // A tap beside the sheet, over the dimmed menu, cancels it and touches nothing beneath.
  tap("shareUs");
  game->run("wait 0.5");
  // The middle of the toy serves as a point on the menu outside the sheet. A box at x 100 with
  // width 40 gives 120.
  const Box toy = box("Canvas/homePanel/Toy");
  const std::string at = std::to_string(toy.x + toy.w / 2) + " " + std::to_string(toy.y + toy.h / 2);
  game->run("down " + at);
  game->run("up");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet));
  // A press that went through to the menu could have led to another scene.
  EXPECT_EQ(game->run("scene")["scene"], "Home");
}

TEST_P(Layers, TheBackKeyOverTheShopsInviteSheetStaysInPlay) {
  // Starts straight in the play scene. The test then stacks the shop and the invite sheet on it,
  // and one back key may close just the topmost.
  start({"--scene", "Main", "--category", "2", "--model", "0"});
  tap("CoinAddBtn");
  game->run("wait 0.6");
  tap("inviteBtn");
  game->run("wait 0.5");
  ASSERT_TRUE(visible(kSheet));
  game->run("key back");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet));
  EXPECT_EQ(game->run("scene")["scene"], "Main") << "the back key went through the sheet";
  // The back button in play tries to show an interstitial, so one on screen would betray that the
  // key had reached the play scene.
  EXPECT_NE(game->run("ads status")["interstitial"]["state"], "showing");
  EXPECT_TRUE(visible("shopPanel")) << "the shop beneath stays open";
}

TEST_P(Layers, TheGallerysLinksAndListStayClearOfTheBanner) {
  start();
  tap("Play");
  // Time for the change of scene, which the next line confirms before anything is measured.
  game->run("wait 1.5");
  ASSERT_EQ(game->run("scene")["scene"], "Gallery");
  const Box banner = box("AdCanvas/Banner");
  for (const char* link : {"PrivacyPolicy", "TermsOfuse"}) {
    EXPECT_FALSE(box(link).overlaps(banner)) << link << " lies under the banner";
  }
  // y grows downward, so the list's bottom must not pass the top of the links, nor its top the
  // bottom of the title. Touching is allowed.
  EXPECT_LE(box("Canvas/backgroundPanel").bottom(), box("PrivacyPolicy").y) << "the list runs over the links";
  EXPECT_GE(box("Canvas/backgroundPanel").y, box("Canvas/title").bottom()) << "the list runs over the title";
  game->run("opened");
  tap("PrivacyPolicy");
  tap("TermsOfuse");
  const std::vector<std::string> urls = opened();
  // Fatal, because the two lines below index the list.
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_NE(urls[0].find("/privacy-policy/"), std::string::npos) << urls[0];
  EXPECT_NE(urls[1].find("/terms-of-services/"), std::string::npos) << urls[1];
}

TEST_P(Layers, TheGiftsCountdownKeepsClearOfTheCalendarButton) {
  start();
  tap("dailyRewardBtn");
  game->run("wait 0.5");
  tap("ClaimDailyReward");
  game->run("wait 1");
  // The label must hold a countdown first, or the overlap checks would pass on an empty text.
  ASSERT_NE(object("rewardTimeTxt")["text"], "");
  EXPECT_FALSE(box("rewardTimeTxt").overlaps(box("ShowCalendarPanel")));
  EXPECT_FALSE(box("spinTimeTxt").overlaps(box("ShowCalendarPanel")));
}

TEST_P(Layers, TheColorPanelsButtonsKeepClearOfTheSwatchesAndNoDecorationStandsOverIt) {
  start({"--scene", "Main", "--category", "0", "--model", "0"});
  game->run("wait 0.6");  // the swatches rise above the banner
  // Seen first, so that its absence over the panel is the panel's doing.
  ASSERT_TRUE(visible("StarDeco"));
  tap("Canvas/colorsBtns/0");
  game->run("wait 0.6");
  ASSERT_TRUE(visible("Canvas/ColorPanel"));
  EXPECT_FALSE(visible("StarDeco")) << "the decoration's star stands over the panel";
  const Box banner = box("AdCanvas/Banner");
  for (const char* button : {"setDefaultColor", "CloseColorPanel", "DoneColorPanel"}) {
    const Box b = box(std::string("Canvas/ColorPanel/") + button);
    EXPECT_FALSE(b.overlaps(banner)) << button;
    for (int i = 0; i < 7; ++i) {
      const std::string swatch = "Canvas/colorsBtns/" + std::to_string(i);
      // Swatches that are not on show cannot be covered and are passed over.
      if (visible(swatch)) {
        EXPECT_FALSE(b.overlaps(box(swatch))) << button << " covers swatch " << i;
      }
    }
  }
  tap("Canvas/ColorPanel/CloseColorPanel");
  game->run("step 2");
  // The star has to come back once the panel closes.
  EXPECT_TRUE(visible("StarDeco"));
}

TEST_P(Layers, TheShopsAlertKeepsOffTheCoinPacksAndAClaimedOfferLeavesNoGap) {
  start();
  game->run("wait 1");  // the rewarded video loads
  // One video watched with no more to come: the next ask finds none.
  game->run("ads fill off");
  tap("CoinAddBtn");
  game->run("wait 0.6");
  tap("WatchAd");
  // Ends the one loaded video. With filling off, its replacement fails to load, and the second
  // WatchAd below has nothing to show.
  ASSERT_TRUE(game->run("ads finish")["ok"]);
  game->run("wait 2.5");
  tap("CoinAddBtn");
  game->run("wait 0.6");
  tap("WatchAd");
  game->run("wait 0.5");
  ASSERT_EQ(object("alertText")["text"], "Ad Not Available");
  const Box alert = box("alertText");
  // The alert must miss all four packs and still end inside the shop's body.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(alert.overlaps(box("Coin/shopPanel/Body/coinPack#" + std::to_string(i)))) << "pack " << i;
  }
  EXPECT_LE(alert.bottom(), box("Coin/shopPanel/Body").bottom());

  const Box offer = box("downloadOffer");
  // Measured while the offer is there, since its box is of no use once it is hidden. If the offer
  // ends at 500 and the packs begin at 512, the gap is 12.
  const double below_offer = box("CoinPacks").y - offer.bottom();
  const double body_top = box("Coin/shopPanel/Body").y;
  game->run("apps set com.wendlemoor.pebblestack");
  tap("HideShopPanel");
  game->run("wait 0.6");
  tap("CoinAddBtn");
  game->run("wait 0.6");
  tap("claimBtn");
  game->run("step 2");
  ASSERT_FALSE(visible("downloadOffer"));
  // The invite button is now the packs' upper neighbour and must keep the offer's old gap: 12
  // before allows 10 to 14 now. A larger gap means that the hidden offer still takes up room.
  EXPECT_NEAR(box("CoinPacks").y - box("facebookInviteBtn").bottom(), below_offer, 2.0)
      << "the claimed offer left an empty band";
  const Box body = box("Coin/shopPanel/Body");
  EXPECT_NEAR(body.y, body_top, 0.5) << "the shop's top moved";
  EXPECT_LE(box("Coin/shopPanel/Body/coinPack#0").bottom(), body.bottom());
  EXPECT_LE(box("alertText").bottom(), body.bottom());
}

// The generator puts the shape's name at the end of the test's name, as in
// Shapes/Layers.<test>/tall, so a failure tells its window.
INSTANTIATE_TEST_SUITE_P(Shapes, Layers, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<WindowShape>& info) { return std::string(info.param.name); });

// The tests that do not depend on the window's shape run on this one alone.
constexpr WindowShape kPhone = kShapes[0];

TEST_F(LayerRun, TheCalendarButtonMarksADayToClaimAndClaimedDaysKeepOneLook) {
  start(kPhone);
  EXPECT_TRUE(visible("Canvas/homePanel/ShowCalendarPanel/mark")) << "the first day waits";
  tap("ShowCalendarPanel");
  game->run("wait 0.6");
  tap("Day1");
  game->run("wait 0.2");
  // Kept from the first run to compare with the look after the restart.
  const Json claimed = object("Day1")["sprite"];
  EXPECT_FALSE(visible("Canvas/homePanel/ShowCalendarPanel/mark"));
  // The second run starts on the same folder, so the claimed day has to come back from what was
  // saved.
  game->run("quit");

  start(kPhone);
  EXPECT_FALSE(visible("Canvas/homePanel/ShowCalendarPanel/mark")) << "today's day is claimed";
  tap("ShowCalendarPanel");
  game->run("wait 0.6");
  EXPECT_EQ(object("Day1")["sprite"], claimed) << "a claimed day looks otherwise after a restart";
  EXPECT_TRUE(visible("Canvas/calendarPanel/Body/rewardBtns/Day1/Claimed"));
  // 86400 seconds are one day. A single step follows, so the mark must react to the clock without
  // the calendar being opened again.
  game->run("clock add 86400");
  game->run("step");
  EXPECT_TRUE(visible("Canvas/homePanel/ShowCalendarPanel/mark")) << "the next day waits";
}

TEST_F(LayerRun, TheSettingsDropDownStandsOnACard) {
  start(kPhone);
  tap("Play");
  game->run("wait 1.5");
  tap("toggleDropDownIcons");
  game->run("wait 1");
  const Json list = object("iconList");
  ASSERT_TRUE(list.contains("color")) << "the icons float with no backing";
  // Entry 3 is the alpha: the card must be fully opaque.
  EXPECT_EQ(list["color"][3], 1.0);
  const Box card = box("iconList");
  for (const char* icon : {"musicBtn", "soundBtn", "vibrationBtn"}) {
    const Box b = box(icon);
    // All four edges of the icon must lie within the card; sharing an edge is allowed.
    EXPECT_TRUE(b.x >= card.x && b.y >= card.y && b.x + b.w <= card.x + card.w && b.bottom() <= card.bottom())
        << icon << " stands off its card";
  }
}

TEST_F(LayerRun, TheShareSheetsOwnTargetsShowDrawnGlyphs) {
  start(kPhone);
  tap("shareUs");
  game->run("wait 0.5");
  const std::string targets = std::string(kSheet) + "/Sheet/Targets/";
  const char* glyphs[] = {"share/link", "share/picture"};
  for (int i = 0; i < 2; ++i) {
    const std::string icon = targets + "Target#" + std::to_string(i) + "/Icon";
    // One child means that the glyph stands alone, with no letter left next to it.
    EXPECT_EQ(object(icon)["childCount"], 1) << "a lettered placeholder beside the glyph";
    EXPECT_EQ(object(icon + "/Glyph")["sprite"], glyphs[i]);
  }
}

// The pixels of a screenshot, RGB.
struct Shot {
  int width = 0, height = 0;
  // Rows from the top, three bytes a pixel, with no padding between rows.
  std::vector<unsigned char> rgb;
  static Shot read(const fs::path& png) {
    Shot s;
    int n = 0;
    // The final 3 asks for RGB whatever the file holds; n receives the file's own channel count
    // and is not used. If loading fails, px is null and rgb stays empty.
    unsigned char* px = stbi_load(png.c_str(), &s.width, &s.height, &n, 3);
    if (px) s.rgb.assign(px, px + static_cast<size_t>(s.width) * s.height * 3);
    stbi_image_free(px);
    return s;
  }
  // Relative luminance of a pixel.
  double luminance(int x, int y) const {
    // Undoes the sRGB curve, taking 0..255 to linear 0..1. A grey of 128 comes out near 0.216.
    auto lin = [](unsigned char c) {
      const double v = c / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // x and y must lie inside the picture, as nothing checks them. With width 540, the pixel at x
    // 5, y 2 starts at byte (2 * 540 + 5) * 3 = 3255.
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
  }
};

TEST_F(LayerRun, ALongCoinCountKeepsClearOfTheAddButton) {
  start(kPhone);
  // Stored and then read by a fresh run, so the counter is laid out with the long number from the
  // start.
  game->run("prefs set coinsValue int 12345678");
  game->run("quit");
  start(kPhone);
  ASSERT_EQ(object("coinText")["text"], "12345678");
  const fs::path png = folders->shots / "layers-coin-counter.png";
  ASSERT_TRUE(game->run("screenshot " + png.string())["ok"]);
  const Shot shot = Shot::read(png);
  // A picture that could not be read has width 0 and must stop here, before luminance() indexes
  // into it.
  ASSERT_GT(shot.width, 0);
  // The add button is drawn over the count: lettering that reaches its disc is cut at the
  // disc's edge, so the few columns just left of it show ink. A count that fits leaves them clear.
  const Box disc = box("CoinAddBtn"), glyph = box("Coin/CoinBar/CoinAddBtn/Icon");
  int ink = 0;
  for (int y = static_cast<int>(glyph.y); y < static_cast<int>(glyph.bottom()); ++y) {
    // Looks at the four columns before the disc, over the rows of the button's icon: a disc at x
    // 500.6 gives columns 496 to 499. Below 0.2 counts as ink, which for a grey means a value of
    // 123 or less.
    for (int x = static_cast<int>(disc.x) - 4; x < static_cast<int>(disc.x); ++x) ink += shot.luminance(x, y) < 0.2;
  }
  EXPECT_EQ(ink, 0) << "the count runs under the add button";
}

}  // namespace
