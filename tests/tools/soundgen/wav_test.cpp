// The files on disk and the command line that writes them: valid headers, exact samples, the
// same bytes on every run, and clear answers to bad requests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "soundgen/cli.h"
#include "soundgen/clips.h"
#include "soundgen/wav.h"

namespace {

namespace fs = std::filesystem;

// Tests the sound writer on two levels: encoding one clip to WAV bytes in memory, and running the
// whole command line in-process with its output and errors caught in strings. This list is the
// expected set of files, held against both the written folder and the --list output. Header fields
// are put together byte by byte, so the checks do not depend on the machine's byte order.
const char* const kFiles[] = {"pop0.wav",  "pop1.wav", "pop2.wav",     "pop3.wav",  "pop4.wav",
                              "pop5.wav",  "pop6.wav", "pop7.wav",     "click.wav", "panel.ogg",
                              "wheel.ogg", "coin.ogg", "complete.ogg", "music.ogg"};

std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads up to four bytes, lowest first, by shifting in the highest one before the others: 80 BB 00
// 00 becomes 0xBB80, which is 48000. at() throws on a file that is too short.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<size_t>(i));
  return v;
}

// Has no range check of its own, so the caller must know that four bytes exist at this offset.
std::string tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

// Returns a path where nothing exists. The tool has to create the folder itself, and one test puts
// a plain file there instead.
fs::path fresh_dir(const std::string& name) {
  // Per process: other test runs may use the temporary folder at the same time.
  fs::path dir = fs::path(testing::TempDir()) / ("soundgen_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  return dir;
}

struct Run {
  int code;
  std::string out, err;
};

Run run(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  // The default folder is one that should not exist, so a run that wrote there without being asked
  // can be noticed.
  int code = soundgen::run(args, "/nonexistent-default", out, err);
  return {code, out.str(), err.str()};
}

TEST(Wav, SamplesRoundToTheNearestStepAndHoldToFullScale) {
  soundgen::Clip clip{
      "t.wav",
      48000,
      {0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f / 65534.0f}};
  // Full scale is 32767 both ways, so -1 gives -32767. 0.5 becomes 16383.5 and rounds to 16384,
  // and the last sample, half a step, rounds up to 1. Values beyond full scale are held there, and
  // NaN turns into silence.
  const int16_t want[] = {0, 32767, -32767, 16384, -8192, 32767, -32767, 0, 1};
  auto bytes = soundgen::encode_wav(clip);
  ASSERT_EQ(bytes.size(), 44 + 2 * std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    // The cast brings the sign back: the bytes of -8192 read as 57344 without it.
    EXPECT_EQ(static_cast<int16_t>(le(bytes, 44 + 2 * i, 2)), want[i]) << "sample " << i;
  }
}

// The written set, checked the way a loader reads it, and written twice to the same bytes.
TEST(Wav, EveryFileHasAValidHeaderAndTwoRunsWriteTheSameBytes) {
  fs::path a = fresh_dir("a"), b = fresh_dir("b");
  ASSERT_EQ(run({"--out", a.string()}).code, 0);
  ASSERT_EQ(run({"--out", b.string()}).code, 0);
  uint64_t total = 0;
  for (const char* name : kFiles) {
    SCOPED_TRACE(name);
    auto bytes = read_file(a / name);
    // The furthest header field read below ends at byte 44, for both formats, so this one check
    // covers the fixed offsets.
    ASSERT_GE(bytes.size(), 44u);
    total += bytes.size();
    // Compared as a bool so that a failure does not print the bytes.
    EXPECT_TRUE(read_file(b / name) == bytes) << "second run differs";
    EXPECT_FALSE(fs::exists(a / (std::string(name) + ".part")));
    if (fs::path(name).extension() == ".ogg") {
      // The first page holds the Vorbis identification header alone: mono at the clip's rate
      // (the music's is half the effects').
      EXPECT_EQ(tag(bytes, 0), "OggS");
      // The page header takes 27 bytes plus one for its single segment length, so the packet
      // starts at 28. Seven bytes of type and name and four of version follow, which puts the
      // channel count at 39 and the rate at 40.
      EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 35), "\x01vorbis");
      EXPECT_EQ(bytes[39], 1u);
      EXPECT_EQ(le(bytes, 40, 4), std::string_view(name) == "music.ogg" ? 24000u : 48000u);
      continue;
    }
    EXPECT_EQ(tag(bytes, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
    EXPECT_EQ(le(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(tag(bytes, 8), "WAVE");
    EXPECT_EQ(tag(bytes, 12), "fmt ");
    EXPECT_EQ(le(bytes, 16, 4), 16u);
    EXPECT_EQ(le(bytes, 20, 2), 1u);  // PCM
    EXPECT_EQ(le(bytes, 22, 2), 1u);  // mono
    uint32_t rate = le(bytes, 24, 4);
    EXPECT_TRUE(rate == 48000 || rate == 24000) << rate;
    // Bytes per second: one channel of two-byte samples, so 96000 at a rate of 48000.
    EXPECT_EQ(le(bytes, 28, 4), rate * 2);
    EXPECT_EQ(le(bytes, 32, 2), 2u);
    EXPECT_EQ(le(bytes, 34, 2), 16u);
    EXPECT_EQ(tag(bytes, 36), "data");
    EXPECT_EQ(le(bytes, 40, 4), bytes.size() - 44);
  }
  // The sounds' share of the 8.5 MB budget for the binary and every asset.
  EXPECT_LT(total, 1u * 1024 * 1024);
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(Cli, ListPrintsEveryClipAndWritesNothing) {
  auto result = run({"--list"});
  EXPECT_EQ(result.code, 0);
  for (const char* name : kFiles) EXPECT_NE(result.out.find(name), std::string::npos) << name;
  EXPECT_NE(result.out.find("8 pops started together"), std::string::npos);
  EXPECT_FALSE(fs::exists("/nonexistent-default"));
}

TEST(Cli, RefusesBadRequestsWithAClearMessage) {
  fs::path blocker = fresh_dir("blocker");
  std::ofstream(blocker) << "a file where a folder should be";
  struct Case {
    std::vector<std::string_view> args;
    // 2 stands for a command line that makes no sense, 1 for a valid request that could not be
    // carried out.
    int code;
    const char* message;
  };
  // The arguments are string_views, so this string needs a name and must outlive the cases; a
  // temporary would leave them dangling. Its parent is a file, so no folder can be created there
  // whatever the user's rights.
  std::string under_file = (blocker / "Sounds").string();
  const Case cases[] = {
      {{"--bogus"}, 2, "unknown argument '--bogus'"},
      {{"--out"}, 2, "--out needs a folder"},
      {{"--out", ""}, 2, "--out needs a folder"},
      {{"--out", under_file}, 1, "cannot create folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto result = run(c.args);
    EXPECT_EQ(result.code, c.code);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  fs::remove_all(blocker);
}

}  // namespace
