// The game's command line as a player meets it: --help names, for every category of the catalog,
// its number, its name and its models.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "state/Catalog.h"
#include "support/game_process.h"

namespace {

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(CommandLine, HelpTakesTheCategoriesRangesFromTheCatalog) {
  if (!std::filesystem::exists(GameProcess::binary())) GTEST_SKIP() << "poptoy is not built";
  const std::string help = Output(GameProcess::binary().string() + " --help");
  ASSERT_NE(help.find("usage: poptoy"), std::string::npos) << help;
  EXPECT_NE(help.find("0-" + std::to_string(Catalog::kCategoryCount - 1) + ":"), std::string::npos) << help;
  for (int c = 0; c < Catalog::kCategoryCount; ++c) {
    const std::string line =
        std::to_string(c) + "  " + Catalog::Name(c) + ", models 0-" + std::to_string(Catalog::Models(c) - 1) + "\n";
    EXPECT_NE(help.find(line), std::string::npos) << "no line \"" << line << "\" in\n" << help;
  }
}

}  // namespace
