// Finding objects by name (breadth-first over every root), by path with "name#k", and by tag.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/core_fixture.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;

// Canvas                    Canvas (a second root of the same name)
//   Panel                     Panel
//     Button                    Button   (tag "Hot")
//   Panel                   Music (persistent)
//     Button   (tag "Hot")    Deep
//     Button                    Button
//   Panel#x  (a name with a literal '#')
class FindTest : public WorldTest {
 protected:
  FindTest() {
    engine::Object& canvas = world.create_object("Canvas");
    canvas.create_child("Panel").create_child("Button");
    engine::Object& second = canvas.create_child("Panel");
    second.create_child("Button").set_tag("Hot");
    second.create_child("Button");
    canvas.create_child("Panel#x");
    engine::Object& canvas2 = world.create_object("Canvas");
    canvas2.create_child("Panel").create_child("Button").set_tag("Hot");
    engine::Object& music = world.create_object("Music");
    music.create_child("Deep").create_child("Button");
    world.dont_destroy_on_load(&music);
  }
  engine::Object* root(size_t i) { return world.roots()[i].get(); }
  engine::Object& canvas_child(const char* name) { return *root(0)->find_child(name); }
};

TEST_F(FindTest, PathsPickSiblingsByIndex) {
  engine::Object* canvas = root(0);
  engine::Object* panel1 = canvas->child(1);
  const struct {
    const char* path;
    engine::Object* expected;
  } cases[] = {
      {"Canvas/Panel/Button", canvas->child(0)->child(0)},
      {"Canvas/Panel#1", panel1},
      {"Canvas/Panel#1/Button#1", panel1->child(1)},
      {"Canvas#1/Panel/Button", root(1)->child(0)->child(0)},
      {"Canvas/Panel#x", canvas->child(2)},
      {"Music/Deep/Button", root(2)->child(0)->child(0)},
      {"Canvas/Panel#2", nullptr},
      {"Canvas#2/Panel", nullptr},
      {"Canvas/Panel#1/Button#5", nullptr},
      {"Canvas/Nothing/Button", nullptr},
      {"Canvas#99999999999999999999999/Panel", nullptr},
      {"Canvas/Panel#99999999999999999999999", nullptr},
      {"/Panel", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(world.find_path(c.path), c.expected) << c.path;
}

// Every object's reported path leads back to that very object, wherever siblings (or roots)
// share its name or its name looks like an index.
TEST_F(FindTest, EveryReportedPathFindsItsObjectAgain) {
  canvas_child("Panel").create_child("Tile#2");
  std::vector<engine::Object*> all;
  for (const auto& r : world.roots()) all.push_back(r.get());
  for (size_t i = 0; i < all.size(); ++i) {
    for (const auto& c : all[i]->children()) all.push_back(c.get());
  }
  for (engine::Object* o : all) {
    const std::string path = o->path();
    EXPECT_EQ(world.find_path(path), o) << path;
  }
  EXPECT_EQ(root(0)->child(1)->child(1)->path(), "Canvas#0/Panel#1/Button#1");
  EXPECT_EQ(root(2)->child(0)->path(), "Music/Deep") << "unique names stay bare";
}

TEST_F(FindTest, NameIsFoundBreadthFirstAcrossRoots) {
  EXPECT_EQ(world.find("Button"), root(0)->child(0)->child(0));
  EXPECT_EQ(world.find_path("Button"), world.find("Button"));
  EXPECT_EQ(world.find("Deep"), root(2)->child(0));
  EXPECT_EQ(world.find("Music"), root(2));

  // A shallower object under a later root wins over a deeper one under an earlier root.
  world.create_object("Late").create_child("Button");
  world.destroy(root(0));
  world.destroy(root(1));
  frames(1);
  EXPECT_EQ(world.find("Button")->path(), "Late/Button");
}

TEST_F(FindTest, TagsAreFoundInTheSameOrder) {
  EXPECT_THAT(world.find_all_with_tag("Hot"), ElementsAre(root(0)->child(1)->child(0), root(1)->child(0)->child(0)));
  EXPECT_EQ(world.find_with_tag("Hot"), root(0)->child(1)->child(0));
  EXPECT_EQ(world.find_with_tag("Cold"), nullptr);
  EXPECT_EQ(world.find_all_with_tag("Untagged").size(), 11u);
}

}  // namespace
}  // namespace core_test
