// The play scene and the two persistent templates, as tests, drive scripts and people debugging
// find them: objects named after the fields that hold them, and the shapes the code expects.
#include "gameplay/PlayWorld.h"
#include "gameplay/Pop.h"
#include "gameplay/PopRotate.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"

namespace play_test {
namespace {

class MainScene : public PlayWorld {};

TEST_F(MainScene, TheControllerFindsEveryObjectByItsFieldsName) {
  // Switched on before the scene loads, so that the false read afterwards can only come from the
  // play scene turning it off.
  input.set_multi_touch(true);
  Play(4, 1);
  EXPECT_FALSE(input.multi_touch()) << "only the first finger drives the play scene";
  GameController& c = gc();
  EXPECT_EQ(c.object().name(), "Main Camera");
  EXPECT_EQ(c.currentModel.get(), model());
  EXPECT_EQ(model()->parent(), nullptr) << "the model instance is the root object \"Model\"";
  // Each pointer is paired with its field's name, so a failure says which field is empty or holds
  // an object of another name.
  const std::pair<engine::Object*, const char*> fields[] = {
      {c.ratingPanel.get(), "ratingPanel"}, {c.starPanel.get(), "starPanel"}, {c.colorsBtns.get(), "colorsBtns"},
      {c.Onadpos.get(), "Onadpos"},         {c.OffAdPos.get(), "OffAdPos"},
  };
  for (const auto& [object, name] : fields) {
    // A null has to end the test here, because the next line reads the object's name.
    ASSERT_NE(object, nullptr) << name;
    EXPECT_EQ(object->name(), name);
  }
  EXPECT_NE(c.ratingPanel->child(0), nullptr) << "the prompt's body pops in and out";
  for (const char* button : {"Back", "noRating", "yesRating"}) {
    engine::Object* b = world.find(button);
    ASSERT_NE(b, nullptr) << button;
    EXPECT_NE(b->get_component<engine::Button>(), nullptr) << button;
  }
  // The rating panel starts hidden, so this lookup by name has to return inactive objects too; a
  // null would crash here.
  EXPECT_FALSE(world.find("ratingPanel")->active_self());
  EXPECT_EQ(world.find_with_tag("MainCamera"), &c.object());
}

// Categories 0 to 3 are the flat toys and 4 upwards the turning ones. Both components are checked
// on each bubble, so one carrying both or neither fails: in category 3 Pop must be there and
// PopRotate absent, in category 4 the reverse.
TEST_F(MainScene, TurningToysGetPopRotateAndFlatToysPop) {
  for (int category = 0; category < GlobalValues::kCategoryCount; ++category) {
    Play(category);
    for (engine::Object* b : bubbles()) {
      EXPECT_EQ(b->get_component<Pop>() != nullptr, category < 4) << category;
      EXPECT_EQ(b->get_component<PopRotate>() != nullptr, category >= 4) << category;
    }
  }
}

TEST_F(MainScene, TheTemplatesHaveWhatTheirComponentsExpect) {
  StartRun();
  MusicManager& m = music();
  EXPECT_EQ(m.object().name(), "Music");
  EXPECT_GE(m.popClips.size(), 8u);
  for (const auto& clip : m.popClips) EXPECT_NE(clip, nullptr);
  EXPECT_GE(m.popSource.size(), 1u);
  EXPECT_TRUE(m.backgroundSource->loop());

  Coin& w = coin();
  engine::Object* holder = w.coinAnimParent.get();
  // The checks below read the holder's name and children, so an empty reference stops the test at
  // this point.
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->name(), "coinAnimParent");
  EXPECT_GE(holder->child_count(), 1u) << "its first child is the coin each flight copies";
  EXPECT_EQ(w.coinImage->name(), "coinImage");
  EXPECT_EQ(w.CoinAddBtn->object().name(), "CoinAddBtn");
  EXPECT_NE(w.object().get_component<engine::CanvasGroup>(), nullptr);
}

}  // namespace
}  // namespace play_test
