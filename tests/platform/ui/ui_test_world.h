// A headless world with an input system in its input step, a canvas and a main camera, for the
// UI and input tests. Frames run at a fixed 1/60 s.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/collider.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_handler.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace ui_test {

inline constexpr glm::vec2 kWindow{540.0f, 960.0f};

// Writes "name:down" and "name:enter" into a shared list, and what the selection was at the
// touch-down.
class Recorder : public engine::Cloneable<Recorder>, public engine::PointerHandler {
 public:
  std::vector<std::string>* log = nullptr;
  std::vector<bool>* selected_at_down = nullptr;

  void on_touch_down() override {
    log->push_back(object().name() + ":down");
    if (selected_at_down) {
      selected_at_down->push_back(world().service<engine::InputSystem>()->control_selected());
    }
  }
  void on_pointer_enter() override { log->push_back(object().name() + ":enter"); }
};

class UiWorld : public ::testing::Test {
 protected:
  struct Hooks : engine::FrameHooks {
    engine::InputSystem* system = nullptr;
    void input(engine::World&) override { system->process(); }
  };

  UiWorld() : input(world, kWindow) {
    world.log().set_echo(false);
    world.provide<engine::InputSystem>(&input);
    hooks.system = &input;
    world.set_hooks(&hooks);
    engine::Object& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.set_local_position({0.0f, 0.0f, 10.0f});
    cam.add_component<engine::Camera>();
    canvas = &world.create_object("Canvas");
    canvas->add_component<engine::Canvas>();
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.frame(engine::Time::to_nanos(1.0 / 60.0));
  }

  // A sphere of radius 0.5 at a world position, recording what it hears.
  engine::Object& sphere(const std::string& name, glm::vec3 at) {
    engine::Object& o = world.create_object(name);
    o.set_local_position(at);
    o.add_component<engine::SphereCollider>();
    auto& r = o.add_component<Recorder>();
    r.log = &log;
    r.selected_at_down = &selected_at_down;
    return o;
  }

  // A UI element with a box and a raycast image.
  engine::Object& element(engine::Object& parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
    engine::Object& o = parent.create_child(name);
    o.set_local_position(glm::vec3(at, 0.0f));
    o.add_component<engine::UiRect>(size);
    o.add_component<engine::Image>();
    return o;
  }

  engine::Button& button(engine::Object& parent, const std::string& name, glm::vec2 at, int* clicks) {
    auto& b = element(parent, name, at, {200.0f, 120.0f}).add_component<engine::Button>();
    b.on_click.add([clicks] { ++*clicks; });
    return b;
  }

  glm::vec2 screen_of(const engine::Object& o) const {
    const auto map = engine::ScreenMapping::for_window(static_cast<int>(kWindow.x), static_cast<int>(kWindow.y));
    if (o.get_component<engine::UiRect>()) return map.canvas_to_window(engine::ui_center(o));
    return *map.world_to_window(*engine::Camera::main(world), o.position());
  }

  // A press and release on a point, one frame each.
  void tap(glm::vec2 at) {
    input.pointer_down(0, at);
    step();
    input.pointer_up(0, at);
    step();
  }

  engine::World world;
  engine::InputSystem input;
  Hooks hooks;
  engine::Object* canvas = nullptr;
  std::vector<std::string> log;
  std::vector<bool> selected_at_down;
};

}  // namespace ui_test
