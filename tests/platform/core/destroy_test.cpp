// Destroying objects and components: deferred to the end of the frame, or after a delay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/core_fixture.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;

class DestroyTest : public WorldTest {};

// Walks the children of its object and destroys the one named "B", then checks in the same frame
// that nothing has moved yet.
class ChildSweeper : public engine::Component {
 public:
  std::vector<std::string> seen;
  size_t count_after = 0;
  size_t c_index_after = 0;

 protected:
  void update() override {
    // The list doubles as a run-once guard. Without it a later frame would append the names again
    // and overwrite both counts with values taken after B is gone.
    if (!seen.empty()) return;
    for (size_t i = 0; i < object().child_count(); ++i) {
      engine::Object* child = object().child(i);
      seen.push_back(child->name());
      // The index needs no correction after the destroy because the child list stays as it is
      // during the frame. If B left at once, C would slide to index 1 and the loop, moving on to
      // 2, would miss it.
      if (child->name() == "B") world().destroy(child);
    }
    count_after = object().child_count();
    c_index_after = object().find_child("C")->sibling_index();
  }
};

TEST_F(DestroyTest, ObjectDestroyedInALoopKeepsItsPlaceUntilTheEndOfTheFrame) {
  engine::Object& parent = world.create_object("List");
  for (const char* name : {"A", "B", "C"}) parent.create_child(name);
  engine::Object& b = *parent.find_child("B");
  b.add_component<Probe>(journal, "b");
  engine::Ref<engine::Object> b_ref(&b);
  // Destroying B must take its own child along, though nothing destroys Ring directly.
  engine::Ref<engine::Object> grandchild(&b.create_child("Ring"));
  auto& sweeper = parent.add_component<ChildSweeper>();

  frames(1);
  EXPECT_THAT(sweeper.seen, ElementsAre("A", "B", "C"));
  EXPECT_EQ(sweeper.count_after, 3u);
  EXPECT_EQ(sweeper.c_index_after, 2u);

  // From here b is a dangling reference, so its end is checked through the Ref, which turns false
  // when its target is gone.
  EXPECT_FALSE(b_ref);
  EXPECT_FALSE(grandchild);
  ASSERT_EQ(parent.child_count(), 2u);
  EXPECT_EQ(parent.child(1)->name(), "C");
  // The probe passes through its whole life in one frame: being marked for destruction does not
  // cost it its update, and the closing calls come after that.
  EXPECT_THAT(journal, ElementsAre("b.awake", "b.on_enable", "b.start", "b.update", "b.on_disable", "b.on_destroy"));
}

TEST_F(DestroyTest, DestroyAfterADelayHappensAtTheEndOfTheFrameItFallsDue) {
  engine::Ref<engine::Object> coin(&world.create_object("Coin"));
  frames(1);
  // The delay equals 30 steps of 1/60 s. After 29 of them about 0.483 s have passed and the coin
  // must still exist; the 30th completes the half second.
  world.destroy(coin.get(), 0.5);
  frames(29);
  EXPECT_TRUE(coin) << "gone early, at frame " << frame();
  frames(1);
  EXPECT_FALSE(coin) << "still here at frame " << frame();
}

TEST_F(DestroyTest, DelayedDestroyOfAnObjectAlreadyGoneIsDropped) {
  engine::Object& a = world.create_object("A");
  world.destroy(&a, 0.1);
  // Overtakes the delayed request, which falls due about six frames in, when the object is long
  // gone. Running 20 frames takes the test well past that point.
  world.destroy(&a);
  frames(20);
  EXPECT_EQ(world.find("A"), nullptr);
  EXPECT_TRUE(world.roots().empty());
}

TEST_F(DestroyTest, DestroyedComponentLeavesItsObjectAndSiblingsInPlace) {
  engine::Object& o = world.create_object("O");
  auto& doomed = o.add_component<Probe>(journal, "doomed");
  o.add_component<Probe>(journal, "kept");
  engine::Ref<engine::Component> doomed_ref(&doomed);
  frames(1);
  // Drops the start-up calls of both probes, so the journal afterwards shows only what the destroy
  // causes, and any call on "kept" would stand out.
  journal.clear();

  world.destroy(&doomed);
  EXPECT_EQ(o.get_component<Probe>(), &doomed) << "a destroy waits for the end of the frame";
  frames(1);
  EXPECT_THAT(journal, ElementsAre("doomed.on_disable", "doomed.on_destroy"));
  EXPECT_FALSE(doomed_ref);
  ASSERT_EQ(o.components().size(), 1u);
  // Compared with null rather than with doomed, whose reference no longer points to a live
  // component.
  EXPECT_NE(o.get_component<Probe>(), nullptr);
  EXPECT_EQ(world.component_count(), 1u);
}

// on_destroy may destroy more; those go in the same frame.
TEST_F(DestroyTest, DestroyFromOnDestroyGoesInTheSameFrame) {
  struct Chain : engine::Component {
    engine::Object* next = nullptr;
    // Runs while the world is already carrying out this frame's destroys, so the request for B
    // arrives late. A pass over a list fixed beforehand would leave B alive until the next frame.
    void on_destroy() override { world().destroy(next); }
  };
  engine::Object& a = world.create_object("A");
  engine::Ref<engine::Object> b(&world.create_object("B"));
  a.add_component<Chain>().next = b.get();
  world.destroy(&a);
  frames(1);
  EXPECT_FALSE(b);
  EXPECT_TRUE(world.roots().empty());
}

TEST_F(DestroyTest, DestroyedObjectIsNotFound) {
  engine::Object& a = world.create_object("A");
  a.set_tag("Coin");
  world.destroy(&a);
  frames(1);
  EXPECT_EQ(world.find("A"), nullptr);
  EXPECT_EQ(world.find_with_tag("Coin"), nullptr);
}

}  // namespace
}  // namespace core_test
