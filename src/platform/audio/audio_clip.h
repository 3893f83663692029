// A sound loaded into memory: 16-bit PCM, mono or stereo, at the rate its file was written in.
// Clips are immutable and shared between the sources that play them.
//
//   std::shared_ptr<const engine::AudioClip> pop = engine::AudioClip::load(dir / "pop3.wav", log);
//   if (pop) source.set_clip(pop);          // a file that is missing or broken gives nullptr
//   double seconds = pop->duration();       // known without any sound device
//
// The WAV reader is our own, so a clip knows its length in every backend. It takes RIFF WAVE
// files with integer PCM (format 1, or the extensible header with the PCM sub-format) at 16 bits
// per sample and one or two channels; chunks it does not know (LIST, fact, cue, ...) are skipped.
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
  // The clip in the WAV file at `path`, named after the file's stem ("pop3"); nullptr, with an
  // error line in `log`, when the file cannot be read or is not a WAV file of the kind above.
  static std::shared_ptr<const AudioClip> load(const std::filesystem::path& path, Log& log);
  // The same from bytes already in memory; on failure `error` says why.
  static std::shared_ptr<const AudioClip> decode(std::string name, std::span<const uint8_t> bytes,
                                                 std::string& error);
  // A clip made by code: `samples` interleaved, `channels` 1 or 2, at least one frame. nullptr
  // when the shape is wrong.
  static std::shared_ptr<const AudioClip> from_samples(std::string name, int sample_rate, int channels,
                                                       std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int sample_rate() const { return sample_rate_; }
  int channels() const { return channels_; }
  // Sample frames: one sample per channel.
  int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
  double duration() const { return static_cast<double>(frames()) / sample_rate_; }
  // The duration in whole nanoseconds, rounded up, so a clip has always ended once that much
  // game time has passed.
  int64_t duration_nanos() const;
  // Interleaved samples (left, right, left, ... for stereo).
  const std::vector<int16_t>& samples() const { return samples_; }

  // Made through the factories above, which check the shape; the key keeps it that way.
  class Key {
    friend class AudioClip;
    explicit Key() = default;
  };
  AudioClip(Key, std::string name, int sample_rate, int channels, std::vector<int16_t> samples);

 private:
  std::string name_;
  int sample_rate_;
  int channels_;
  std::vector<int16_t> samples_;
};

}  // namespace engine
