/*
 * Builds 16-bit mono WAV files in memory and puts clips on disk as WAV or Ogg Vorbis. Encoding
 * finishes before the output file is opened, so a refused clip leaves an existing file as it was.
 * The bytes then go to a temporary file, which takes the final name only after a successful close.
 */
#include "soundgen/wav.h"

#include "soundgen/ogg.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace soundgen {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xff));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

// RIFF is little-endian, so the low half goes first: 48000 (0xBB80) becomes 80 BB 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

void put_tag(std::vector<uint8_t>& out, std::string_view tag) {
  for (char c : tag) out.push_back(static_cast<uint8_t>(c));
}

}  // namespace

std::vector<uint8_t> encode_wav(const Clip& clip) {
  constexpr uint32_t kChannels = 1, kBits = 16, kBlock = kChannels * kBits / 8;
  auto data_bytes = static_cast<uint32_t>(clip.samples.size() * kBlock);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // This size leaves out the tag and itself, 8 of the 44 header bytes: 100 samples give 200 data
  // bytes and 236 here.
  put32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // integer PCM
  put16(out, kChannels);
  put32(out, static_cast<uint32_t>(clip.rate));
  put32(out, static_cast<uint32_t>(clip.rate) * kBlock);
  put16(out, kBlock);
  put16(out, kBits);
  put_tag(out, "data");
  put32(out, data_bytes);
  for (float x : clip.samples) {
    float held = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps +1.0 within int16_t; -1.0 becomes -32767, and 0.5 rounds to 16384.
    auto v = static_cast<int16_t>(std::lround(held * 32767.0f));
    put16(out, static_cast<uint16_t>(v));
  }
  return out;
}

bool write_clip(const std::filesystem::path& path, const Clip& clip, std::string& error) {
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
      error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
      return false;
    }
  }
  std::vector<uint8_t> bytes;
  if (path.extension() == ".ogg") {
    bytes = encode_ogg(clip, error);
    if (bytes.empty()) return false;
  } else {
    bytes = encode_wav(clip);
  }
  auto temporary = path;
  // Appends to the full name, as in music.ogg.part, and stays in the same folder so the rename
  // needn't cross file systems.
  temporary += ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) {
      error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
      return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a late failure such as a full disk shows in the check
    // below, before the rename.
    file.close();
    if (!file) {
      error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    // This call overwrites ec, so the message has to be built first.
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace soundgen
