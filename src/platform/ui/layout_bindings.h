// Layout bindings: small components that keep a piece of a screen in step with another while the
// game runs, so that a screen's builder only says which pieces are bound.
//
//   panel.add_component<engine::OnEnableCall>().call = [] { ... };   // each time the panel shows
//   cover.add_component<engine::Covers>().covered = {&star, &bubbles};  // hidden while cover shows
//   auto& close_up = body.add_component<engine::CloseUpAround>();      // no gap where an offer was
//   close_up.offer = &offer;
//   close_up.pitch = 190.0f;
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class Object;

// An operation that runs each time its object is switched on.
class OnEnableCall : public Component {
 public:
  std::function<void()> call;

 protected:
  void on_enable() override;
};

// While its object shows, the objects it covers are switched off; they come back when it goes.
class Covers : public Component {
 public:
  std::vector<Ref<Object>> covered;

 protected:
  void on_enable() override { show(false); }
  void on_disable() override { show(true); }

 private:
  void show(bool shown);
};

// A body that closes up while an element of it (an offer) is away: what lies below the element
// moves up by its pitch and the body ends that much sooner, its top edge where it was, so no
// empty band is left where the element stood. The body's children are placed when it starts.
class CloseUpAround : public Component {
 public:
  Ref<Object> offer;
  float pitch = 0.0f;

 protected:
  void start() override;
  void update() override;

 private:
  std::vector<std::pair<Ref<Object>, float>> placed_;
  float base_y_ = 0.0f;
  float base_height_ = 0.0f;
  float gap_ = -1.0f;
};

}  // namespace engine
