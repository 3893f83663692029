// A whole file read at once, and a text cut into its lines, for tests that look at what a
// program or a generator wrote.
//
//   for (const std::string& line : SplitLines(ReadFileText(dir / "stderr.txt"))) ...
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// The file's bytes as they are; empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines without their '\n'; a last line with no '\n' after it counts, an empty text has none.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
