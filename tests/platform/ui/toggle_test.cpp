// Toggles tell only the listeners present at a change, and only of real changes; their graphic
// follows the value, copies included.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/toggle.h"

namespace ui_test {
namespace {

// Drives one toggle on an object with a "Checkmark" child, through code and through clicks, and
// checks what its listeners hear and whether the child shows. The fixture makes the child, adds
// the toggle and names the child as its graphic. Listeners push each value into heard, so its
// contents give both the number and the order of the calls.
class Toggles : public ::testing::Test {
 protected:
  Toggles() {
    world.log().set_echo(false);
    obj = &world.create_object("music");
    obj->create_child("Checkmark");
    toggle = &obj->add_component<engine::Toggle>();
    toggle->graphic = "Checkmark";
  }
  engine::World world;
  engine::Object* obj = nullptr;
  engine::Toggle* toggle = nullptr;
  std::vector<bool> heard;
};

TEST_F(Toggles, ValuesSetBeforeAnyListenerTellNoOne) {
  toggle->set_is_on(true);
  toggle->set_is_on(false);
  toggle->set_is_on(true);
  toggle->on_value_changed.add([&](bool on) { heard.push_back(on); });
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(toggle->is_on());

  toggle->set_is_on(true);  // no change
  toggle->set_is_on(false);
  toggle->set_is_on_without_notify(true);
  // The silent set put the value back to true, so this click turns it off and is heard: one false
  // from the earlier set, one from here.
  toggle->click();
  EXPECT_EQ(heard, (std::vector<bool>{false, false}));
  EXPECT_FALSE(toggle->is_on());
}

TEST_F(Toggles, AToggleThatCannotBeUsedIgnoresClicksButNotCode) {
  toggle->on_value_changed.add([&](bool on) { heard.push_back(on); });
  toggle->interactable = false;
  toggle->click();
  toggle->set_is_on(true);
  EXPECT_EQ(heard, (std::vector<bool>{true}));
}

TEST_F(Toggles, TheGraphicShowsTheValueInEveryCopy) {
  engine::Object* mark = obj->find_child("Checkmark");
  toggle->set_is_on_without_notify(false);
  EXPECT_FALSE(mark->active_self());
  toggle->set_is_on(true);
  EXPECT_TRUE(mark->active_self());

  engine::Object& copy = world.instantiate(*obj);
  auto* copied = copy.get_component<engine::Toggle>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->is_on());
  // The graphic is given by name, and the copy has to act on its own child; if it still held the
  // source's, this would hide mark.
  copied->set_is_on(false);
  EXPECT_FALSE(copy.find_child("Checkmark")->active_self());
  EXPECT_TRUE(mark->active_self());
}

}  // namespace
}  // namespace ui_test
