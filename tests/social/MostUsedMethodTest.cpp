// The store-link toolbox: which link each store and device gives, the installed-app check that
// fails quietly, the rating counters, and the instance that makes itself once.
#include "gameplay/PlayWorld.h"
#include "social/MostUsedMethod.h"
#include "state/PrefKeys.h"

namespace play_test {
namespace {

// Runs the toolbox in a play world and compares the links it builds, the preferences it writes and
// the pages it opens with expected values. Instance(world) makes the object, but the store choice
// is copied from GlobalValues::isAmazon only when the object starts, in the next step. Tests that
// need the Amazon links therefore set the shared value first and then step. The parameterised
// suite walks the stores with and without their apps; the plain tests take the remaining behaviour
// one piece at a time.
const std::string kId = "com.wendlemoor.poptoy";

// One row of the store table: the device's state, then the rate and more-apps links expected from
// it. The name becomes the suffix of the test's name, so gtest needs it unique and made of
// letters, digits and underscores.
struct LinkCase {
  const char* name;
  bool amazon;
  std::vector<std::string> installed;
  std::string rate;
  std::string more;
};

class StoreLinks : public PlayWorld, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(StoreLinks, DeepLinkWhenTheStoreAppIsThereElseTheWebPage) {
  const LinkCase& c = GetParam();
  GlobalValues::isAmazon = c.amazon;
  device.set_installed(c.installed);
  MostUsedMethod& m = MostUsedMethod::Instance(world);
  step();  // it takes the store choice when it starts
  EXPECT_EQ(m.getRateUsLink(), c.rate);
  EXPECT_EQ(m.getMoreAppLink(), c.more);
  // The share link has no deep form: it is the web page whether or not the store's app is
  // installed, so it follows from the store alone and needs no column in the table.
  EXPECT_EQ(m.getshareUsLink(), c.amazon ? "http://www.amazon.com/gp/mas/dl/android?p=" + kId
                                         : "https://play.google.com/store/apps/details?id=" + kId);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreLinks,
                         ::testing::Values(LinkCase{"PlayStoreApp",
                                                    false,
                                                    {"com.android.vending"},
                                                    "market://details?id=" + kId,
                                                    "market://search?q=pub:Wendlemoor"},
                                           LinkCase{"OldMarketOnly",
                                                    false,
                                                    {"com.example.other", "com.google.market"},
                                                    "market://details?id=" + kId,
                                                    "market://search?q=pub:Wendlemoor"},
                                           LinkCase{"NoStoreApp",
                                                    false,
                                                    {},
                                                    "https://play.google.com/store/apps/details?id=" + kId,
                                                    "http://play.google.com/store/search?q=pub:Wendlemoor"},
                                           LinkCase{"AmazonApp",
                                                    true,
                                                    {"com.amazon.venezia"},
                                                    "amzn://apps/android?p=" + kId,
                                                    "amzn://apps/android?p=" + kId + "&showAll=1"},
                                           LinkCase{"AmazonWithoutApp",
                                                    true,
                                                    {"com.android.vending"},
                                                    "http://www.amazon.com/gp/mas/dl/android?p=" + kId,
                                                    "http://www.amazon.com/gp/mas/dl/android?p=" + kId + "&showAll=1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A separate fixture because StoreLinks carries a parameter, and gtest allows such a fixture only
// with TEST_P.
class Toolbox : public PlayWorld {};

TEST_F(Toolbox, TheLikeLinkOpensTheSocialAppWhenItIsInstalled) {
  MostUsedMethod& m = MostUsedMethod::Instance(world);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the link begins with this text.
  EXPECT_EQ(m.getlikeUsLink().rfind("https://", 0), 0u);
  device.set_installed({"com.facebook.katana"});
  EXPECT_EQ(m.getlikeUsLink().rfind("fb://page/", 0), 0u);
  EXPECT_TRUE(m.isRequiredAppDownloaded("com.facebook.katana"));
  // A package counts only by its whole name; the beginning of an installed one is not enough.
  EXPECT_FALSE(m.isRequiredAppDownloaded("com.facebook"));
}

TEST_F(Toolbox, AnUnreadableAppListCountsAsAbsentAndIsLogged) {
  device.set_installed({"com.android.vending"});
  device.set_readable(false);
  MostUsedMethod& m = MostUsedMethod::Instance(world);
  // The store's app is on the list, so the web page here can come only from the failed read being
  // taken as "not installed".
  EXPECT_EQ(m.getRateUsLink(), "https://play.google.com/store/apps/details?id=" + kId);
  EXPECT_TRUE(world.log().contains("Exception catch"));
}

TEST_F(Toolbox, LinksAskedBeforeItStartsSeeThePlayStore) {
  GlobalValues::isAmazon = true;
  MostUsedMethod& m = MostUsedMethod::Instance(world);
  // The shared value is already true, but the instance has not copied it yet and still answers for
  // the Play Store; the step below changes the answer.
  EXPECT_EQ(m.getshareUsLink(), "https://play.google.com/store/apps/details?id=" + kId);
  step();
  EXPECT_EQ(m.getshareUsLink(), "http://www.amazon.com/gp/mas/dl/android?p=" + kId);
}

TEST_F(Toolbox, MadeOnceAsAPersistentObjectOfItsOwnName) {
  MostUsedMethod& a = MostUsedMethod::Instance(world);
  MostUsedMethod& b = MostUsedMethod::Instance(world);
  EXPECT_EQ(&a, &b);
  int named = 0;
  for (const auto& root : world.roots()) named += root->name() == "MostUsedMethod";
  EXPECT_EQ(named, 1);
  EXPECT_TRUE(world.is_persistent(a.object()));
  // The object has to outlive the scene change, and Instance has to find it again rather than make
  // a second one.
  world.load_scene_now("Gallery");
  EXPECT_EQ(&MostUsedMethod::Instance(world), &a);
}

TEST_F(Toolbox, RatingCountersAndYesRateUs) {
  MostUsedMethod& m = MostUsedMethod::Instance(world);
  // Five games are too few for the rating prompt and six are enough, so the two checks sit on
  // either side of the limit.
  prefs->set_int(PrefKeys::gpcount, 5);
  EXPECT_FALSE(m.ShouldShowRate());
  m.setGamePlayedCount(6);
  EXPECT_EQ(prefs->get_int(PrefKeys::gpcount, 0), 6);
  EXPECT_TRUE(m.ShouldShowRate());
  // Agreeing to rate stores the flag that ends the prompt and opens the rate link, once.
  m.YesRateUs();
  EXPECT_EQ(prefs->get_int(PrefKeys::israted1, 0), 1);
  EXPECT_FALSE(m.ShouldShowRate());
  EXPECT_EQ(links.take(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + kId});
  EXPECT_FALSE(MostUsedMethod::shouldShowLeaderboard());
}

// The button needs both shared values: it is hidden while isAmazon is false, shows once that is
// true with ads on, and goes again when ads are turned off.
TEST_F(Toolbox, TheRemoveAdsButtonFollowsTheSharedValues) {
  MostUsedMethod& m = MostUsedMethod::Instance(world);
  step();
  EXPECT_FALSE(MostUsedMethod::shouldShowRemoveAdsButton());
  GlobalValues::isAmazon = true;  // after the copy was taken: the shared value counts
  EXPECT_TRUE(MostUsedMethod::shouldShowRemoveAdsButton());
  GlobalValues::isAdsOn = false;
  EXPECT_FALSE(MostUsedMethod::shouldShowRemoveAdsButton());
  // The instance keeps the false it copied in the step above, so its own field and the shared
  // value now differ.
  EXPECT_FALSE(m.isAmazon);
}

}  // namespace
}  // namespace play_test
