// The one-time set-up of a run: analytics starts every time, the audio object, the wallet and
// the picture lists are made once and survive every scene load.
#include "gameplay/PlayWorld.h"

namespace play_test {
namespace {

class RunSetup : public PlayWorld {
 protected:
  int roots_named(const std::string& name) const {
    int n = 0;
    for (const auto& root : world.roots()) n += root->name() == name;
    return n;
  }
};

TEST_F(RunSetup, MakesMusicAndCoinOnceAndTheyOutliveSceneLoads) {
  SetUpRun(world);
  SetUpRun(world);
  EXPECT_TRUE(analytics.initialized());
  EXPECT_TRUE(GlobalValues::isScriptPrefabInstantiated);
  EXPECT_EQ(GlobalValues::listofList.size(), 7u);
  // A scene loaded before their first frame must not take them away.
  world.load_scene_now("Gallery");
  step();
  EXPECT_EQ(roots_named("Music"), 1);
  EXPECT_EQ(roots_named("Coin"), 1);
  ASSERT_NE(MusicManager::controller.get(), nullptr);
  ASSERT_NE(Coin::Instance.get(), nullptr);

  Play(0);
  Play(5);
  EXPECT_EQ(roots_named("Music"), 1);
  EXPECT_EQ(roots_named("Coin"), 1);
  EXPECT_EQ(GlobalValues::listofList.size(), 7u);
}

}  // namespace
}  // namespace play_test
