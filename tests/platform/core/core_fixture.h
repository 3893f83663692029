// Helpers shared by the engine core tests: a world driven at a fixed step of 1/60 s with its log
// kept quiet, and a component that writes its lifecycle calls into a journal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace core_test {

inline constexpr int64_t kStep = engine::Time::to_nanos(1.0 / 60);

// Calls in the order they happened, each written as "who.what".
using Journal = std::vector<std::string>;

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() { world.log().set_echo(false); }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.frame(kStep);
  }
  int64_t frame() const { return world.time().frame(); }
  // "12:text", the frame number first, for sequences that span frames.
  std::string at(const std::string& text) const { return std::to_string(frame()) + ":" + text; }

  // The journal outlives the world: tearing the world down still disables and destroys.
  Journal journal;
  engine::World world;
};

// Writes awake, on_enable, start, update (once, or every frame with every_update), on_disable
// and on_destroy into a journal under its name.
class Probe : public engine::Component {
 public:
  Probe(Journal& journal, std::string name, bool every_update = false)
      : journal_(&journal), name_(std::move(name)), every_update_(every_update) {}

  int updates = 0;

 protected:
  void awake() override { note("awake"); }
  void on_enable() override { note("on_enable"); }
  void start() override { note("start"); }
  void update() override {
    if (updates++ == 0 || every_update_) note("update");
  }
  void on_disable() override { note("on_disable"); }
  void on_destroy() override { note("on_destroy"); }

  void note(const char* what) { journal_->push_back(name_ + "." + what); }

 private:
  Journal* journal_;
  std::string name_;
  bool every_update_;
};

}  // namespace core_test
