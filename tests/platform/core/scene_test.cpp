// Scene changes (objects that survive them, the loaded notification, asynchronous loads, unknown
// names) and templates with object instantiation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/core_fixture.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Changes scenes by immediate, end-of-frame and asynchronous loads, and copies objects from live
// originals and from registered templates. Each scene builder writes "build" and its name, then
// creates a root whose Probe uses the scene's name, so one journal shows the old scene's teardown,
// the new build and the notification in order. Loads other than load_scene_now take effect when
// frames are run. The copying tests use Cell, whose awake entry reveals which object woke and with
// what field value.
class SceneTest : public WorldTest {
 protected:
  SceneTest() {
    for (const char* name : {"Home", "Gallery", "Main"}) {
      // The name is captured by value because the loop variable is gone when a builder runs; the
      // pointer stays good since it refers to a string literal.
      world.register_scene(name, [this, name](engine::World& w) {
        journal.push_back(std::string("build ") + name);
        w.create_object(std::string(name) + "Root").add_component<Probe>(journal, name);
      });
    }
    world.scene_loaded.add(
        [this](const std::string& name) { journal.push_back("loaded " + name + " as " + world.active_scene()); });
  }
};

TEST_F(SceneTest, SceneChangeReplacesAllButSurvivingObjectsThenNotifies) {
  world.load_scene_now("Home");
  engine::Object& music = world.create_object("Music");
  music.add_component<Probe>(journal, "music");
  engine::Object& voice = music.create_child("Voice");
  world.dont_destroy_on_load(&voice);  // marks the root it belongs to
  // A Ref turns false once its object is destroyed, which a plain pointer could not tell.
  engine::Ref<engine::Object> home(world.find("HomeRoot"));
  // Lets both probes record their start and first update before the journal is cleared. A Probe
  // without every_update notes no later update, so what follows comes from the scene change alone.
  frames(1);
  journal.clear();

  world.load_scene("Gallery");
  EXPECT_EQ(world.active_scene(), "Home") << "a load waits for the end of the frame";
  EXPECT_TRUE(home);
  frames(1);

  EXPECT_THAT(journal, ElementsAre("Home.on_disable", "Home.on_destroy", "build Gallery", "Gallery.awake",
                                   "Gallery.on_enable", "loaded Gallery as Gallery"));
  EXPECT_FALSE(home);
  EXPECT_EQ(world.find("Music"), &music);
  EXPECT_TRUE(world.is_persistent(voice));
  EXPECT_NE(world.find("GalleryRoot"), nullptr);
  EXPECT_EQ(world.active_scene(), "Gallery");
}

TEST_F(SceneTest, AsyncLoadIsDoneAFrameAfterTheFrameThatAskedIt) {
  world.load_scene_now("Home");
  struct Loader : engine::Component {
    std::shared_ptr<engine::AsyncLoad> op;
    void update() override {
      // update runs again in frame 2 before the load is carried out; without the check it would
      // ask for Main a second time, and the count below would not be 1.
      if (!op) op = world().load_scene_async("Main");
    }
  };
  auto& loader = world.create_object("Loader").add_component<Loader>();
  frames(1);
  ASSERT_TRUE(loader.op);
  EXPECT_FALSE(loader.op->done);
  EXPECT_EQ(world.active_scene(), "Home");
  auto op = loader.op;  // the loader goes with the scene it lived in
  frames(1);
  EXPECT_TRUE(op->done);
  EXPECT_EQ(world.active_scene(), "Main");
  // Extra frames give a repeated load or notification time to appear before the count is taken.
  frames(3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "loaded Main as Main"), 1);
}

TEST_F(SceneTest, AGateHoldsSceneChangesWhileItSaysNoAndTheFramesGoOn) {
  world.load_scene_now("Home");
  bool ready = false;
  // The gate reads the local by reference, so setting ready later opens it without another call.
  world.set_scene_gate([&ready] { return ready; });
  world.load_scene("Gallery");
  auto op = world.load_scene_async("Main");
  frames(5);
  EXPECT_EQ(world.active_scene(), "Home");
  EXPECT_FALSE(op->done);
  engine::Object* home = world.find("HomeRoot");
  ASSERT_NE(home, nullptr);
  // The updates counter grows in every frame, although the journal notes just the first one.
  EXPECT_EQ(home->get_component<Probe>()->updates, 5) << "the held scene still plays";

  ready = true;
  frames(1);
  EXPECT_EQ(world.active_scene(), "Gallery") << "the change asked first goes first, at the end of that frame";
  // One change is made per frame: Gallery at the end of the first open frame, Main at the end of
  // the second, and the asynchronous operation is done only then.
  frames(1);
  EXPECT_TRUE(op->done);
  EXPECT_EQ(world.active_scene(), "Main");
}

TEST_F(SceneTest, UnknownNamesAreLoggedAndChangeNothing) {
  world.load_scene_now("Home");
  frames(1);
  journal.clear();
  world.load_scene_now("Nowhere");
  world.load_scene("Nowhere");
  // An unknown name still yields an operation that can be read; its done flag is simply still
  // false after three frames.
  auto op = world.load_scene_async("Nowhere");
  EXPECT_EQ(world.instantiate("NoSuchTemplate"), nullptr);
  frames(3);
  EXPECT_FALSE(op->done);
  EXPECT_EQ(world.active_scene(), "Home");
  EXPECT_NE(world.find("HomeRoot"), nullptr);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_TRUE(world.log().contains("Nowhere"));
  EXPECT_TRUE(world.log().contains("NoSuchTemplate"));
}

// A copyable component with a field the copy must carry, and one that cannot be copied.
class Cell : public engine::Cloneable<Cell> {
 public:
  Cell(Journal& journal, int index) : journal(&journal), index(index) {}
  Journal* journal;
  int index;

 protected:
  // The object's name and the index together show that the copied field was already in place at
  // awake.
  void awake() override { journal->push_back(object().name() + ".awake " + std::to_string(index)); }
};
class Unique : public engine::Component {};

TEST_F(SceneTest, InstantiateCopiesTheTreeWithItsCloneableComponents) {
  engine::Object& row = world.create_object("Row");
  row.set_tag("Cell");
  row.set_local_position({1, 2, 3});
  row.set_local_scale(glm::vec3(0.5f));
  row.add_component<Cell>(journal, 7);
  row.add_component<Unique>();
  engine::Object& icon = row.create_child("Icon");
  icon.set_local_euler({0, 0, 90});
  icon.create_child("Badge").set_active(false);
  row.create_child("Label");
  // The original wrote "Row.awake 7" when its component was added, the same text the copy will
  // write, so the old entry has to go first.
  journal.clear();

  engine::Object& copy = world.instantiate(row);
  EXPECT_THAT(journal, ElementsAre("Row.awake 7"));
  EXPECT_NE(&copy, &row);
  EXPECT_EQ(copy.tag(), "Cell");
  EXPECT_EQ(copy.local_position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(copy.local_scale(), glm::vec3(0.5f));
  ASSERT_EQ(copy.child_count(), 2u);
  EXPECT_EQ(copy.child(0)->name(), "Icon");
  EXPECT_EQ(copy.child(1)->name(), "Label");
  EXPECT_EQ(copy.child(0)->local_euler(), glm::vec3(0, 0, 90));
  ASSERT_NE(copy.find_path("Icon/Badge"), nullptr);
  EXPECT_FALSE(copy.find_path("Icon/Badge")->active_self());

  Cell* cell = copy.get_component<Cell>();
  ASSERT_NE(cell, nullptr);
  EXPECT_NE(cell, row.get_component<Cell>());
  EXPECT_EQ(cell->index, 7);
  EXPECT_EQ(copy.get_component<Unique>(), nullptr);

  // The copy is an object of its own: destroying the original leaves it whole.
  engine::Ref<Cell> cell_ref(cell);
  world.destroy(&row);
  frames(1);
  EXPECT_TRUE(cell_ref);
  // Both objects bear the name Row, so the search can answer for the copy only once the original
  // is gone.
  EXPECT_EQ(world.find("Row"), &copy);
}

// The copy lands inside the tree being copied. If the children were read after it was attached,
// the copied Slot would hold a Row too; instead the result is Row/Slot/Row with an empty Slot and
// a Label.
TEST_F(SceneTest, InstantiateUnderAnObjectInsideTheOriginalCopiesTheOriginalAsItWas) {
  engine::Object& row = world.create_object("Row");
  engine::Object& slot = row.create_child("Slot");
  row.create_child("Label");
  engine::Object& copy = world.instantiate(row, &slot);
  EXPECT_EQ(copy.parent(), &slot);
  EXPECT_EQ(copy.child_count(), 2u);
  EXPECT_EQ(copy.find_child("Slot")->child_count(), 0u);
  EXPECT_EQ(row.find_path("Slot/Row/Label"), copy.child(1));
}

TEST_F(SceneTest, TemplateBuildsItsTreeAndWakesAfterTheBuilderSetFields) {
  // The return type is spelled out because a lambda's deduced type would drop the reference and
  // return an Object by value. The builder must also cope with a null parent, in which case the
  // coin becomes a root.
  world.register_template("FlyingCoin", [this](engine::World& w, engine::Object* parent) -> engine::Object& {
    engine::Object& coin = parent ? parent->create_child("FlyingCoin") : w.create_object("FlyingCoin");
    auto& cell = coin.add_component<Cell>(journal, 0);
    // Set after add_component with no scope opened here, so instantiate itself must hold back
    // waking until the builder returns: the journal reads 5, not the 0 passed to the constructor.
    cell.index = 5;
    coin.create_child("Shine");
    return coin;
  });
  engine::Object& bar = world.create_object("CoinBar");
  engine::Object* coin = world.instantiate("FlyingCoin", &bar);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->parent(), &bar);
  EXPECT_EQ(coin->path(), "CoinBar/FlyingCoin");
  EXPECT_NE(coin->find_child("Shine"), nullptr);
  EXPECT_THAT(journal, ElementsAre("FlyingCoin.awake 5"));
  EXPECT_TRUE(world.has_template("FlyingCoin"));
}

}  // namespace
}  // namespace core_test
