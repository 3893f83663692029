/*
 * Compresses a clip's float samples into a complete Ogg Vorbis file held in memory. Samples go to
 * libvorbis a block at a time; after each block, drain moves the packets that are ready into the
 * Ogg stream and appends filled pages to the output. The order is fixed: encoder settings,
 * analysis state, headers, audio, end mark, last flush. One Encoder owns the library states for
 * the whole call, so its destructor releases them on each return after its creation.
 */
#include "soundgen/ogg.h"

#include <algorithm>
#include <cmath>

#include <vorbis/vorbisenc.h>

namespace soundgen {

namespace {

constexpr int kSerial = 0x506f7079;  // fixed, so two runs write the same bytes
constexpr int kBlockFrames = 1024;

// The encoder's states, cleared in the reverse order of their making.
struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // True once dsp, block and stream are initialised. If the settings are refused, it stays false
  // and the destructor leaves those three alone.
  bool analysing = false;
  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (analysing) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // The states own heap memory and point at one another, so a copy would free the same memory
  // twice.
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

void append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Hands every finished block to the stream and its full pages to `out`.
void drain(Encoder& e, std::vector<uint8_t>& out) {
  ogg_packet packet;
  ogg_page page;
  // One write may complete no block or several, so this runs until libvorbis wants more samples.
  while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
    // The packet argument is null because packets come out through the bitrate calls below.
    vorbis_analysis(&e.block, nullptr);
    vorbis_bitrate_addblock(&e.block);
    while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
      ogg_stream_packetin(&e.stream, &packet);
      while (ogg_stream_pageout(&e.stream, &page)) append(out, page);
    }
  }
}

}  // namespace

std::vector<uint8_t> encode_ogg(const Clip& clip, std::string& error) {
  std::vector<uint8_t> out;
  if (clip.samples.empty()) {
    error = "cannot encode " + clip.file + ": it holds no samples";
    return out;
  }
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, 1, clip.rate, clip.ogg_quality) != 0) {
    error = "cannot encode " + clip.file + ": libvorbis refuses mono at " + std::to_string(clip.rate) + " Hz";
    return out;
  }
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  ogg_stream_init(&e.stream, kSerial);
  e.analysing = true;

  // The three headers, alone on the first pages as the format asks.
  ogg_packet id, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &id);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&e.stream, &page)) append(out, page);

  // The last block may be short: 2500 samples go in as 1024, 1024 and 452.
  for (size_t at = 0; at < clip.samples.size(); at += kBlockFrames) {
    const size_t n = std::min<size_t>(kBlockFrames, clip.samples.size() - at);
    float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
      const float x = clip.samples[at + i];
      // Clamp would let NaN through, so non-finite samples become silence first.
      buffer[0][i] = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
    }
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
    drain(e, out);
  }
  vorbis_analysis_wrote(&e.dsp, 0);  // the end of the stream
  drain(e, out);
  while (ogg_stream_flush(&e.stream, &page)) append(out, page);
  return out;
}

}  // namespace soundgen
