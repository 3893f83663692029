// The layers a player can reach with the banner up, through the real binary offscreen on the
// window shapes of phones and tablets: the share sheet over everything (its buttons, the back
// key and a tap beside it), the gallery's links, the color panel beside the swatches, the shop,
// the menu's buttons and the calendar.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <stb_image.h>

#include "support/game_process.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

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
  bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// Relative luminance and the contrast ratio of two colors, as the accessibility guidelines
// define them.
double Luminance(const Rgb& c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of a screenshot, RGB.
struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  static Shot read(const fs::path& png) {
    Shot s;
    int n = 0;
    unsigned char* px = stbi_load(png.c_str(), &s.width, &s.height, &n, 3);
    if (px) s.rgb.assign(px, px + static_cast<size_t>(s.width) * s.height * 3);
    stbi_image_free(px);
    return s;
  }
  Rgb at(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
  }
  double luminance(int x, int y) const { return Luminance(at(x, y)); }
};

// One run of the game on a fresh data folder; `start` may come again on the same folder.
class LayerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(GameProcess::binary())) GTEST_SKIP() << "poptoy is not built";
    folders = std::make_unique<GameFolders>("poptoy-layers-");
  }
  void TearDown() override {
    game.reset();
    if (folders) fs::remove_all(folders->data);
  }

  // Starts the game on `shape` and waits for the banner to show.
  void start(const WindowShape& shape, std::vector<std::string> args = {}) {
    game.reset();
    args.insert(args.begin(),
                {"--offscreen", "--width", std::to_string(shape.width), "--height", std::to_string(shape.height)});
    game = std::make_unique<GameProcess>(args, folders->data);
    ASSERT_TRUE(game->run("scene")["ok"]) << "the game did not start; see " << (folders->data / "stderr.txt");
    for (int i = 0; i < 40 && !game->run("ads status")["banner"]["shown"].get<bool>(); ++i) game->run("wait 0.1");
    ASSERT_TRUE(game->run("ads status")["banner"]["shown"]) << "no banner";
  }
  Json object(const std::string& path) {
    const Json a = game->run("find " + path);
    EXPECT_TRUE(a["ok"]) << path << ": " << a.dump();
    return a["object"];
  }
  Box box(const std::string& path) {
    const Json r = object(path)["rect"];
    EXPECT_TRUE(r.is_array()) << path << " has no box on screen";
    if (!r.is_array()) return {};
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
  }
  bool visible(const std::string& path) { return object(path)["visible"].get<bool>(); }
  void tap(const std::string& path) { ASSERT_TRUE(game->run("tap " + path)["ok"]) << path; }
  std::vector<std::string> opened() {
    std::vector<std::string> out;
    const Json answer = game->run("opened");
    for (const Json& u : answer["urls"]) out.push_back(u.get<std::string>());
    return out;
  }

  // Keeps a screenshot under screenshots/layers/ and checks the contrast of every label on it
  // that is drawn as declared (one dimmed under a panel or fading is not what a player reads):
  // at least 4.5:1 against what is behind it, 3:1 for lettering of 48 canvas pixels or more;
  // an outlined label against its outline. Answers how many labels it measured.
  int shot_and_check(const std::string& name) {
    const fs::path dir = folders->shots / "layers";
    fs::create_directories(dir);
    const fs::path png = dir / (name + ".png");
    EXPECT_TRUE(game->run("screenshot " + png.string())["ok"]) << name;
    const Shot shot = Shot::read(png);
    if (shot.width == 0) {
      ADD_FAILURE() << "cannot read " << png;
      return 0;
    }
    // Everything drawn, in drawing order: the canvases by their order (the scene's, the wallet's,
    // the ads', the share sheet's), each depth first.
    const Json roots = game->run("tree")["tree"];
    const std::map<std::string, int> canvas_order{{"Coin", 10}, {"AdCanvas", 1000}, {"ShareSheet", 2000}};
    std::vector<std::pair<int, const Json*>> roots_in_order;
    for (const Json& root : roots) {
      const auto it = canvas_order.find(root["name"].get<std::string>());
      roots_in_order.emplace_back(it == canvas_order.end() ? 0 : it->second, &root);
    }
    std::stable_sort(roots_in_order.begin(), roots_in_order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Drawn> drawn;
    for (const auto& [order, root] : roots_in_order) flatten(*root, true, drawn);
    int measured = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      const Drawn& d = drawn[i];
      if (!d.live || !d.node->contains("textColor") || (*d.node)["text"].get<std::string>().empty()) continue;
      if (d.node->value("alpha", 1.0) < 0.99) continue;
      // A label that something drawn later covers (a panel's dimmed backdrop, the banner, a
      // sheet) is not what a player reads.
      const double cx = d.box.x + d.box.w / 2, cy = d.box.y + d.box.h / 2;
      bool covered = false;
      for (size_t j = i + 1; j < drawn.size() && !covered; ++j) {
        const Drawn& over = drawn[j];
        covered =
            over.opaque && cx > over.box.x && cx < over.box.x + over.box.w && cy > over.box.y && cy < over.box.bottom();
      }
      if (!covered) measured += check_label(shot, d, name);
    }
    return measured;
  }

 private:
  struct Drawn {
    const Json* node;
    Box box;
    bool live;    // no control above it is switched off (whose lettering fades on purpose)
    bool opaque;  // an image that hides what is under it
  };

  static Rgb rgb(const Json& c) { return {c[0].get<double>(), c[1].get<double>(), c[2].get<double>()}; }

  static void flatten(const Json& node, bool live, std::vector<Drawn>& out) {
    if (!node.value("visible", false)) return;
    if (node.contains("interactable") && !node["interactable"].get<bool>()) live = false;
    if (node.contains("rect")) {
      const Json& r = node["rect"];
      const bool image = node.contains("fill");
      const bool opaque = image && (node["sprite"].is_string() || node["color"][3].get<double>() >= 0.5);
      out.push_back(
          {&node, {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()}, live, opaque});
    }
    for (const Json& child : node["children"]) flatten(child, live, out);
  }

  int check_label(const Shot& shot, const Drawn& d, const std::string& name) {
    const Json& node = *d.node;
    const int x0 = std::max(0, static_cast<int>(d.box.x)), y0 = std::max(0, static_cast<int>(d.box.y));
    const int x1 = std::min(shot.width, static_cast<int>(d.box.x + d.box.w));
    const int y1 = std::min(shot.height, static_cast<int>(d.box.bottom()));
    if (x1 - x0 < 4 || y1 - y0 < 4) return 0;
    const Rgb ink = rgb(node["textColor"]);
    // The ground: the commonest color of the box that is not the lettering's.
    auto bucket = [](const Rgb& c) {
      return (static_cast<int>(c.r * 15.99) << 8) | (static_cast<int>(c.g * 15.99) << 4) |
             static_cast<int>(c.b * 15.99);
    };
    std::map<int, int> grounds;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Rgb c = shot.at(x, y);
        if (Contrast(c, ink) >= 1.4) ++grounds[bucket(c)];
      }
    }
    if (grounds.empty()) return 0;
    const int q =
        std::max_element(grounds.begin(), grounds.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    Rgb ground;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Rgb c = shot.at(x, y);
        if (bucket(c) != q) continue;
        ground.r += c.r, ground.g += c.g, ground.b += c.b, ++n;
      }
    }
    ground = {ground.r / n, ground.g / n, ground.b / n};
    const bool outlined = node.contains("outlineColor");
    const Rgb behind = outlined ? rgb(node["outlineColor"]) : ground;
    const double ratio = Contrast(ink, behind);
    const double needed = node["fontSize"].get<double>() >= 48.0 ? 3.0 : 4.5;
    EXPECT_GE(ratio, needed) << name << ": \"" << node["text"].get<std::string>() << "\" ("
                             << node["path"].get<std::string>() << ", " << node["fontSize"] << " px) on (" << behind.r
                             << ", " << behind.g << ", " << behind.b << ")" << (outlined ? " outline" : "");
    return 1;
  }

 protected:
  std::unique_ptr<GameFolders> folders;
  std::unique_ptr<GameProcess> game;
};

// The same on each window shape.
class Layers : public LayerRun, public ::testing::WithParamInterface<WindowShape> {
 protected:
  void start(std::vector<std::string> args = {}) { LayerRun::start(GetParam(), std::move(args)); }
};

constexpr const char* kSheet = "ShareSheet/shareSheet";

TEST_P(Layers, TheShareSheetStandsOverTheBannerAndTheBackKeyAndATapBesideItCancelIt) {
  start();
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
  const Box toy = box("Canvas/homePanel/Toy");
  const std::string at = std::to_string(toy.x + toy.w / 2) + " " + std::to_string(toy.y + toy.h / 2);
  game->run("down " + at);
  game->run("up");
  game->run("step 2");
  EXPECT_FALSE(visible(kSheet));
  EXPECT_EQ(game->run("scene")["scene"], "Home");
}

TEST_P(Layers, TheBackKeyOverTheShopsInviteSheetStaysInPlay) {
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
  EXPECT_NE(game->run("ads status")["interstitial"]["state"], "showing");
  EXPECT_TRUE(visible("shopPanel")) << "the shop beneath stays open";
}

TEST_P(Layers, TheGallerysLinksAndListStayClearOfTheBanner) {
  start();
  tap("Play");
  game->run("wait 1.5");
  ASSERT_EQ(game->run("scene")["scene"], "Gallery");
  const Box banner = box("AdCanvas/Banner");
  for (const char* link : {"PrivacyPolicy", "TermsOfuse"}) {
    EXPECT_FALSE(box(link).overlaps(banner)) << link << " lies under the banner";
  }
  EXPECT_LE(box("Canvas/backgroundPanel").bottom(), box("PrivacyPolicy").y) << "the list runs over the links";
  EXPECT_GE(box("Canvas/backgroundPanel").y, box("Canvas/title").bottom()) << "the list runs over the title";
  game->run("opened");
  tap("PrivacyPolicy");
  tap("TermsOfuse");
  const std::vector<std::string> urls = opened();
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
  ASSERT_NE(object("rewardTimeTxt")["text"], "");
  EXPECT_FALSE(box("rewardTimeTxt").overlaps(box("ShowCalendarPanel")));
  EXPECT_FALSE(box("spinTimeTxt").overlaps(box("ShowCalendarPanel")));
}

TEST_P(Layers, TheColorPanelsButtonsKeepClearOfTheSwatchesAndNoDecorationStandsOverIt) {
  start({"--scene", "Main", "--category", "0", "--model", "0"});
  game->run("wait 0.6");  // the swatches rise above the banner
  ASSERT_TRUE(visible("StarDeco"));
  tap("Canvas/colorsBtns/0");
  game->run("wait 0.6");
  ASSERT_TRUE(visible("Canvas/ColorPanel"));
  EXPECT_FALSE(visible("StarDeco")) << "the decoration's star stands over the panel";
  EXPECT_FALSE(visible("Sparkle")) << "the decoration's bubbles show through the panel";
  const Box banner = box("AdCanvas/Banner");
  for (const char* button : {"setDefaultColor", "CloseColorPanel", "DoneColorPanel"}) {
    const Box b = box(std::string("Canvas/ColorPanel/") + button);
    EXPECT_FALSE(b.overlaps(banner)) << button;
    for (int i = 0; i < 7; ++i) {
      const std::string swatch = "Canvas/colorsBtns/" + std::to_string(i);
      if (visible(swatch)) {
        EXPECT_FALSE(b.overlaps(box(swatch))) << button << " covers swatch " << i;
      }
    }
  }
  tap("Canvas/ColorPanel/CloseColorPanel");
  game->run("step 2");
  EXPECT_TRUE(visible("StarDeco"));
  EXPECT_TRUE(visible("Sparkle"));
}

TEST_P(Layers, TheShopsAlertKeepsOffTheCoinPacksAndAClaimedOfferLeavesNoGap) {
  start();
  game->run("wait 1");  // the rewarded video loads
  // One video watched with no more to come: the next ask finds none.
  game->run("ads fill off");
  tap("CoinAddBtn");
  game->run("wait 0.6");
  tap("WatchAd");
  ASSERT_TRUE(game->run("ads finish")["ok"]);
  game->run("wait 2.5");
  tap("CoinAddBtn");
  game->run("wait 0.6");
  tap("WatchAd");
  game->run("wait 0.5");
  ASSERT_EQ(object("alertText")["text"], "Ad Not Available");
  const Box alert = box("alertText");
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(alert.overlaps(box("Coin/shopPanel/Body/coinPack#" + std::to_string(i)))) << "pack " << i;
  }
  EXPECT_LE(alert.bottom(), box("Coin/shopPanel/Body").bottom());

  const Box offer = box("downloadOffer");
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
  EXPECT_NEAR(box("CoinPacks").y - box("facebookInviteBtn").bottom(), below_offer, 2.0)
      << "the claimed offer left an empty band";
  const Box body = box("Coin/shopPanel/Body");
  EXPECT_NEAR(body.y, body_top, 0.5) << "the shop's top moved";
  EXPECT_LE(box("Coin/shopPanel/Body/coinPack#0").bottom(), body.bottom());
  EXPECT_LE(box("alertText").bottom(), body.bottom());
}

// Every screen a player reaches from the menu, each with the banner up, kept as screenshots and
// read for the contrast of its labels.
TEST_P(Layers, EveryScreenWithTheBannerUpIsKeptAndItsLabelsRead) {
  const std::string shape = GetParam().name;
  start();
  int measured = shot_and_check(shape + "-menu");
  struct Panel {
    const char* name;
    const char* open;
    const char* close;
  };
  const Panel panels[] = {{"gift", "dailyRewardBtn", "closeRewardPanel"},
                          {"calendar", "ShowCalendarPanel", "closeCalendarPanel"},
                          {"wheel", "spinWheelPanelBtn", "spinWheelBackButton"},
                          {"shop", "CoinAddBtn", "HideShopPanel"}};
  for (const Panel& p : panels) {
    tap(p.open);
    game->run("wait 0.6");
    measured += shot_and_check(shape + "-" + p.name);
    tap(p.close);
    game->run("wait 0.6");
  }
  tap("shareUs");
  game->run("wait 0.6");
  measured += shot_and_check(shape + "-share");
  game->run("share reply cancelled");
  game->run("step 2");

  tap("Play");
  game->run("wait 2");
  measured += shot_and_check(shape + "-gallery");
  // The first category's card.
  std::string first;
  const Json rows = game->run("tree Canvas/backgroundPanel/simpleDemo/scroller/Content 2")["tree"][0]["children"];
  for (const Json& row : rows) {
    if (row["active"].get<bool>() && row.value("row", Json()) == 0)
      first = row["children"][0]["path"].get<std::string>();
  }
  ASSERT_FALSE(first.empty()) << "no first row";
  tap(first);
  game->run("wait 1.5");
  measured += shot_and_check(shape + "-gallery-models");

  start({"--scene", "Main", "--category", "0", "--model", "0"});
  game->run("wait 0.6");
  tap("Canvas/colorsBtns/0");
  game->run("wait 0.6");
  measured += shot_and_check(shape + "-color-panel");
  EXPECT_GT(measured, 60) << "the labels were not found on the screenshots";
}

INSTANTIATE_TEST_SUITE_P(Shapes, Layers, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<WindowShape>& info) {
                           return std::string(info.param.name);
                         });

constexpr WindowShape kPhone = kShapes[0];

TEST_F(LayerRun, TheCalendarButtonMarksADayToClaimAndClaimedDaysKeepOneLook) {
  start(kPhone);
  EXPECT_TRUE(visible("Canvas/homePanel/ShowCalendarPanel/mark")) << "the first day waits";
  tap("ShowCalendarPanel");
  game->run("wait 0.6");
  tap("Day1");
  game->run("wait 0.2");
  const Json claimed = object("Day1")["sprite"];
  EXPECT_FALSE(visible("Canvas/homePanel/ShowCalendarPanel/mark"));
  game->run("quit");

  start(kPhone);
  EXPECT_FALSE(visible("Canvas/homePanel/ShowCalendarPanel/mark")) << "today's day is claimed";
  tap("ShowCalendarPanel");
  game->run("wait 0.6");
  EXPECT_EQ(object("Day1")["sprite"], claimed) << "a claimed day looks otherwise after a restart";
  EXPECT_TRUE(visible("Canvas/calendarPanel/Body/rewardBtns/Day1/Claimed"));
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
  EXPECT_EQ(list["color"][3], 1.0);
  const Box card = box("iconList");
  for (const char* icon : {"musicBtn", "soundBtn", "vibrationBtn"}) {
    const Box b = box(icon);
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
    EXPECT_EQ(object(icon)["childCount"], 1) << "a lettered placeholder beside the glyph";
    EXPECT_EQ(object(icon + "/Glyph")["sprite"], glyphs[i]);
  }
}

TEST_F(LayerRun, ALongCoinCountKeepsClearOfTheAddButton) {
  start(kPhone);
  game->run("prefs set coinsValue int 12345678");
  game->run("quit");
  start(kPhone);
  ASSERT_EQ(object("coinText")["text"], "12345678");
  const fs::path png = folders->shots / "layers-coin-counter.png";
  ASSERT_TRUE(game->run("screenshot " + png.string())["ok"]);
  const Shot shot = Shot::read(png);
  ASSERT_GT(shot.width, 0);
  // The add button is drawn over the count: lettering that reaches its disc is cut at the
  // disc's edge, so the few columns just left of it show ink. A count that fits leaves them clear.
  const Box disc = box("CoinAddBtn"), glyph = box("Coin/CoinBar/CoinAddBtn/Icon");
  int ink = 0;
  for (int y = static_cast<int>(glyph.y); y < static_cast<int>(glyph.bottom()); ++y) {
    for (int x = static_cast<int>(disc.x) - 4; x < static_cast<int>(disc.x); ++x) ink += shot.luminance(x, y) < 0.2;
  }
  EXPECT_EQ(ink, 0) << "the count runs under the add button";
}

}  // namespace
