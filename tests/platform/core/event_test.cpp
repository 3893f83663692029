// Multicast callback lists: repeated subscribers, removal of one entry, edits during a raise and
// subscribers that are gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/core_fixture.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Component whose handlers journal each call; once also drops its own entry and subscribe_other
// adds another listener, so a raise can be edited from inside.
class Listener : public engine::Component {
 public:
  Listener(Journal& journal, std::string name, engine::Event<int>& event)
      : journal(&journal), name(std::move(name)), event(&event) {}
  Journal* journal;
  std::string name;
  engine::Event<int>* event;
  Listener* adds = nullptr;  // subscribes this one while handling

  void on_value(int v) { journal->push_back(name + " " + std::to_string(v)); }
  void once(int v) {
    journal->push_back(name + " once " + std::to_string(v));
    // Runs while the raise that called this handler is still under way.
    event->remove<&Listener::once>(this);
  }
  void subscribe_other(int v) {
    journal->push_back(name + " adds");
    if (adds) event->add<&Listener::on_value>(adds);
    (void)v;
  }
};

class EventTest : public WorldTest {
 protected:
  Listener& listener(const char* name) {
    return world.create_object(name).add_component<Listener>(journal, name, event);
  }
  engine::Event<int> event;
};

TEST_F(EventTest, SameSubscriberTwiceIsCalledTwiceAndRemovalTakesOne) {
  Listener& a = listener("a");
  event.add<&Listener::on_value>(&a);
  event.add<&Listener::on_value>(&a);
  event.raise(1);
  // One removal takes a single entry, so raise(2) journals one "a 2". The second removal takes the
  // last entry and the third finds nothing and returns false.
  EXPECT_TRUE(event.remove<&Listener::on_value>(&a));
  event.raise(2);
  EXPECT_TRUE(event.remove<&Listener::on_value>(&a));
  EXPECT_FALSE(event.remove<&Listener::on_value>(&a));
  event.raise(3);
  EXPECT_THAT(journal, ElementsAre("a 1", "a 1", "a 2"));
  EXPECT_TRUE(event.empty());
}

TEST_F(EventTest, RemovalMatchesTheOperationAndTheTarget) {
  Listener& a = listener("a");
  Listener& b = listener("b");
  event.add<&Listener::on_value>(&a);
  event.add<&Listener::once>(&a);
  event.add<&Listener::on_value>(&b);
  // The target a is subscribed, but not with this method, so nothing matches and both of its
  // entries stay.
  EXPECT_FALSE(event.remove<&Listener::subscribe_other>(&a));
  EXPECT_TRUE(event.remove<&Listener::on_value>(&a));
  event.raise(1);
  EXPECT_THAT(journal, ElementsAre("a once 1", "b 1"));
}

TEST_F(EventTest, HandlerRemovingItselfDuringARaiseLetsTheRestRun) {
  Listener& a = listener("a");
  Listener& b = listener("b");
  event.add<&Listener::once>(&a);
  event.add<&Listener::on_value>(&b);
  event.raise(1);
  event.raise(2);
  EXPECT_THAT(journal, ElementsAre("a once 1", "b 1", "b 2"));
}

TEST_F(EventTest, RaiseCallsTheListAsItStoodWhenItBegan) {
  Listener& a = listener("a");
  Listener& b = listener("b");
  a.adds = &b;
  event.add<&Listener::subscribe_other>(&a);
  // A free handler that takes the first listener off while the raise runs.
  uint64_t id = event.add([&](int) { event.remove<&Listener::subscribe_other>(&a); });
  // Third in line. In the first raise subscribe_other appends b, the free handler removes
  // subscribe_other, then this entry journals "a 1". b is already subscribed by then but stays
  // silent until the next raise.
  event.add<&Listener::on_value>(&a);
  event.raise(1);
  EXPECT_THAT(journal, ElementsAre("a adds", "a 1"));
  journal.clear();
  // With the free handler gone the list is a's on_value, then b's, which gives "a 2", "b 2".
  EXPECT_TRUE(event.remove(id));
  EXPECT_FALSE(event.remove(id));
  event.raise(2);
  EXPECT_THAT(journal, ElementsAre("a 2", "b 2"));
}

TEST_F(EventTest, DestroyedSubscribersAreSkipped) {
  Listener& a = listener("a");
  Listener& b = listener("b");
  event.add<&Listener::on_value>(&a);
  event.add<&Listener::on_value>(&b);
  int owned_calls = 0;
  // The lambda never uses a itself; passing &a as owner is what ties the entry to a's lifetime.
  event.add(&a, [&](int) { ++owned_calls; });
  world.destroy(&a.object());
  // Destruction is carried out within a frame, so one has to pass before the raise.
  frames(1);
  event.raise(1);
  EXPECT_THAT(journal, ElementsAre("b 1"));
  EXPECT_EQ(owned_calls, 0);
}

TEST_F(EventTest, ClearEmptiesTheListEvenDuringARaise) {
  Listener& a = listener("a");
  // The clear happens inside raise(1), yet a still gets its 1 because that raise keeps to the list
  // it began with. raise(2) then finds nobody.
  event.add([&](int) { event.clear(); });
  event.add<&Listener::on_value>(&a);
  event.raise(1);
  event.raise(2);
  EXPECT_THAT(journal, ElementsAre("a 1"));
  EXPECT_TRUE(event.empty());
  journal.clear();
  event.raise(3);
  EXPECT_THAT(journal, IsEmpty());
}

}  // namespace
}  // namespace core_test
