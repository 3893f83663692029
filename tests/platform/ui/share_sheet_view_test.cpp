// The share sheet on screen follows the service: it shows when a share opens, with a button for
// each target; a tap on a target and then on Share answers with that target, Cancel answers
// "not shared", and an answer given elsewhere (automation) takes it away.
#include "ui_test_world.h"

#include "platform/services/links.h"
#include "platform/services/share_sheet.h"
#include "platform/ui/share_sheet_view.h"
#include "platform/ui/text.h"

namespace ui_test {
namespace {

using engine::ShareResult;

class ShareSheetOnScreen : public UiWorld {
 protected:
  ShareSheetOnScreen() {
    world.provide<engine::LocalShareSheet>(&sheet);
    device.set_installed({"com.whatsapp", "com.facebook.orca"});
    engine::Object& root = world.create_object("ShareSheet");
    root.add_component<engine::Canvas>().sort_order = 100;
    root.add_component<engine::UiRect>(engine::kCanvasReference);
    view = &root.add_component<engine::ShareSheetView>();
    holder = root.find_child("shareSheet");
  }

  void open() {
    engine::ShareRequest r;
    r.subject = "Poptoy";
    r.text = "Come and play\nhttps://example.org/p\n";
    sheet.share(std::move(r), [this](ShareResult result, const std::string& target) {
      answers.push_back(std::string(engine::share_result_name(result)) + ":" + target);
    });
    step(20);  // it rises in 0.3 s
  }
  engine::Object& find(const std::string& path) { return *holder->find_path(path); }
  void press(const std::string& path) {
    tap(screen_of(find(path)));
    sheet.pump();
    step();
  }

  engine::DeviceProfile device;
  engine::LocalShareSheet sheet{device, world.log(), "/nonexistent"};
  engine::ShareSheetView* view = nullptr;
  engine::Object* holder = nullptr;
  std::vector<std::string> answers;
};

TEST_F(ShareSheetOnScreen, ATargetAndShareAnswerWithThatTarget) {
  step();
  EXPECT_FALSE(holder->active_self());
  open();
  ASSERT_TRUE(holder->active_self());
  EXPECT_EQ(find("Sheet/Title").get_component<engine::Text>()->text, "Share Poptoy");
  ASSERT_EQ(find("Sheet/Targets").child_count(), 3u + 1u) << "WhatsApp, Messenger, copy the link, and the empty note";
  EXPECT_FALSE(find("Sheet/Share").get_component<engine::Button>()->interactable) << "nothing chosen yet";
  press("Sheet/Targets/Target#1");
  EXPECT_EQ(view->chosen(), 1);
  press("Sheet/Share");
  EXPECT_EQ(answers, std::vector<std::string>{"shared:com.facebook.orca"});
  EXPECT_FALSE(holder->active_self());
}

TEST_F(ShareSheetOnScreen, CancelAndAnAnswerFromElsewhereCloseIt) {
  open();
  press("Sheet/Cancel");
  EXPECT_EQ(answers, std::vector<std::string>{"not shared:"});
  EXPECT_FALSE(holder->active_self());

  open();
  ASSERT_TRUE(holder->active_self());
  EXPECT_EQ(view->chosen(), -1);
  sheet.reply(ShareResult::Undetermined);
  step();
  EXPECT_FALSE(holder->active_self());
}

}  // namespace
}  // namespace ui_test
