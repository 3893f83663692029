// For the length of a test, the engine starts no threads of its own, as in the browser build:
// whatever it does beside the frame loop must then get done by frames alone.
//
//   NoThreads no_threads;   // a member of the fixture, or a local of the test
#pragma once

#include "platform/core/background.h"

struct NoThreads {
  NoThreads() : before(engine::threads_enabled()) { engine::set_threads_enabled(false); }
  ~NoThreads() { engine::set_threads_enabled(before); }
  NoThreads(const NoThreads&) = delete;
  NoThreads& operator=(const NoThreads&) = delete;
  bool before;
};
