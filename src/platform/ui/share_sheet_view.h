// The desktop's share sheet on screen: a sheet that rises from the bottom over a dimmed game,
// showing the picture and the text it will send, a round button for each target, and Cancel
// and Share. It mirrors the LocalShareSheet service: it opens when a share opens and closes when
// the share is answered, by its buttons, the back key, a tap beside it, or by automation. It is
// the system's and stands above everything of the game, ads included.
//
//   engine::Object& canvas = world.create_object("ShareSheet");  // a canvas above every other
//   canvas.add_component<engine::Canvas>().sort_order = 2000;
//   canvas.add_component<engine::ShareSheetView>();                // on a canvas root
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class Object;
class Button;
class Text;
class LocalShareSheet;

class ShareSheetView : public Component {
 public:
  // What the buttons do.
  void choose(size_t target);
  void share();
  void cancel();
  // The back key while the sheet is open cancels it; true when it took the key.
  bool back_key();

  // The target chosen on the open sheet, or -1.
  int chosen() const { return chosen_; }

 protected:
  void awake() override;
  void update() override;

 private:
  LocalShareSheet* sheet() const;
  void build();
  void show_request();
  void mark_chosen();

  uint64_t shown_serial_ = 0;
  int chosen_ = -1;
  Ref<Object> backdrop_;
  Ref<Object> body_;
  Ref<Object> picture_;
  Ref<Text> title_;
  Ref<Text> message_;
  Ref<Object> targets_;
  Ref<Text> empty_;
  Ref<Button> share_button_;
  Ref<Object> cancel_;
  Ref<Object> share_;
  float rest_y_ = 0.0f;
  std::vector<Ref<Object>> target_buttons_;
};

}  // namespace engine
