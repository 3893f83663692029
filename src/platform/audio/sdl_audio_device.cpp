#include "platform/audio/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/headless_audio_device.h"

namespace engine {

float soft_limit(float sample) {
  float magnitude = std::fabs(sample);
  if (!(magnitude > kLimiterKnee)) return sample;
  constexpr float kRoom = 1.0f - kLimiterKnee;
  float bent = kLimiterKnee + kRoom * std::tanh((magnitude - kLimiterKnee) / kRoom);
  return std::copysign(bent, sample);
}

namespace {

// What the audio thread writes and the main thread reads, one per mixer channel.
struct ChannelNews {
  std::atomic<uint32_t> finished{0};  // times the channel has ended (by itself or halted)
};

}  // namespace

struct SdlAudioDevice::Impl {
  Log* log = nullptr;
  std::string driver;
  int rate = kRate;
  Uint16 format = AUDIO_F32SYS;
  int channels = 2;
  int frame_bytes = 8;

  std::array<ChannelNews, kMaxVoices> news;
  std::atomic<int64_t> mixed_frames{0};
  std::atomic<int> buffer_frames{0};

  // Main thread only.
  struct VoiceState {
    bool open = false;
    bool started = false;
    bool loop = false;
    uint32_t generation = 0;  // `finished` of the channel when this play began
    int64_t start_frame = 0;
    int64_t chunk_frames = 0;
    std::shared_ptr<const AudioClip> clip;  // kept while its chunk may be in the mixer
  };
  std::array<VoiceState, kMaxVoices> voices;

  // A clip converted to the device's format. The chunk does not own its samples; `bytes` does.
  struct Converted {
    std::weak_ptr<const AudioClip> clip;
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
    Converted() = default;
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;
    ~Converted() {
      if (chunk) Mix_FreeChunk(chunk);
    }
  };
  std::unordered_map<const AudioClip*, std::unique_ptr<Converted>> converted;

  VoiceState* find(Voice voice) {
    bool valid = voice >= 0 && voice < kMaxVoices && voices[static_cast<size_t>(voice)].open;
    assert(valid && "a voice that was never opened or is closed");
    return valid ? &voices[static_cast<size_t>(voice)] : nullptr;
  }
  Mix_Chunk* chunk_for(const std::shared_ptr<const AudioClip>& clip);
  bool playing(Voice voice, const VoiceState& v) const {
    return v.started && news[static_cast<size_t>(voice)].finished.load(std::memory_order_acquire) == v.generation;
  }
};

namespace {

// Mix_ChannelFinished takes a plain function, so the open device is reached through this.
std::atomic<SdlAudioDevice::Impl*> g_open_device{nullptr};

void on_channel_finished(int channel) {
  SdlAudioDevice::Impl* impl = g_open_device.load(std::memory_order_acquire);
  if (impl && channel >= 0 && channel < SdlAudioDevice::kMaxVoices)
    impl->news[static_cast<size_t>(channel)].finished.fetch_add(1, std::memory_order_release);
}

// Runs on the audio thread after every channel has been mixed into `stream`.
void on_post_mix(void* user, Uint8* stream, int length) {
  auto* impl = static_cast<SdlAudioDevice::Impl*>(user);
  int frames = length / impl->frame_bytes;
  if (impl->format == AUDIO_F32SYS) {
    auto* samples = reinterpret_cast<float*>(stream);
    for (int i = 0, n = length / static_cast<int>(sizeof(float)); i < n; ++i) samples[i] = soft_limit(samples[i]);
  }
  impl->buffer_frames.store(frames, std::memory_order_relaxed);
  impl->mixed_frames.fetch_add(frames, std::memory_order_release);
}

int mixer_volume(float volume, bool muted) {
  return muted ? 0 : static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

bool open_mixer() {
  return Mix_OpenAudioDevice(SdlAudioDevice::kRate, AUDIO_F32SYS, 2, SdlAudioDevice::kBufferFrames, nullptr, 0) == 0;
}

// Brings SDL's audio up on the dummy driver. `holds_subsystem` says whether this device already
// took a reference on the audio subsystem; it is true afterwards when the driver is up.
bool start_dummy_driver(bool& holds_subsystem) {
  if (holds_subsystem) {
    // SDL_AudioInit replaces the running driver even while other code holds the subsystem.
    if (SDL_AudioInit("dummy") == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    holds_subsystem = false;
    return false;
  }
  // The subsystem never came up; take it with the driver forced over SDL_AUDIODRIVER.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  holds_subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return holds_subsystem;
}

}  // namespace

Mix_Chunk* SdlAudioDevice::Impl::chunk_for(const std::shared_ptr<const AudioClip>& clip) {
  // Clips nobody holds any more are not in any channel (a playing voice holds its clip).
  for (auto it = converted.begin(); it != converted.end();) {
    it = it->second->clip.expired() ? converted.erase(it) : std::next(it);
  }
  if (auto it = converted.find(clip.get()); it != converted.end()) return it->second->chunk;

  auto entry = std::make_unique<Converted>();
  entry->clip = clip;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->sample_rate(), format,
                         static_cast<Uint8>(channels), rate);
  if (!stream) {
    log->error("audio: cannot convert " + clip->name() + ": " + SDL_GetError());
    return nullptr;
  }
  const auto& samples = clip->samples();
  bool ok = SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(int16_t))) == 0 &&
            SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    entry->bytes.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
    int got = SDL_AudioStreamGet(stream, entry->bytes.data(), static_cast<int>(entry->bytes.size()));
    ok = got > 0;
    if (ok) entry->bytes.resize(static_cast<size_t>(got - got % frame_bytes));
  }
  SDL_FreeAudioStream(stream);
  if (!ok || entry->bytes.empty()) {
    log->error("audio: cannot convert " + clip->name() + ": " + (ok ? "no frames left" : SDL_GetError()));
    return nullptr;
  }
  entry->chunk = Mix_QuickLoad_RAW(entry->bytes.data(), static_cast<Uint32>(entry->bytes.size()));
  if (!entry->chunk) {
    log->error("audio: cannot make a mixer chunk of " + clip->name() + ": " + Mix_GetError());
    return nullptr;
  }
  Mix_Chunk* chunk = entry->chunk;
  converted[clip.get()] = std::move(entry);
  return chunk;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Log& log) {
  if (g_open_device.load() != nullptr) {
    log.error("audio: a sound device is already open; SDL2_mixer has one mixer per process");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->log = &log;

  // First the system's output; if there is none, SDL's dummy driver, which mixes in real time
  // into nothing.
  bool holds_subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!holds_subsystem || !open_mixer()) {
    log.error(std::string("audio: no sound output (") + SDL_GetError() + "); mixing into SDL's silent dummy driver");
    if (!start_dummy_driver(holds_subsystem) || !open_mixer()) {
      log.error(std::string("audio: the dummy driver does not open either: ") + SDL_GetError());
      if (holds_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
  }

  int channels = 0;
  int rate = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  impl->rate = rate;
  impl->format = format;
  impl->channels = channels;
  impl->frame_bytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
  const char* driver = SDL_GetCurrentAudioDriver();
  impl->driver = driver ? driver : "none";

  Mix_AllocateChannels(kMaxVoices);
  Mix_MasterVolume(MIX_MAX_VOLUME);
  g_open_device.store(impl.get(), std::memory_order_release);
  Mix_ChannelFinished(on_channel_finished);
  Mix_SetPostMix(on_post_mix, impl.get());
  log.debug("audio: " + impl->driver + " at " + std::to_string(rate) + " Hz, " + std::to_string(channels) +
            " channels, " + std::to_string(kBufferFrames) + "-frame buffer, " + std::to_string(kMaxVoices) +
            " voices");
  return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(impl)));
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlAudioDevice::~SdlAudioDevice() {
  // Halting fires the finished callback for every playing channel, so the device stays
  // reachable until the mixer is closed.
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  impl_->converted.clear();
  Mix_CloseAudio();
  Mix_ChannelFinished(nullptr);
  g_open_device.store(nullptr, std::memory_order_release);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SdlAudioDevice::driver() const { return impl_->driver.c_str(); }

int SdlAudioDevice::buffer_frames() const { return impl_->buffer_frames.load(std::memory_order_relaxed); }

Voice SdlAudioDevice::open_voice() {
  for (int i = 0; i < kMaxVoices; ++i) {
    auto& v = impl_->voices[static_cast<size_t>(i)];
    if (!v.open) {
      v = Impl::VoiceState{.open = true};
      Mix_Volume(i, MIX_MAX_VOLUME);
      return i;
    }
  }
  impl_->log->error("audio: all " + std::to_string(kMaxVoices) + " voices are taken; a new source stays silent");
  return kNoVoice;
}

void SdlAudioDevice::close_voice(Voice voice) {
  if (Impl::VoiceState* v = impl_->find(voice)) {
    Mix_HaltChannel(voice);
    *v = Impl::VoiceState{};
  }
}

void SdlAudioDevice::start(Voice voice, const PlayRequest& request) {
  Impl::VoiceState* v = impl_->find(voice);
  if (!v) return;
  // Halting first makes the channel's finished count settle before this play is numbered: the
  // callback for a cut-off sound runs inside Mix_HaltChannel, on this thread.
  Mix_HaltChannel(voice);
  v->started = false;
  Mix_Chunk* chunk = impl_->chunk_for(request.clip);
  if (!chunk) return;
  v->generation = impl_->news[static_cast<size_t>(voice)].finished.load(std::memory_order_acquire);
  v->loop = request.loop;
  v->clip = request.clip;
  v->chunk_frames = static_cast<int64_t>(chunk->alen) / impl_->frame_bytes;
  Mix_Volume(voice, mixer_volume(request.volume, request.muted));
  v->start_frame = impl_->mixed_frames.load(std::memory_order_acquire);
  if (Mix_PlayChannel(voice, chunk, request.loop ? -1 : 0) < 0) {
    impl_->log->error("audio: cannot play " + request.clip->name() + ": " + Mix_GetError());
    return;
  }
  v->started = true;
}

void SdlAudioDevice::stop(Voice voice) {
  if (Impl::VoiceState* v = impl_->find(voice)) {
    Mix_HaltChannel(voice);
    v->started = false;
  }
}

void SdlAudioDevice::set_gain(Voice voice, float volume, bool muted) {
  if (impl_->find(voice)) Mix_Volume(voice, mixer_volume(volume, muted));
}

bool SdlAudioDevice::is_playing(Voice voice) const {
  const Impl::VoiceState* v = impl_->find(voice);
  return v && impl_->playing(voice, *v);
}

double SdlAudioDevice::position(Voice voice) const {
  const Impl::VoiceState* v = impl_->find(voice);
  if (!v || !impl_->playing(voice, *v) || v->chunk_frames == 0) return 0.0;
  int64_t frames = impl_->mixed_frames.load(std::memory_order_acquire) - v->start_frame;
  frames = v->loop ? frames % v->chunk_frames : std::min(frames, v->chunk_frames);
  return static_cast<double>(frames) / impl_->rate;
}

std::unique_ptr<AudioDevice> make_audio_device(bool with_sound, const Time& time, Log& log) {
  if (with_sound) {
    if (auto device = SdlAudioDevice::open(log)) return device;
    log.error("audio: running without a sound device");
  }
  return std::make_unique<HeadlessAudioDevice>(time);
}

}  // namespace engine
