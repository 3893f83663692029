// A sound loaded into memory: 16-bit PCM, mono or stereo, at the rate its file was written in;
// or, for an Ogg Vorbis file (the long music), the file itself, which the sound device decodes
// when it first plays it. Clips are immutable and shared between the sources that play them.
//
//   std::shared_ptr<const engine::AudioClip> pop = engine::AudioClip::load(dir / "pop3.wav", log);
//   if (pop) source.set_clip(pop);          // a file that is missing or broken gives nullptr
//   double seconds = pop->duration();       // known without any sound device
//
// The readers are our own, so a clip knows its length in every backend. The WAV reader takes
// RIFF WAVE files with integer PCM (format 1, or the extensible header with the PCM sub-format)
// at 16 bits per sample and one or two channels; chunks it does not know (LIST, fact, cue, ...)
// are skipped. The Ogg reader walks the pages of one Vorbis stream of one or two channels: the
// identification header gives the rate and the last page's granule position the length.
// Anything else is refused with a log line that names the file and the reason. The sound device
// converts a clip to its own rate and layout when it first plays it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace engine {

class AudioClip {
 public:
  // The clip in the WAV or Ogg Vorbis file at `path`, named after the file's stem ("pop3");
  // nullptr, with an error line in `log`, when the file cannot be read or is not of a kind above.
  static std::shared_ptr<const AudioClip> load(const std::filesystem::path& path, Log& log);
  // The same from bytes already in memory; on failure `error` says why.
  static std::shared_ptr<const AudioClip> decode(std::string name, std::span<const uint8_t> bytes, std::string& error);
  // A clip made by code: `samples` interleaved, `channels` 1 or 2, at least one frame. nullptr
  // when the shape is wrong.
  static std::shared_ptr<const AudioClip> from_samples(std::string name, int sample_rate, int channels,
                                                       std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int sample_rate() const { return sample_rate_; }
  int channels() const { return channels_; }
  // Sample frames: one sample per channel.
  int64_t frames() const { return frames_; }
  double duration() const { return static_cast<double>(frames()) / sample_rate_; }
  // The duration in whole nanoseconds, rounded up, so a clip has always ended once that much
  // game time has passed.
  int64_t duration_nanos() const;
  // Interleaved samples (left, right, left, ... for stereo); empty for an encoded clip.
  const std::vector<int16_t>& samples() const { return samples_; }
  // The Ogg Vorbis file of an encoded clip; empty for one of samples.
  const std::vector<uint8_t>& encoded() const { return encoded_; }

  // Made through the factories above, which check the shape; the key keeps it that way.
  class Key {
    friend class AudioClip;
    explicit Key() = default;
  };
  AudioClip(Key, std::string name, int sample_rate, int channels, std::vector<int16_t> samples);
  AudioClip(Key, std::string name, int sample_rate, int channels, int64_t frames, std::vector<uint8_t> encoded);

 private:
  static std::shared_ptr<const AudioClip> decode_ogg(std::string name, std::span<const uint8_t> bytes,
                                                     std::string& error);

  std::string name_;
  int sample_rate_;
  int channels_;
  int64_t frames_;
  std::vector<int16_t> samples_;
  std::vector<uint8_t> encoded_;
};

}  // namespace engine
