/*
 * Turns WAV and Ogg Vorbis files, or samples made by code, into clips, and checks their shape
 * before a clip is built. load reads a file into memory and hands the bytes to decode, which picks
 * the reader by the first four bytes. WAV samples are copied out as 16-bit values; of an Ogg file
 * just the page headers and the identification header are read, and the bytes are kept encoded.
 * Both readers report failure as a null pointer with a reason in error, which load turns into a
 * log line.
 */
#include "platform/audio/audio_clip.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// Larger files are not sounds of ours; refusing them keeps a wrong path from filling memory.
constexpr uintmax_t kMaxFileBytes = 64u << 20;
// The lowest and highest rates are both allowed themselves, and hold alike for WAV, Ogg and clips
// made by code.
constexpr int kMinRate = 8000;
// Hours of sound at any rate, and few enough that a length in nanoseconds fits 64 bits.
constexpr uint64_t kMaxOggFrames = uint64_t{1} << 33;
constexpr int kMaxRate = 192000;
constexpr uint16_t kFormatPcm = 1;
// With this tag the real format stands in the sub-format GUID at byte 24 of the chunk body.
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The sub-format GUID of extensible PCM after its leading format tag.
constexpr std::array<uint8_t, 14> kPcmGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Little-endian, put together byte by byte so that host byte order and alignment do not matter:
// 0x44 0xAC gives 0xAC44, or 44100. There is no bounds check; the caller makes sure that both
// bytes exist.
uint16_t read16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

uint32_t read32(std::span<const uint8_t> b, size_t at) {
  // The high half is widened before the shift, since shifting it as a signed int could overflow
  // from 0x8000 up.
  return static_cast<uint32_t>(read16(b, at)) | (static_cast<uint32_t>(read16(b, at + 2)) << 16);
}

// Compares exactly four bytes, so the caller must know that four are left at this position.
bool tag_is(std::span<const uint8_t> b, size_t at, std::string_view tag) {
  return std::memcmp(b.data() + at, tag.data(), 4) == 0;
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t block_align = 0;
  uint16_t bits = 0;
  bool extensible_pcm = false;
};

// Reads a "fmt " chunk body; false when it is too short to hold what its tag promises.
bool parse_format(std::span<const uint8_t> body, Format& f) {
  // 16 bytes is the plain PCM body. Bytes 8 to 11, the average byte rate, are not read.
  if (body.size() < 16) return false;
  f.tag = read16(body, 0);
  f.channels = read16(body, 2);
  f.rate = read32(body, 4);
  f.block_align = read16(body, 12);
  f.bits = read16(body, 14);
  if (f.tag == kFormatExtensible) {
    // The GUID fills bytes 24 to 39: two of format tag, then the 14 of the fixed tail.
    if (body.size() < 40) return false;
    f.extensible_pcm =
        read16(body, 24) == kFormatPcm && std::memcmp(body.data() + 26, kPcmGuidTail.data(), kPcmGuidTail.size()) == 0;
  }
  return true;
}

// Reads an Ogg Vorbis stream's shape: rate and channels from its identification header (the
// first packet, alone on the first page), frames from the granule position of its last page.
// False, with the reason in `error`, for anything that is not one whole Vorbis stream.
bool parse_ogg(std::span<const uint8_t> b, int& rate, int& channels, int64_t& frames, std::string& error) {
  // The fixed part of a page header; a table with one length byte per segment follows it.
  constexpr size_t kPageHeader = 27;
  size_t at = 0;
  uint32_t serial = 0;
  bool first = true, ended = false;
  int64_t last_granule = -1;
  while (at < b.size()) {
    // The version byte is looked at only when the whole header is there, so a header cut after its
    // tag is reported below as cut short, not as broken.
    if (b.size() - at < 4 || !tag_is(b, at, "OggS") || (b.size() - at >= kPageHeader && b[at + 4] != 0)) {
      error = "its Ogg page at byte " + std::to_string(at) + " is broken";
      return false;
    }
    if (b.size() - at < kPageHeader) {
      error = "it is cut short in the Ogg page at byte " + std::to_string(at);
      return false;
    }
    // Flag bits: 0x02 marks the first page of a stream, 0x04 the last.
    const uint8_t type = b[at + 5];
    const uint64_t granule =
        static_cast<uint64_t>(read32(b, at + 6)) | (static_cast<uint64_t>(read32(b, at + 10)) << 32);
    const uint32_t page_serial = read32(b, at + 14);
    const size_t segments = b[at + 26];
    // Compared by subtraction: the check above proves that at least 27 bytes are left, so this
    // cannot wrap around.
    if (b.size() - at - kPageHeader < segments) {
      error = "it is cut short in the Ogg page at byte " + std::to_string(at);
      return false;
    }
    size_t body = 0;
    // The body's length is the sum of the table: segments of 255, 255 and 10 make 520 bytes, and
    // the next page starts 27 + 3 + 520 = 550 bytes after this one.
    for (size_t i = 0; i < segments; ++i) body += b[at + kPageHeader + i];
    const size_t start = at + kPageHeader + segments;
    if (b.size() - start < body) {
      error = "it is cut short in the Ogg page at byte " + std::to_string(at);
      return false;
    }
    // The identification header takes 30 bytes; asking for that many keeps the fixed offsets read
    // below inside this page's body.
    if (first) {
      // The identification header: type 1, "vorbis", version 0, channels, rate.
      if (!(type & 0x02) || body < 30 || b[start] != 1 || std::memcmp(b.data() + start + 1, "vorbis", 6) != 0) {
        error = "its Ogg stream is not Vorbis";
        return false;
      }
      if (read32(b, start + 7) != 0) {
        error = "its Vorbis version " + std::to_string(read32(b, start + 7)) + " is unknown";
        return false;
      }
      serial = page_serial;
      channels = b[start + 11];
      // Capped so that a huge value does not turn negative as an int; the cap is still far above
      // kMaxRate, so decode_ogg refuses it.
      rate = static_cast<int>(std::min<uint32_t>(read32(b, start + 12), 1u << 30));
      first = false;
    } else if (page_serial != serial) {
      error = "it holds more than one Ogg stream";
      return false;
    }
    // A page on which no packet ends has no granule position (all ones).
    if (granule != ~uint64_t{0}) last_granule = static_cast<int64_t>(std::min(granule, kMaxOggFrames + 1));
    // Overwritten on each page, so what counts is whether the file's very last page carries the
    // flag.
    ended = (type & 0x04) != 0;
    at = start + body;
  }
  if (first) {
    error = "it is an empty Ogg file";
    return false;
  }
  if (!ended) {
    error = "it is cut short: its Ogg stream has no last page";
    return false;
  }
  // Still -1 when no page had a position, and kMaxOggFrames + 1 when the last position was too
  // large; decode_ogg refuses both.
  frames = last_granule;
  return true;
}
}  // namespace

// Members are initialised in the order the class declares them, so frames_ takes the size before
// samples is moved from. The division needs channels to be checked already, as both callers do.
AudioClip::AudioClip(Key, std::string name, int sample_rate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sample_rate_(sample_rate),
      channels_(channels),
      frames_(static_cast<int64_t>(samples.size()) / channels),
      samples_(std::move(samples)) {}

AudioClip::AudioClip(Key, std::string name, int sample_rate, int channels, int64_t frames, std::vector<uint8_t> encoded)
    : name_(std::move(name)),
      sample_rate_(sample_rate),
      channels_(channels),
      frames_(frames),
      encoded_(std::move(encoded)) {}

// Adding sample_rate_ - 1 rounds up: one frame at 44100 Hz gives 22676 ns, not 22675. At
// kMaxOggFrames the product is about 8.59e18, below the 64-bit limit of about 9.22e18.
int64_t AudioClip::duration_nanos() const { return (frames() * 1'000'000'000 + sample_rate_ - 1) / sample_rate_; }

std::shared_ptr<const AudioClip> AudioClip::from_samples(std::string name, int sample_rate, int channels,
                                                         std::vector<int16_t> samples) {
  if ((channels != 1 && channels != 2) || sample_rate < kMinRate || sample_rate > kMaxRate) return nullptr;
  // Half a frame is refused here, such as 5 samples for stereo, whereas decode drops it.
  if (samples.empty() || samples.size() % static_cast<size_t>(channels) != 0) return nullptr;
  return std::make_shared<const AudioClip>(Key{}, std::move(name), sample_rate, channels, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::decode(std::string name, std::span<const uint8_t> bytes,
                                                   std::string& error) {
  if (bytes.size() >= 4 && tag_is(bytes, 0, "OggS")) return decode_ogg(std::move(name), bytes, error);
  // The RIFF size at byte 4 is not used; the walk below goes by the bytes really present.
  if (bytes.size() < 12 || !tag_is(bytes, 0, "RIFF") || !tag_is(bytes, 8, "WAVE")) {
    error = "not a WAV or Ogg Vorbis file (no RIFF/WAVE or OggS header)";
    return nullptr;
  }

  // Walk the chunks. A chunk of odd length is followed by a pad byte.
  Format format;
  bool have_format = false;
  std::span<const uint8_t> data;
  bool have_data = false;
  size_t at = 12;
  // A chunk header takes 8 bytes; fewer left at the end are ignored.
  while (at + 8 <= bytes.size()) {
    uint32_t length = read32(bytes, at + 4);
    size_t body = at + 8;
    size_t available = bytes.size() - body;
    // The first format chunk and the first data chunk count; later ones are passed over like
    // unknown chunks.
    if (tag_is(bytes, at, "fmt ") && !have_format) {
      if (length > available || !parse_format(bytes.subspan(body, length), format)) {
        error = "its format chunk is broken";
        return nullptr;
      }
      have_format = true;
    } else if (tag_is(bytes, at, "data") && !have_data) {
      if (length > available) {
        error = "it is cut short: the data chunk claims " + std::to_string(length) + " bytes but " +
                std::to_string(available) + " follow";
        return nullptr;
      }
      data = bytes.subspan(body, length);
      have_data = true;
    }
    // An unknown chunk that runs past the end stops the walk without an error, so a file whose
    // format and data came before it still loads.
    if (length > available) break;
    // A chunk at 12 with 5 bytes has its body at 20 and the next chunk at 26, after one pad byte.
    at = body + length + (length & 1u);
  }

  // The format is judged after the walk, so the two chunks may come in either order.
  if (!have_format) {
    error = "it has no format chunk";
    return nullptr;
  }
  if (!have_data) {
    error = "it has no data chunk";
    return nullptr;
  }
  if (format.tag != kFormatPcm && !(format.tag == kFormatExtensible && format.extensible_pcm)) {
    error = "its samples are not integer PCM (format tag " + std::to_string(format.tag) + ")";
    return nullptr;
  }
  if (format.bits != 16) {
    error = "it has " + std::to_string(format.bits) + "-bit samples; only 16-bit PCM is supported";
    return nullptr;
  }
  if (format.channels != 1 && format.channels != 2) {
    error = "it has " + std::to_string(format.channels) + " channels; only mono and stereo are supported";
    return nullptr;
  }
  if (format.rate < static_cast<uint32_t>(kMinRate) || format.rate > static_cast<uint32_t>(kMaxRate)) {
    error = "its sample rate of " + std::to_string(format.rate) + " Hz is out of range";
    return nullptr;
  }
  // Two bytes per channel, so 4 for stereo. This also rules out a zero divisor in the frame count
  // below.
  if (format.block_align != format.channels * 2) {
    error = "its frames are " + std::to_string(format.block_align) + " bytes where " +
            std::to_string(format.channels * 2) + " are expected";
    return nullptr;
  }

  // A partial frame at the end (a writer that stopped mid-frame) is dropped.
  size_t frames = data.size() / format.block_align;
  if (frames == 0) {
    error = "it holds no samples";
    return nullptr;
  }
  // Sized by whole frames: 10 bytes of stereo data give 2 frames and 4 samples, and the last 2
  // bytes are not copied.
  std::vector<int16_t> samples(frames * format.channels);
  // WAV samples are little-endian, so a host of that order can copy them in one block; others
  // convert each one.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(samples.data(), data.data(), samples.size() * sizeof(int16_t));
  } else {
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(read16(data, i * 2));
  }
  return std::make_shared<const AudioClip>(Key{}, std::move(name), static_cast<int>(format.rate), format.channels,
                                           std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::decode_ogg(std::string name, std::span<const uint8_t> bytes,
                                                       std::string& error) {
  int rate = 0, channels = 0;
  int64_t frames = 0;
  // parse_ogg reports the channels, rate and length as it finds them; their limits are applied
  // here.
  if (!parse_ogg(bytes, rate, channels, frames, error)) return nullptr;
  if (channels != 1 && channels != 2) {
    error = "it has " + std::to_string(channels) + " channels; only mono and stereo are supported";
    return nullptr;
  }
  if (rate < kMinRate || rate > kMaxRate) {
    error = "its sample rate of " + std::to_string(rate) + " Hz is out of range";
    return nullptr;
  }
  if (frames <= 0) {
    error = "it holds no samples";
    return nullptr;
  }
  if (frames > static_cast<int64_t>(kMaxOggFrames)) {
    error = "its length of more than " + std::to_string(kMaxOggFrames) + " frames is out of range";
    return nullptr;
  }
  // The span belongs to the caller, and in load its buffer goes away on return, so the clip takes
  // its own copy.
  return std::make_shared<const AudioClip>(Key{}, std::move(name), rate, channels, frames,
                                           std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::shared_ptr<const AudioClip> AudioClip::load(const std::filesystem::path& path, Log& log) {
  auto fail = [&](const std::string& reason) {
    log.error("audio: cannot load " + path.string() + ": " + reason);
    return nullptr;
  };

  std::error_code ec;
  // On Linux a folder can be opened as a stream and fails only when read, so it is told apart
  // first to give a clear reason.
  if (std::filesystem::is_directory(path, ec)) return fail("it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(std::strerror(errno));
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxFileBytes) return fail("it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
  std::vector<uint8_t> bytes;
  if (!ec && size > 0) {
    // One read of the size the file says it has; what it really holds decides in the end.
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Cut to what was really read, so a file that shrank after its size was taken leaves no zero
    // bytes at the end.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.eof()) in.clear();
  } else {
    // A size that is unknown or given as zero does not prove the file empty, so it is read until
    // it ends.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (in.bad()) return fail(std::strerror(errno));

  std::string error;
  auto clip = decode(path.stem().string(), bytes, error);
  if (!clip) return fail(error);
  return clip;
}

}  // namespace engine
