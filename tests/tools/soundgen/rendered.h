// One rendering of the whole sound set shared by every test, since rendering takes a moment.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soundgen/clips.h"

inline const std::vector<soundgen::Clip>& rendered() {
  static const std::vector<soundgen::Clip> all = soundgen::render_all();
  return all;
}

inline const soundgen::Clip& rendered(const std::string& file) {
  for (const soundgen::Clip& c : rendered()) {
    if (c.file == file) return c;
  }
  ADD_FAILURE() << "no clip " << file;
  return rendered().front();
}
