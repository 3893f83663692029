// The small effects: the praise's sequence, the rotators at several frame rates, and a one-shot
// particle effect that clears itself away.
#include "gameplay/Appreciation.h"
#include "gameplay/DestroyParticle.h"
#include "gameplay/PlayWorld.h"
#include "gameplay/Rotate.h"
#include "gameplay/RotateSelf.h"
#include "platform/render/particles.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"

namespace play_test {
namespace {

class Praise : public PlayWorld {};

TEST_F(Praise, SpringsUpRestsShrinksToAQuarterAndHidesAfterAboutPointEightFiveSeconds) {
  Play(0);
  Appreciation& a = *Appreciation::instance.get();
  auto only = std::make_shared<engine::Sprite>();
  a.sprites = {only};
  engine::Object& image = *a.object().child(0);
  EXPECT_FALSE(image.active_self());

  for (int round = 0; round < 2; ++round) {
    a.Appreciate();
    EXPECT_TRUE(image.active_self());
    EXPECT_EQ(image.local_scale(), glm::vec3(0.0f)) << "round " << round;
    EXPECT_EQ(image.get_component<engine::Image>()->sprite, only);
    wait(0.5);
    EXPECT_EQ(image.local_scale(), glm::vec3(1.0f));
    wait(0.15);
    EXPECT_EQ(image.local_scale(), glm::vec3(1.0f)) << "resting";
    wait(0.1);
    EXPECT_NEAR(image.local_scale().x, 0.625f, 1e-3f) << "halfway down, linear";
    EXPECT_TRUE(image.active_self());
    wait(0.1);
    EXPECT_FALSE(image.active_self());
    EXPECT_EQ(image.local_scale(), glm::vec3(0.25f));
  }
}

TEST_F(Praise, PicksEveryPictureWithEqualChance) {
  Play(0);
  Appreciation& a = *Appreciation::instance.get();
  a.sprites = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>(),
               std::make_shared<engine::Sprite>()};
  int counts[3] = {};
  for (int i = 0; i < 3000; ++i) {
    auto s = a.GetSprite();
    for (int k = 0; k < 3; ++k) counts[k] += s == a.sprites[k];
  }
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(counts[k], 1000, 120) << k;
}

// The rotators in a bare world stepped at a given rate.
class Rotators : public ::testing::TestWithParam<int> {
 protected:
  Rotators() { world.log().set_echo(false); }
  void run_for(double seconds) {
    const int fps = GetParam();
    for (int i = 0; i < static_cast<int>(std::lround(seconds * fps)); ++i) {
      world.frame(engine::Time::to_nanos(1.0 / fps));
    }
  }
  engine::World world;
};

TEST_P(Rotators, TurnAtTheirSpeedWhateverTheFrameRate) {
  engine::Object& spin = world.create_object("spin");
  spin.set_local_euler({10.0f, 20.0f, 30.0f});
  spin.add_component<Rotate>();
  engine::Object& star = world.create_object("star");
  star.set_local_euler({0.0f, 0.0f, 5.0f});
  star.add_component<RotateSelf>();
  run_for(1.0);
  EXPECT_NEAR(spin.euler().y, 20.0f + 100.0f, 0.01f);
  EXPECT_NEAR(spin.euler().x, 10.0f, 1e-4f);
  EXPECT_NEAR(star.euler().z, 5.0f + 35.0f, 0.01f);

  // Another change of the rotation is overwritten at the next frame.
  spin.set_local_euler({0.0f, 0.0f, 0.0f});
  run_for(1.0);
  EXPECT_NEAR(spin.euler().y, 20.0f + 200.0f, 0.02f);
  EXPECT_NEAR(spin.euler().x, 10.0f, 1e-4f);
}

TEST_P(Rotators, TheStarsScalePulsesBackAndForthAroundItsOwnScale) {
  engine::Object& star = world.create_object("star");
  star.set_local_scale(glm::vec3(0.6f));
  star.add_component<RotateSelf>();
  float lowest = 1e9f, highest = -1e9f;
  // The punch starts in the first frame; 6 s after it is four whole swings, each ending at rest.
  for (int i = 0; i < 6 * GetParam() + 1; ++i) {
    world.frame(engine::Time::to_nanos(1.0 / GetParam()));
    lowest = std::min(lowest, star.local_scale().x);
    highest = std::max(highest, star.local_scale().x);
  }
  // A punch of 0.35 swings above and below the start and never drifts away from it.
  EXPECT_GT(highest, 0.6f + 0.2f);
  EXPECT_LT(lowest, 0.6f - 0.05f);
  EXPECT_NEAR(star.local_scale().x, 0.6f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Rotators, ::testing::Values(30, 60, 144));

TEST(DestroyParticle, TheEffectsObjectLivesExactlyItsDuration) {
  engine::World world;
  world.log().set_echo(false);
  engine::Object& puff = world.create_object("puff");
  puff.add_component<engine::ParticleSystem>().duration = 1.2f;
  puff.add_component<DestroyParticle>();
  const int64_t step = engine::Time::to_nanos(1.0 / 60);
  world.frame(step);  // it starts here
  for (int i = 0; i < 71; ++i) world.frame(step);
  EXPECT_NE(world.find("puff"), nullptr);
  world.frame(step);
  EXPECT_EQ(world.find("puff"), nullptr);
}

}  // namespace
}  // namespace play_test
