/*
 * Bounds and records each request that has a clip before the backend's start() sees it.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioDevice::play(Voice voice, const PlayRequest& request) {
  if (!request.clip) return;
  PlayRequest checked = request;
  // std::clamp would let NaN through, so a volume that is not finite, even plus infinity, becomes
  // 0.
  checked.volume = std::isfinite(request.volume) ? std::clamp(request.volume, 0.0f, 1.0f) : 0.0f;
  if (played_.size() == kMaxRecords) played_.pop_front();
  played_.push_back({request.clip->name(), std::string(request.source), checked.volume, request.muted});
  start(voice, checked);
}

std::vector<PlayedSound> AudioDevice::take_played() {
  std::vector<PlayedSound> out(std::make_move_iterator(played_.begin()), std::make_move_iterator(played_.end()));
  played_.clear();
  return out;
}

}  // namespace engine
