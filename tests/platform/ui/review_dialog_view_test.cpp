// The store's review dialog on screen follows the review flow: it shows while a launched flow is
// open, named for the app, and either of its buttons closes the flow and finishes the launch; a
// flow closed elsewhere (automation) takes it away.
#include "ui_test_world.h"

#include "platform/services/app_info.h"
#include "platform/services/review.h"
#include "platform/ui/review_dialog_view.h"
#include "platform/ui/text.h"

namespace ui_test {
namespace {

class ReviewDialogOnScreen : public UiWorld {
 protected:
  ReviewDialogOnScreen() { world.provide<engine::ReviewFlow>(&review); }

  // Places the view (after the app's identity, when a test gives one) and lets it wake.
  void place() {
    engine::Object& holder = canvas->create_child("ReviewFlow");
    holder.add_component<engine::UiRect>(glm::vec2(10.0f));
    holder.add_component<engine::ReviewDialogView>();
    dialog = holder.find_child("reviewDialog");
    step();
  }
  std::string title() const { return dialog->find_path("Body/Title")->get_component<engine::Text>()->text; }

  engine::ReviewFlow review{world.log()};
  engine::Object* dialog = nullptr;
};

TEST_F(ReviewDialogOnScreen, EitherButtonClosesTheFlowItShowsFor) {
  engine::AppInfo app{.product_name = "Poptoy"};
  world.provide<engine::AppInfo>(&app);
  place();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->active_self());
  for (const char* button : {"Submit", "NotNow"}) {
    SCOPED_TRACE(button);
    const auto launch = review.launch();
    step();
    ASSERT_TRUE(dialog->active_self());
    EXPECT_EQ(title(), "Rate Poptoy");
    tap(screen_of(*dialog->find_path(std::string("Body/") + button)));
    EXPECT_FALSE(review.dialog_open());
    EXPECT_TRUE(launch->done && launch->ok);
    EXPECT_FALSE(dialog->active_self());
  }
}

TEST_F(ReviewDialogOnScreen, AFlowClosedElsewhereTakesItAwayAndAnAppWithoutANameIsThisApp) {
  place();
  review.launch();
  step();
  ASSERT_TRUE(dialog->active_self());
  EXPECT_EQ(title(), "Rate this app");
  review.close_dialog();
  step();
  EXPECT_FALSE(dialog->active_self());
}

}  // namespace
}  // namespace ui_test
