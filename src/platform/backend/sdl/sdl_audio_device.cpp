#include "platform/backend/sdl/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/headless_audio_device.h"
#include "platform/core/background.h"
#include "platform/core/shared_library.h"

namespace engine::sdl {

namespace {

// Every call the device makes, once: the table's fields, and how each build fills them.
// clang-format off
#define ENGINE_MIXER_CALLS(X)                                                                       \
  X(OpenAudioDevice) X(QuerySpec) X(AllocateChannels) X(MasterVolume) X(ChannelFinished)            \
  X(SetPostMix) X(HaltChannel) X(CloseAudio) X(Volume) X(PlayChannel) X(QuickLoad_RAW) X(FreeChunk) \
  X(LoadWAV_RW) X(LoadMUS_RW) X(FreeMusic) X(PlayMusic) X(HaltMusic) X(VolumeMusic)                 \
  X(HookMusicFinished)
// clang-format on

// SDL2_mixer is opened by the device's thread rather than by the loader at every start: it
// brings the decoders of every format it knows (FLAC, MP3, Opus, MIDI with its synthesizer...)
// and their libraries, some sixty in all, of which we use one: Ogg Vorbis, for the music and
// the longer effects. The WAV clips we hand it as samples. The looping music is its one music
// stream, decoded as it plays.
struct Mixer {
#define ENGINE_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
  ENGINE_MIXER_CALLS(ENGINE_MIXER_FIELD)
#undef ENGINE_MIXER_FIELD
  std::string error;  // why there is none; empty when it is loaded
};

const Mixer& load_mixer() {
  static const Mixer api = [] {
    Mixer m;
#ifdef __EMSCRIPTEN__
    // The page links the mixer in (it has no shared libraries), with the Ogg Vorbis decoder only.
#define ENGINE_MIXER_LINK(name) m.name = &Mix_##name;
    ENGINE_MIXER_CALLS(ENGINE_MIXER_LINK)
#undef ENGINE_MIXER_LINK
    return m;
#endif
    SharedLibrary lib("libSDL2_mixer-2.0.so.0");
#define ENGINE_MIXER_TAKE(name) lib.take(m.name, "Mix_" #name);
    ENGINE_MIXER_CALLS(ENGINE_MIXER_TAKE)
#undef ENGINE_MIXER_TAKE
    m.error = lib.error();
    return m;
  }();
  return api;
}

}  // namespace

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
  const Mixer* mix = nullptr;  // set once the mixer is open
  std::string driver;
  int rate = kRate;
  Uint16 format = AUDIO_F32SYS;
  int channels = 2;
  int frame_bytes = 8;

  std::array<ChannelNews, kMaxVoices> news;
  std::atomic<int64_t> mixed_frames{0};
  std::atomic<int> buffer_frames{0};

  // Everything below is shared by the main thread and the device's thread, under `mutex`.
  mutable std::mutex mutex;

  struct VoiceState {
    bool open = false;
    bool started = false;
    // Asked to play, waiting for its clip to be converted; counts as playing from the request.
    bool pending = false;
    bool loop = false;
    bool streamed = false;  // plays on the mixer's music stream
    int volume = MIX_MAX_VOLUME;
    uint32_t ticket = 0;      // moves on at every start, stop and close: a late conversion is dropped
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
    const Mixer* mix = nullptr;
    Converted() = default;
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;
    ~Converted() {
      if (chunk) mix->FreeChunk(chunk);
    }
  };
  std::unordered_map<const AudioClip*, std::unique_ptr<Converted>> converted;

  // The mixer's one music stream: a looping Ogg clip (the music) is decoded a buffer at a time
  // as the mixer plays it, rather than whole before it starts (a second of decoding and some
  // ten megabytes of samples for the game's music). `streaming` is the voice that has it;
  // a second looping clip while it plays is decoded whole like any other.
  Mix_Music* music = nullptr;
  std::shared_ptr<const AudioClip> music_clip;  // the file the stream reads
  Voice streaming = kNoVoice;
  std::atomic<Voice> streaming_news{kNoVoice};  // whose channel news the stream's end is

  // Long clips (the music) are converted on a thread of the device's, so that asking for one
  // never holds up a frame; the voice starts as soon as its samples are ready.
  struct Job {
    Voice voice = kNoVoice;
    uint32_t ticket = 0;
    std::shared_ptr<const AudioClip> clip;
  };
  std::deque<Job> jobs;
  std::condition_variable wake;
  bool quitting = false;
  // The mixer is opened on the same thread, which takes a while (and, on a machine without a
  // sound card, a tenth of a second for SDL to give up on ALSA); voices asked to play meanwhile
  // wait as if their clips were being converted.
  enum class State { Opening, Open, Failed };
  State state = State::Opening;
  std::condition_variable settled;  // state has left Opening
  bool holds_subsystem = false;
  std::thread worker;
  // Lines the device's thread has to say. The main thread passes them on: it reads the log's
  // lines at any time (Log::all), which no thread that lives as long as the device may log into.
  struct Line {
    bool error;
    std::string text;
  };
  std::vector<Line> lines;

  VoiceState* find(Voice voice) {
    bool valid = voice >= 0 && voice < kMaxVoices && voices[static_cast<size_t>(voice)].open;
    assert(valid && "a voice that was never opened or is closed");
    return valid ? &voices[static_cast<size_t>(voice)] : nullptr;
  }
  const VoiceState* find(Voice voice) const { return const_cast<Impl*>(this)->find(voice); }
  // The clip in the device's format, converted now if need be. Without the lock: it touches
  // nothing shared but SDL's stateless converter; `error` says why there is none.
  std::unique_ptr<Converted> convert(const std::shared_ptr<const AudioClip>& clip, std::string& error) const;
  // The cached conversion of `clip`, or nullptr. Under the lock.
  Mix_Chunk* cached(const AudioClip* clip);
  Mix_Chunk* keep(std::unique_ptr<Converted> entry);
  // Starts `chunk` on the voice at the gain it has now. Under the lock.
  void begin(Voice voice, VoiceState& v, Mix_Chunk* chunk);
  // Whether the voice's clip goes to the music stream (free, or its own already). Under the lock.
  bool streams(Voice voice, const VoiceState& v) const;
  // Starts the voice's clip on the music stream at the gain it has now. Under the lock.
  void begin_stream(Voice voice, VoiceState& v);
  // Silences the voice, on its channel or the stream. Under the lock, with the mixer open.
  void halt(Voice voice, VoiceState& v);
  void release_stream();
  bool open_mixer();         // the device's thread, without the lock
  void settle(bool opened);  // under the lock, once the mixer opened or failed
  // Converts the job's clip (without the lock) and starts its voice, unless it was asked to
  // stop meanwhile. Called with the lock held; holds it again on return.
  void work_on(Job job, std::unique_lock<std::mutex>& lock);
  void run();
  // In the page, which has no threads: one step of what the device's thread does.
  void step(std::unique_lock<std::mutex>& lock);
  std::shared_future<void> after;  // the page's: what opening the mixer waits for
  void pass_on();                  // main thread, under the lock
  bool playing(Voice voice, const VoiceState& v) const {
    return v.pending ||
           (v.started && news[static_cast<size_t>(voice)].finished.load(std::memory_order_acquire) == v.generation);
  }
};

namespace {

// Mix_ChannelFinished takes a plain function, so the open device is reached through this.
std::atomic<SdlAudioDevice::Impl*> g_open_device{nullptr};
// SDL2_mixer is one mixer per process: one device at a time, from its making to its end.
std::atomic<bool> g_device_made{false};

void on_channel_finished(int channel) {
  SdlAudioDevice::Impl* impl = g_open_device.load(std::memory_order_acquire);
  if (impl && channel >= 0 && channel < SdlAudioDevice::kMaxVoices)
    impl->news[static_cast<size_t>(channel)].finished.fetch_add(1, std::memory_order_release);
}

// The music stream ended or was halted: news of the voice that has it.
void on_music_finished() {
  SdlAudioDevice::Impl* impl = g_open_device.load(std::memory_order_acquire);
  if (impl) on_channel_finished(impl->streaming_news.load(std::memory_order_acquire));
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

bool open_sdl_mixer(const Mixer& mix) {
  return mix.OpenAudioDevice(SdlAudioDevice::kRate, AUDIO_F32SYS, 2, SdlAudioDevice::kBufferFrames, nullptr, 0) == 0;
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

std::unique_ptr<SdlAudioDevice::Impl::Converted> SdlAudioDevice::Impl::convert(
    const std::shared_ptr<const AudioClip>& clip, std::string& error) const {
  auto entry = std::make_unique<Converted>();
  entry->clip = clip;
  if (!clip->encoded().empty()) {
    // The mixer decodes the whole file into a chunk of its own format, which it then owns.
    const std::vector<uint8_t>& file = clip->encoded();
    entry->mix = mix;
    entry->chunk = mix->LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!entry->chunk || entry->chunk->alen < static_cast<Uint32>(frame_bytes)) {
      error = "audio: cannot decode " + clip->name() + ": " + (entry->chunk ? "no frames in it" : Mix_GetError());
      return nullptr;
    }
    return entry;
  }
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->sample_rate(),
                                               format, static_cast<Uint8>(channels), rate);
  if (!stream) {
    error = "audio: cannot convert " + clip->name() + ": " + SDL_GetError();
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
    error = "audio: cannot convert " + clip->name() + ": " + (ok ? "no frames left" : SDL_GetError());
    return nullptr;
  }
  entry->mix = mix;
  entry->chunk = mix->QuickLoad_RAW(entry->bytes.data(), static_cast<Uint32>(entry->bytes.size()));
  if (!entry->chunk) {
    error = "audio: cannot make a mixer chunk of " + clip->name() + ": " + Mix_GetError();
    return nullptr;
  }
  return entry;
}

Mix_Chunk* SdlAudioDevice::Impl::cached(const AudioClip* clip) {
  // Clips nobody holds any more are not in any channel (a playing voice holds its clip).
  for (auto it = converted.begin(); it != converted.end();) {
    it = it->second->clip.expired() ? converted.erase(it) : std::next(it);
  }
  auto it = converted.find(clip);
  return it != converted.end() ? it->second->chunk : nullptr;
}

Mix_Chunk* SdlAudioDevice::Impl::keep(std::unique_ptr<Converted> entry) {
  // The same clip may have been converted meanwhile for another voice: the first one stays.
  const AudioClip* clip = entry->clip.lock().get();
  if (Mix_Chunk* chunk = cached(clip)) return chunk;
  Mix_Chunk* chunk = entry->chunk;
  converted[clip] = std::move(entry);
  return chunk;
}

void SdlAudioDevice::Impl::begin(Voice voice, VoiceState& v, Mix_Chunk* chunk) {
  v.pending = false;
  v.generation = news[static_cast<size_t>(voice)].finished.load(std::memory_order_acquire);
  v.chunk_frames = static_cast<int64_t>(chunk->alen) / frame_bytes;
  mix->Volume(voice, v.volume);
  v.start_frame = mixed_frames.load(std::memory_order_acquire);
  if (mix->PlayChannel(voice, chunk, v.loop ? -1 : 0) < 0) {
    lines.push_back({true, "audio: cannot play " + v.clip->name() + ": " + Mix_GetError()});
    return;
  }
  v.started = true;
}

bool SdlAudioDevice::Impl::streams(Voice voice, const VoiceState& v) const {
  if (!v.loop || v.clip->encoded().empty()) return false;
  return streaming == kNoVoice || streaming == voice || !playing(streaming, voices[static_cast<size_t>(streaming)]);
}

void SdlAudioDevice::Impl::release_stream() {
  if (!music) return;
  // Halting tells the voice that had the stream (its news), before the stream changes hands.
  mix->HaltMusic();
  mix->FreeMusic(music);
  music = nullptr;
  music_clip.reset();
  if (streaming != kNoVoice) voices[static_cast<size_t>(streaming)].streamed = false;
  streaming = kNoVoice;
  streaming_news.store(kNoVoice, std::memory_order_release);
}

void SdlAudioDevice::Impl::begin_stream(Voice voice, VoiceState& v) {
  release_stream();
  v.pending = false;
  const std::vector<uint8_t>& file = v.clip->encoded();
  music = mix->LoadMUS_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
  if (!music) {
    lines.push_back({true, "audio: cannot decode " + v.clip->name() + ": " + Mix_GetError()});
    return;
  }
  music_clip = v.clip;
  streaming = voice;
  streaming_news.store(voice, std::memory_order_release);
  v.streamed = true;
  v.generation = news[static_cast<size_t>(voice)].finished.load(std::memory_order_acquire);
  // Its length at the device's rate, which the mixer converts it to.
  v.chunk_frames = v.clip->frames() * rate / v.clip->sample_rate();
  mix->VolumeMusic(v.volume);
  v.start_frame = mixed_frames.load(std::memory_order_acquire);
  if (mix->PlayMusic(music, v.loop ? -1 : 0) < 0) {
    lines.push_back({true, "audio: cannot play " + v.clip->name() + ": " + Mix_GetError()});
    return;
  }
  v.started = true;
}

void SdlAudioDevice::Impl::halt(Voice voice, VoiceState& v) {
  if (v.streamed) {
    release_stream();
  } else {
    mix->HaltChannel(voice);
  }
}

bool SdlAudioDevice::Impl::open_mixer() {
  auto say = [this](bool error, std::string text) {
    std::lock_guard lock(mutex);
    lines.push_back({error, std::move(text)});
  };
  const Mixer& m = load_mixer();
  if (!m.error.empty()) {
    say(true, "audio: no mixer: " + m.error);
    return false;
  }
  // First the system's output; if there is none, SDL's dummy driver, which mixes in real time
  // into nothing.
  holds_subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!holds_subsystem || !open_sdl_mixer(m)) {
    say(true, std::string("audio: no sound output (") + SDL_GetError() + "); mixing into SDL's silent dummy driver");
    if (!start_dummy_driver(holds_subsystem) || !open_sdl_mixer(m)) {
      say(true, std::string("audio: the dummy driver does not open either: ") + SDL_GetError());
      if (holds_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      holds_subsystem = false;
      return false;
    }
  }
  int got_channels = 0, got_rate = 0;
  Uint16 got_format = 0;
  m.QuerySpec(&got_rate, &got_format, &got_channels);
  const char* name = SDL_GetCurrentAudioDriver();
  {
    std::lock_guard lock(mutex);
    rate = got_rate;
    format = got_format;
    channels = got_channels;
    frame_bytes = got_channels * static_cast<int>(SDL_AUDIO_BITSIZE(got_format) / 8);
    driver = name ? name : "none";
    mix = &m;
  }
  m.AllocateChannels(kMaxVoices);
  m.MasterVolume(MIX_MAX_VOLUME);
  g_open_device.store(this, std::memory_order_release);
  m.ChannelFinished(on_channel_finished);
  m.HookMusicFinished(on_music_finished);
  m.SetPostMix(on_post_mix, this);
  say(false, "audio: " + driver + " at " + std::to_string(got_rate) + " Hz, " + std::to_string(got_channels) +
                 " channels, " + std::to_string(kBufferFrames) + "-frame buffer, " + std::to_string(kMaxVoices) +
                 " voices");
  return true;
}

void SdlAudioDevice::Impl::settle(bool opened) {
  state = opened ? State::Open : State::Failed;
  if (!opened) {
    // Nothing will sound: the waiting voices stop waiting.
    for (VoiceState& v : voices) v.pending = false;
    jobs.clear();
  }
  settled.notify_all();
}

void SdlAudioDevice::Impl::work_on(Job job, std::unique_lock<std::mutex>& lock) {
  {
    VoiceState& v = voices[static_cast<size_t>(job.voice)];
    if (v.ticket != job.ticket || !v.pending) return;
    if (streams(job.voice, v)) {
      begin_stream(job.voice, v);
      return;
    }
  }
  Mix_Chunk* chunk = cached(job.clip.get());
  if (!chunk) {
    lock.unlock();
    std::string error;
    std::unique_ptr<Converted> entry = convert(job.clip, error);
    lock.lock();
    if (quitting) return;
    if (!entry) {
      lines.push_back({true, std::move(error)});
      VoiceState& v = voices[static_cast<size_t>(job.voice)];
      if (v.ticket == job.ticket) v.pending = false;
      return;
    }
    chunk = keep(std::move(entry));
  }
  VoiceState& v = voices[static_cast<size_t>(job.voice)];
  if (v.ticket == job.ticket && v.pending) begin(job.voice, v, chunk);
}

void SdlAudioDevice::Impl::run() {
  const bool opened = open_mixer();
  std::unique_lock lock(mutex);
  settle(opened);
  for (;;) {
    wake.wait(lock, [this] { return quitting || !jobs.empty(); });
    if (quitting) return;
    Job job = std::move(jobs.front());
    jobs.pop_front();
    work_on(std::move(job), lock);
  }
}

void SdlAudioDevice::Impl::step(std::unique_lock<std::mutex>& lock) {
  // One thing a frame: opening the mixer once the first frame is out, then one clip.
  if (state == State::Opening) {
    if (after.valid() && after.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    lock.unlock();
    const bool opened = open_mixer();
    lock.lock();
    settle(opened);
    return;
  }
  if (jobs.empty()) return;
  Job job = std::move(jobs.front());
  jobs.pop_front();
  work_on(std::move(job), lock);
}

void SdlAudioDevice::Impl::pass_on() {
  for (const Line& l : lines) {
    if (l.error) {
      log->error(l.text);
    } else {
      log->debug(l.text);
    }
  }
  lines.clear();
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open_in_background(Log& log, std::shared_future<void> after) {
  if (g_device_made.exchange(true)) {
    log.error("audio: a sound device is already open; SDL2_mixer has one mixer per process");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->log = &log;
  if (!threads_enabled()) {
    // The frame loop opens the mixer and converts the clips, a step a frame (pump()).
    impl->after = std::move(after);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(impl)));
  }
  impl->worker = std::thread([device = impl.get(), after = std::move(after)] {
    // A device closed before `after` comes does not wait for it.
    if (after.valid()) {
      std::unique_lock lock(device->mutex);
      while (after.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (device->wake.wait_for(lock, std::chrono::milliseconds(2), [device] { return device->quitting; })) return;
      }
    }
    device->run();
    // What SDL keeps for this thread goes with it: it is not SDL's own thread.
    SDL_TLSCleanup();
  });
  return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(impl)));
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Log& log) {
  auto device = open_in_background(log);
  if (!device) return nullptr;
  Impl& impl = *device->impl_;
  std::unique_lock lock(impl.mutex);
  if (!impl.worker.joinable()) impl.step(lock);
  impl.settled.wait(lock, [&] { return impl.state != Impl::State::Opening; });
  impl.pass_on();
  const bool open = impl.state == Impl::State::Open;
  lock.unlock();
  if (!open) device.reset();
  return device;
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlAudioDevice::~SdlAudioDevice() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->quitting = true;
  }
  impl_->wake.notify_all();
  if (impl_->worker.joinable()) impl_->worker.join();
  if (impl_->state == Impl::State::Open) {
    // Halting fires the finished callback for every playing channel, so the device stays
    // reachable until the mixer is closed.
    const Mixer& m = *impl_->mix;
    m.SetPostMix(nullptr, nullptr);
    m.HaltChannel(-1);
    impl_->release_stream();
    impl_->converted.clear();
    m.CloseAudio();
    m.ChannelFinished(nullptr);
    m.HookMusicFinished(nullptr);
    g_open_device.store(nullptr, std::memory_order_release);
  }
  if (impl_->holds_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_device_made.store(false);
}

void SdlAudioDevice::pump() {
  std::unique_lock lock(impl_->mutex);
  if (!impl_->worker.joinable()) impl_->step(lock);
  impl_->pass_on();
}

const char* SdlAudioDevice::driver() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state == Impl::State::Open ? impl_->driver.c_str() : "none";
}

int SdlAudioDevice::buffer_frames() const { return impl_->buffer_frames.load(std::memory_order_relaxed); }

Voice SdlAudioDevice::streaming_voice() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->streaming;
}

Voice SdlAudioDevice::open_voice() {
  std::lock_guard lock(impl_->mutex);
  impl_->pass_on();
  for (int i = 0; i < kMaxVoices; ++i) {
    auto& v = impl_->voices[static_cast<size_t>(i)];
    if (!v.open) {
      v = Impl::VoiceState{.open = true, .ticket = v.ticket + 1};
      if (impl_->state == Impl::State::Open) impl_->mix->Volume(i, MIX_MAX_VOLUME);
      return i;
    }
  }
  impl_->log->error("audio: all " + std::to_string(kMaxVoices) + " voices are taken; a new source stays silent");
  return kNoVoice;
}

void SdlAudioDevice::close_voice(Voice voice) {
  std::lock_guard lock(impl_->mutex);
  if (Impl::VoiceState* v = impl_->find(voice)) {
    if (impl_->state == Impl::State::Open) impl_->halt(voice, *v);
    *v = Impl::VoiceState{.ticket = v->ticket + 1};
  }
}

void SdlAudioDevice::start(Voice voice, const PlayRequest& request) {
  std::unique_lock lock(impl_->mutex);
  impl_->pass_on();
  Impl::VoiceState* v = impl_->find(voice);
  if (!v || impl_->state == Impl::State::Failed) return;
  const bool open = impl_->state == Impl::State::Open;
  // Halting first makes the channel's finished count settle before this play is numbered: the
  // callback for a cut-off sound runs inside Mix_HaltChannel, on this thread.
  if (open) impl_->halt(voice, *v);
  v->started = false;
  v->pending = false;
  v->ticket += 1;
  v->loop = request.loop;
  v->clip = request.clip;
  v->volume = mixer_volume(request.volume, request.muted);
  // A clip for the music stream is set streaming on the device's thread, even when a whole copy
  // of it is at hand.
  Mix_Chunk* chunk = open && !impl_->streams(voice, *v) ? impl_->cached(request.clip.get()) : nullptr;
  if (!open || (!chunk && (request.clip->duration() > kConvertAtOnceSeconds || !request.clip->encoded().empty()))) {
    v->pending = true;
    impl_->jobs.push_back({voice, v->ticket, request.clip});
    lock.unlock();
    impl_->wake.notify_one();
    return;
  }
  if (!chunk) {
    std::string error;
    auto entry = impl_->convert(request.clip, error);
    if (!entry) {
      impl_->log->error(error);
      return;
    }
    chunk = impl_->keep(std::move(entry));
  }
  impl_->begin(voice, *v, chunk);
  impl_->pass_on();
}

void SdlAudioDevice::stop(Voice voice) {
  std::lock_guard lock(impl_->mutex);
  if (Impl::VoiceState* v = impl_->find(voice)) {
    if (impl_->state == Impl::State::Open) impl_->halt(voice, *v);
    v->started = false;
    v->pending = false;
    v->ticket += 1;
  }
}

void SdlAudioDevice::set_gain(Voice voice, float volume, bool muted) {
  std::lock_guard lock(impl_->mutex);
  if (Impl::VoiceState* v = impl_->find(voice)) {
    v->volume = mixer_volume(volume, muted);
    if (impl_->state == Impl::State::Open) {
      if (v->streamed) {
        impl_->mix->VolumeMusic(v->volume);
      } else {
        impl_->mix->Volume(voice, v->volume);
      }
    }
  }
}

bool SdlAudioDevice::is_playing(Voice voice) const {
  std::lock_guard lock(impl_->mutex);
  const Impl::VoiceState* v = impl_->find(voice);
  return v && impl_->playing(voice, *v);
}

double SdlAudioDevice::position(Voice voice) const {
  std::lock_guard lock(impl_->mutex);
  const Impl::VoiceState* v = impl_->find(voice);
  if (!v || v->pending || !impl_->playing(voice, *v) || v->chunk_frames == 0) return 0.0;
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

}  // namespace engine::sdl
