/*
 * Loads the C library, calls a function taken from it by name, and checks that a missing function
 * or library leaves the pointer null with an error that names it.
 */
#include "platform/core/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SharedLibrary, TakesFunctionsAndSaysWhatIsMissing) {
  engine::SharedLibrary libc("libc.so.6");
  decltype(&std::strlen) length = nullptr;
  libc.take(length, "strlen");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("popping"), 7u);
  // The error text stays empty as long as each lookup succeeds.
  EXPECT_EQ(libc.error(), "");

  void (*nothing)() = nullptr;
  libc.take(nothing, "no_such_function_here");
  EXPECT_EQ(nothing, nullptr);
  EXPECT_EQ(libc.error(), "libc.so.6 has no no_such_function_here");

  engine::SharedLibrary missing("libno-such-library.so.9");
  missing.take(nothing, "anything");
  EXPECT_EQ(nothing, nullptr);
  EXPECT_NE(missing.error().find("libno-such-library.so.9"), std::string::npos) << missing.error();
}

}  // namespace
