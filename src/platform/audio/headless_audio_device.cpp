/*
 * Simulates playback by arithmetic on the game clock. start() stamps the current time on a voice's
 * slot, and nothing marks the end later: is_playing() and position() work it out when asked,
 * through played_nanos(). A Voice is an index into voices_, so slots are reused but never removed.
 */
#include "platform/audio/headless_audio_device.h"

#include <cassert>

namespace engine {

Voice HeadlessAudioDevice::open_voice() {
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].open) {
      voices_[i] = VoiceState{.open = true};
      return static_cast<Voice>(i);
    }
  }
  voices_.push_back(VoiceState{.open = true});
  return static_cast<Voice>(voices_.size() - 1);
}

void HeadlessAudioDevice::close_voice(Voice voice) {
  if (VoiceState* v = find(voice)) *v = VoiceState{};
}

HeadlessAudioDevice::VoiceState* HeadlessAudioDevice::find(Voice voice) {
  bool valid = voice >= 0 && static_cast<size_t>(voice) < voices_.size() && voices_[static_cast<size_t>(voice)].open;
  assert(valid && "a voice that was never opened or is closed");
  // With asserts compiled out, a bad voice gives nullptr, which callers treat as nothing to do or
  // not playing.
  return valid ? &voices_[static_cast<size_t>(voice)] : nullptr;
}

const HeadlessAudioDevice::VoiceState* HeadlessAudioDevice::find(Voice voice) const {
  return const_cast<HeadlessAudioDevice*>(this)->find(voice);
}

void HeadlessAudioDevice::start(Voice voice, const PlayRequest& request) {
  VoiceState* v = find(voice);
  if (!v) return;
  v->started = true;
  v->loop = request.loop;
  v->started_ns = time_->nanos();
  v->clip = request.clip;
}

void HeadlessAudioDevice::stop(Voice voice) {
  if (VoiceState* v = find(voice)) v->started = false;
}

// Loudness has no effect on what a silent device reports; only the start is recorded.
void HeadlessAudioDevice::set_gain(Voice voice, float, bool) { find(voice); }

int64_t HeadlessAudioDevice::played_nanos(const VoiceState& v) const {
  // Comes first because a voice that never started has no clip to ask for its length.
  if (!v.started) return -1;
  int64_t played = time_->nanos() - v.started_ns;
  int64_t length = v.clip->duration_nanos();
  // With a 1.2 s clip, 1.5 s after the start, a loop is at 0.3 s and a single play gives -1, as it
  // already does at exactly 1.2 s.
  if (v.loop) return played % length;
  return played < length ? played : -1;
}

bool HeadlessAudioDevice::is_playing(Voice voice) const {
  const VoiceState* v = find(voice);
  return v && played_nanos(*v) >= 0;
}

double HeadlessAudioDevice::position(Voice voice) const {
  const VoiceState* v = find(voice);
  int64_t played = v ? played_nanos(*v) : -1;
  return played < 0 ? 0.0 : static_cast<double>(played) / Time::kNanosPerSecond;
}

}  // namespace engine
