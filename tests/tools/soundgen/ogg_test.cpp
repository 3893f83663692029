// The clips kept as Ogg Vorbis: what a decoder reads back is the rendered clip, frame for frame
// in length and close in every sample.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "soundgen/ogg.h"
#include "tools/soundgen/rendered.h"

namespace {

// Reads the whole stream back through libvorbisfile: mono samples, the rate and the channels.
struct Decoded {
  std::vector<float> samples;
  long rate = 0;
  int channels = 0;
  bool ok = false;
};

struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

size_t read_memory(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  const size_t n = std::min(size * count, m->bytes->size() - m->at);
  std::memcpy(out, m->bytes->data() + m->at, n);
  m->at += n;
  return size ? n / size : 0;
}

Decoded decode(const std::vector<uint8_t>& bytes) {
  Decoded d;
  Memory m{&bytes};
  OggVorbis_File file;
  const ov_callbacks callbacks = {read_memory, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&m, &file, nullptr, 0, callbacks) != 0) return d;
  const vorbis_info* info = ov_info(&file, -1);
  d.rate = info->rate;
  d.channels = info->channels;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&file, &pcm, 4096, &section);
    if (n < 0) {
      ov_clear(&file);
      return d;
    }
    if (n == 0) break;
    d.samples.insert(d.samples.end(), pcm[0], pcm[0] + n);
  }
  ov_clear(&file);
  d.ok = true;
  return d;
}

// The music and every effect that ships as Ogg Vorbis.
class OggClip : public ::testing::TestWithParam<const char*> {};

TEST_P(OggClip, DecodesToTheRenderedClip) {
  const soundgen::Clip& clip = rendered(GetParam());
  std::string error;
  const std::vector<uint8_t> bytes = soundgen::encode_ogg(clip, error);
  ASSERT_FALSE(bytes.empty()) << error;
  // A quarter of the WAV it replaces at most.
  EXPECT_LT(bytes.size(), clip.samples.size() * 2 / 4);
  const Decoded d = decode(bytes);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.rate, clip.rate);
  EXPECT_EQ(d.channels, 1);
  // Exactly as long, so the loop keeps its bars; and the error well under the clip's level.
  ASSERT_EQ(d.samples.size(), clip.samples.size());
  double signal = 0, noise = 0;
  for (size_t i = 0; i < d.samples.size(); ++i) {
    signal += static_cast<double>(clip.samples[i]) * clip.samples[i];
    const double e = static_cast<double>(d.samples[i]) - clip.samples[i];
    noise += e * e;
  }
  EXPECT_GT(10.0 * std::log10(signal / noise), 20.0) << "signal to noise in dB";
}

INSTANTIATE_TEST_SUITE_P(Shipped, OggClip,
                         ::testing::Values("music.ogg", "panel.ogg", "wheel.ogg", "coin.ogg", "complete.ogg"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

TEST(Ogg, AnEmptyClipIsRefusedByName) {
  std::string error;
  EXPECT_TRUE(soundgen::encode_ogg(soundgen::Clip{"empty.ogg", 24000, {}}, error).empty());
  EXPECT_NE(error.find("empty.ogg: it holds no samples"), std::string::npos) << error;
}

}  // namespace
