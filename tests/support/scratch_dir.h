// A fresh, empty folder for one test: the temporary folder's "poptoy-<kind>-<process>-<test>"
// (a parameterized test's slash made a dash), emptied first in case an earlier run left it.
// The test removes it when it ends.
//
//   dir = FreshTestDir("gallery");   // /tmp/poptoy-gallery-4242-ThePicturesLoad
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

inline std::filesystem::path FreshTestDir(std::string_view kind) {
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(test.begin(), test.end(), '/', '-');
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("poptoy-" + std::string(kind) + "-" + std::to_string(::getpid()) + "-" + test);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}
