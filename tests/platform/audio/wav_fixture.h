// WAV files built byte by byte for the audio tests, a scratch folder to put them in, and a
// headless world with a sound device.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/headless_audio_device.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace audio_test {

namespace fs = std::filesystem;

inline void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}

inline void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// One RIFF chunk: tag, length, body and the pad byte an odd body needs.
inline std::string chunk(const std::string& tag, const std::string& body) {
  std::string out = tag;
  put32(out, static_cast<uint32_t>(body.size()));
  out += body;
  if (body.size() % 2) out += '\0';
  return out;
}

// A "fmt " body; block_align 0 means the right one for the layout.
inline std::string fmt_body(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                            uint16_t block_align = 0) {
  if (block_align == 0) block_align = static_cast<uint16_t>(channels * bits / 8);
  std::string out;
  put16(out, format);
  put16(out, channels);
  put32(out, rate);
  put32(out, rate * block_align);
  put16(out, block_align);
  put16(out, bits);
  return out;
}

// The extensible header with a sub-format tag (1 for PCM) and the usual GUID tail.
inline std::string extensible_fmt_body(uint16_t channels, uint32_t rate, uint16_t sub_format) {
  std::string out = fmt_body(0xFFFE, channels, rate, 16);
  put16(out, 22);  // extension size
  put16(out, 16);  // valid bits
  put32(out, channels == 1 ? 0x4 : 0x3);
  put16(out, sub_format);
  for (int b : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
    out += static_cast<char>(b);
  return out;
}

inline std::string pcm(const std::vector<int16_t>& samples) {
  std::string out;
  for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

inline std::string riff(std::initializer_list<std::string> chunks) {
  std::string body = "WAVE";
  for (const auto& c : chunks) body += c;
  std::string out = "RIFF";
  put32(out, static_cast<uint32_t>(body.size()));
  return out + body;
}

// The plain file most tests want: mono or stereo 16-bit PCM.
inline std::string simple_wav(const std::vector<int16_t>& samples, uint16_t channels = 1, uint32_t rate = 48000) {
  return riff({chunk("fmt ", fmt_body(1, channels, rate, 16)), chunk("data", pcm(samples))});
}

// `seconds` of a quiet tone, mono.
inline std::vector<int16_t> tone(double seconds, int rate = 48000) {
  std::vector<int16_t> out(static_cast<size_t>(seconds * rate + 0.5));
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>((i % 100 < 50) ? 3000 : -3000);
  return out;
}

class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::path(testing::TempDir()) /
            ("poptoy-audio-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path write(const std::string& name, const std::string& bytes) const {
    fs::path p = path_ / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A world stepped at 1/60 s with a headless sound device provided.
class HeadlessAudio : public testing::Test {
 protected:
  HeadlessAudio() {
    world.log().set_echo(false);
    world.provide<engine::AudioDevice>(&device);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.frame(engine::Time::to_nanos(1.0 / 60));
  }

  engine::World world;
  engine::HeadlessAudioDevice device{world.time()};
};

}  // namespace audio_test
