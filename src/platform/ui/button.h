// Buttons: a control that raises on_click when clicked.
//
//   auto& play = canvas.create_child("Play");
//   play.add_component<engine::UiRect>(glm::vec2(480, 160));
//   play.add_component<engine::Image>().shape = engine::ImageShape::Pill;
//   play.add_component<engine::Button>().on_click.add<&Home::Play>(home);
#pragma once

#include "platform/core/event.h"
#include "platform/ui/control.h"

namespace engine {

class Button : public Cloneable<Button, Control> {
 public:
  Event<> on_click;

  void click() override;
};

}  // namespace engine
