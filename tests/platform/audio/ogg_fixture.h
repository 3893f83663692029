// Ogg Vorbis files built byte by byte for the audio tests: the pages, the identification header
// and the granule positions a reader of a clip's shape looks at, with no sound in them (the
// headless device never decodes one). Page checksums are left at zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

// Bytes past the eighth are zero (a shift of 64 bits or more would be undefined).
inline void put_le(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 8 ? (v >> (8 * i)) & 0xff : 0);
}

// One Ogg page with `body` as one packet (or a part of one, lacing values of 255 saying so).
inline std::string ogg_page(uint8_t type, uint64_t granule, uint32_t serial, uint32_t sequence,
                            const std::string& body) {
  std::string out = "OggS";
  out += '\0';
  out += static_cast<char>(type);
  put_le(out, granule, 8);
  put_le(out, serial, 4);
  put_le(out, sequence, 4);
  put_le(out, 0, 4);
  std::vector<uint8_t> lacing(body.size() / 255, 255);
  lacing.push_back(static_cast<uint8_t>(body.size() % 255));
  out += static_cast<char>(lacing.size());
  out.append(lacing.begin(), lacing.end());
  return out + body;
}

inline std::string vorbis_id_header(int channels, uint32_t rate) {
  std::string out = "\x01vorbis";
  put_le(out, 0, 4);  // version
  out += static_cast<char>(channels);
  put_le(out, rate, 4);
  put_le(out, 0, 12);              // bit rates
  out += static_cast<char>(0xb8);  // block sizes 256 and 2048
  out += '\x01';                   // framing
  return out;
}

// A stream of `frames` sample frames: the identification page, an audio page whose granule is
// unknown, and the last page.
inline std::string ogg_vorbis(int channels, uint32_t rate, uint64_t frames) {
  return ogg_page(0x02, 0, 7, 0, vorbis_id_header(channels, rate)) + ogg_page(0x00, ~uint64_t{0}, 7, 1, "audio") +
         ogg_page(0x04, frames, 7, 2, "end");
}

}  // namespace audio_test
