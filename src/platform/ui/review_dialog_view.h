// The store's review dialog as the desktop shows it: a card over the dimmed game with the app's
// name, five stars, "Not now" and "Submit". It mirrors the ReviewFlow service: it shows while a
// launched review is open, and either button closes the flow (the game never learns the rating).
// It is the system's and looks like the system's, not the game's; the screen that launches reviews
// places it.
//
//   view::element(canvas, "ReviewFlow", {0, 0}, {10, 10}).add_component<engine::ReviewDialogView>();
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class Object;
class Text;

class ReviewDialogView : public Component {
 public:
  // What both buttons do: the player closes the dialog.
  void close();

 protected:
  void awake() override;
  void update() override;

 private:
  Ref<Object> dialog_;
  Ref<Text> title_;
};

}  // namespace engine
