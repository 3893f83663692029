#include "platform/backend/sdl/sdl_audio_device.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/ogg_fixture.h"
#include "platform/audio/wav_fixture.h"
#include "platform/core/object.h"
#include "support/build_paths.h"
#include "support/no_threads.h"

namespace audio_test {
namespace {

using engine::AudioClip;
using engine::sdl::SdlAudioDevice;
using Clock = std::chrono::steady_clock;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_.empty())
      unsetenv(name_);
    else
      setenv(name_, old_.c_str(), 1);
  }

 private:
  const char* name_;
  std::string old_;
};

// The mixer runs in real time on its own thread: wait for it, with a generous limit so a loaded
// machine never fails the test. Returns whether `done` came true.
bool wait_until(const std::function<bool()>& done, double limit_seconds = 5.0) {
  auto until = Clock::now() + std::chrono::duration<double>(limit_seconds);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class SdlAudio : public testing::Test {
 protected:
  void SetUp() override {
    log.set_echo(false);
    device = SdlAudioDevice::open(log);
    if (!device) GTEST_SKIP() << "SDL audio does not start here";
  }

  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
  engine::Log log;
  std::unique_ptr<SdlAudioDevice> device;
  // 0.15 s at the music's 24 kHz, so playing it goes through the resampler.
  std::shared_ptr<const AudioClip> clip = AudioClip::from_samples("pop1", 24000, 1, tone(0.15, 24000));
};

TEST_F(SdlAudio, OpensTheDummyDriverAt48kHzWith512FrameBuffers) {
  EXPECT_STREQ(device->driver(), "dummy");
  EXPECT_TRUE(log.contains("audio: dummy at 48000 Hz, 2 channels, 512-frame buffer"));
  engine::Voice v = device->open_voice();
  device->play(v, {.clip = clip, .loop = true});
  ASSERT_TRUE(wait_until([&] { return device->buffer_frames() != 0; }));
  EXPECT_EQ(device->buffer_frames(), 512);
}

TEST_F(SdlAudio, AVoicePlaysItsClipToTheEndOnTheMixersClock) {
  engine::Voice v = device->open_voice();
  ASSERT_NE(v, engine::kNoVoice);
  device->play(v, {.clip = clip, .volume = 0.9f, .source = "popSource"});
  EXPECT_TRUE(device->is_playing(v));
  // While it plays, its position moves through the clip and never past its end.
  double furthest = 0.0;
  ASSERT_TRUE(wait_until([&] {
    if (!device->is_playing(v)) return true;
    double at = device->position(v);
    EXPECT_GE(at, furthest);
    furthest = std::max(furthest, at);
    return false;
  }));
  EXPECT_GT(furthest, 0.0);
  EXPECT_LE(furthest, clip->duration());
  EXPECT_DOUBLE_EQ(device->position(v), 0.0);

  auto played = device->take_played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "pop1");
  EXPECT_EQ(played[0].source, "popSource");
  EXPECT_FLOAT_EQ(played[0].volume, 0.9f);
}

TEST_F(SdlAudio, MutedVoicesPlayOnAndLoopsKeepGoing) {
  engine::Voice music = device->open_voice();
  engine::Voice pop = device->open_voice();
  device->play(music, {.clip = clip, .loop = true, .muted = true});
  device->play(pop, {.clip = clip, .muted = true});
  // The muted pop still ends: the mixer moved through it at zero loudness.
  ASSERT_TRUE(wait_until([&] { return !device->is_playing(pop); }));
  // The loop has gone past its length and is still playing, within its current round.
  ASSERT_TRUE(wait_until([&] { return !device->is_playing(pop) && device->position(music) > 0.0; }));
  EXPECT_TRUE(device->is_playing(music));
  double at = device->position(music);
  EXPECT_GE(at, 0.0);
  EXPECT_LT(at, 0.15 + 1e-9);
  device->set_gain(music, 1.0f, false);
  EXPECT_TRUE(device->is_playing(music));
}

TEST_F(SdlAudio, PlayCutsOffAndStopHalts) {
  auto long_clip = AudioClip::from_samples("music", 48000, 2, std::vector<int16_t>(2 * 48000 * 5));
  engine::Voice v = device->open_voice();
  device->play(v, {.clip = long_clip});
  ASSERT_TRUE(wait_until([&] { return device->position(v) > 0.05; }));
  // Starting again numbers the new sound after the cut-off one, so it reads as playing from near
  // 0: no further in than the time since the restart, give or take the mixer's buffers (it
  // mixes ahead in whole buffers), however long a busy machine keeps this thread waiting.
  const double before = device->position(v);
  const auto restart = Clock::now();
  device->play(v, {.clip = long_clip});
  EXPECT_TRUE(device->is_playing(v));
  const double at = device->position(v);
  const double since = std::chrono::duration<double>(Clock::now() - restart).count();
  const double buffers = 2.0 * SdlAudioDevice::kBufferFrames / SdlAudioDevice::kRate;
  EXPECT_LE(at, since + buffers);
  EXPECT_LT(at, before + since) << "the position went back to the start";
  device->stop(v);
  EXPECT_FALSE(device->is_playing(v));
  // A different clip on the same voice replaces the first.
  device->play(v, {.clip = clip});
  EXPECT_TRUE(device->is_playing(v));
  EXPECT_TRUE(wait_until([&] { return !device->is_playing(v); }));
}

// Long clips are converted on the device's thread: the voice reads as playing at position 0 from
// the request, then moves on the mixer's clock; a stop or a newer play before the conversion is
// done wins over it.
TEST_F(SdlAudio, LongClipsStartWhenConvertedUnlessStoppedFirst) {
  auto music = AudioClip::from_samples("music", 24000, 1, tone(30.0, 24000));
  ASSERT_GT(music->duration(), SdlAudioDevice::kConvertAtOnceSeconds);
  engine::Voice a = device->open_voice();
  engine::Voice b = device->open_voice();
  device->play(a, {.clip = music, .loop = true});
  device->play(b, {.clip = music});
  EXPECT_TRUE(device->is_playing(a));
  device->stop(b);
  EXPECT_FALSE(device->is_playing(b));
  ASSERT_TRUE(wait_until([&] { return device->position(a) > 0.05; }));
  EXPECT_TRUE(device->is_playing(a));
  EXPECT_FALSE(device->is_playing(b));
  EXPECT_DOUBLE_EQ(device->position(b), 0.0);

  // A short clip on a waiting voice replaces the long one at once.
  auto other = AudioClip::from_samples("music2", 22050, 2, std::vector<int16_t>(2 * 22050 * 20));
  device->play(b, {.clip = other});
  device->play(b, {.clip = clip});
  ASSERT_TRUE(wait_until([&] { return !device->is_playing(b); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(device->is_playing(b));
  EXPECT_FALSE(log.contains("cannot"));
  // Closing with a conversion still under way waits for it and frees everything.
  device->play(b, {.clip = AudioClip::from_samples("music3", 32000, 1, tone(20.0, 32000))});
  device.reset();
}

// The music and the longer effects as the game ships them, Ogg Vorbis files SDL2_mixer decodes
// on the device's thread: the looping music on the mixer's music stream as it plays, the
// effects whole. They sound on the mixer's clock as a converted clip would.
TEST_F(SdlAudio, TheOggMusicStreamsAndTheEffectsDecode) {
  auto sound = [&](const char* name) {
    auto clip = AudioClip::load(AssetDir() / "Sounds" / (std::string(name) + ".ogg"), log);
    EXPECT_TRUE(clip && !clip->encoded().empty()) << name;
    return clip;
  };
  auto music = sound("music");
  ASSERT_TRUE(music);
  EXPECT_GT(music->duration(), 30.0);
  engine::Voice v = device->open_voice();
  device->play(v, {.clip = music, .loop = true});
  EXPECT_TRUE(device->is_playing(v));
  ASSERT_TRUE(wait_until([&] { return device->position(v) > 0.05; }));
  EXPECT_TRUE(device->is_playing(v));
  EXPECT_EQ(device->streaming_voice(), v);
  device->set_gain(v, 0.3f, false);
  // Each effect looped, so that a busy machine cannot miss it while it sounds: while the music
  // streams they are decoded whole.
  for (const char* name : {"panel", "wheel", "coin", "complete"}) {
    SCOPED_TRACE(name);
    auto effect = sound(name);
    ASSERT_TRUE(effect);
    engine::Voice e = device->open_voice();
    device->play(e, {.clip = effect, .loop = true});
    ASSERT_TRUE(wait_until([&] { return device->position(e) > 0.05; }));
    device->close_voice(e);
  }
  EXPECT_EQ(device->streaming_voice(), v) << "the music keeps the stream";

  // A looping Ogg clip decoded whole wraps round within its length, as a streamed one does.
  auto coin = sound("coin");
  const double wraps_at = coin->duration();
  // True once the voice's position has come round to the start of its clip again.
  auto wrapped = [&](engine::Voice voice) {
    double furthest = 0.0;
    return wait_until([&] {
      double at = device->position(voice);
      if (at + 0.1 < furthest) return true;
      furthest = std::max(furthest, at);
      return false;
    });
  };
  engine::Voice c = device->open_voice();
  device->play(c, {.clip = coin, .loop = true});
  ASSERT_TRUE(wrapped(c));
  EXPECT_TRUE(device->is_playing(c));
  EXPECT_EQ(device->streaming_voice(), v);
  device->close_voice(c);

  // Stopped, the music lets the stream go; the next looping Ogg clip streams and loops, within
  // its own length; played again, it starts over on the stream.
  device->stop(v);
  EXPECT_FALSE(device->is_playing(v));
  EXPECT_EQ(device->streaming_voice(), engine::kNoVoice);
  engine::Voice s = device->open_voice();
  device->play(s, {.clip = coin, .loop = true});
  ASSERT_TRUE(wait_until([&] { return device->streaming_voice() == s; }));
  ASSERT_TRUE(wrapped(s));
  EXPECT_TRUE(device->is_playing(s));
  EXPECT_LT(device->position(s), wraps_at + 1e-9);
  device->play(s, {.clip = music, .loop = true});
  ASSERT_TRUE(wait_until([&] { return device->position(s) > 0.05; }));
  EXPECT_EQ(device->streaming_voice(), s);
  // Closed while it streams: the stream is free for the next one.
  device->close_voice(s);
  EXPECT_EQ(device->streaming_voice(), engine::kNoVoice);
  device->play(v, {.clip = music, .loop = true});
  ASSERT_TRUE(wait_until([&] { return device->streaming_voice() == v; }));
  device->open_voice();  // hands the device thread's log lines on
  EXPECT_FALSE(log.contains("cannot"));

  // A file that is Ogg Vorbis in its pages but holds no sound is refused on the device's
  // thread, whole or streamed: logged, and the voice stops waiting.
  const std::string shape = audio_test::ogg_vorbis(1, 24000, 24000);
  device->stop(v);
  for (const char* name : {"hollow-whole", "hollow-streamed"}) {
    std::string error;
    auto hollow = AudioClip::decode(name, {reinterpret_cast<const uint8_t*>(shape.data()), shape.size()}, error);
    ASSERT_TRUE(hollow) << error;
    engine::Voice w = device->open_voice();
    device->play(w, {.clip = hollow, .loop = std::string(name) == "hollow-streamed"});
    ASSERT_TRUE(wait_until([&] { return !device->is_playing(w); })) << name;
    device->open_voice();  // hands the device thread's log lines on
    EXPECT_TRUE(log.contains(std::string("cannot decode ") + name));
  }
}

TEST_F(SdlAudio, SourcesGiveTheirVoicesBack) {
  engine::World world;
  world.log().set_echo(false);
  world.provide<engine::AudioDevice>(device.get());
  // More sources over time than the device has voices: each destroyed one frees its voice.
  for (int i = 0; i < 2 * SdlAudioDevice::kMaxVoices; ++i) {
    engine::Object& o = world.create_object("popSource");
    auto& s = o.add_component<engine::AudioSource>();
    s.set_clip(clip);
    s.play();
    ASSERT_TRUE(s.is_playing()) << "source " << i;
    world.destroy(&o);
    world.frame(engine::Time::to_nanos(1.0 / 60));
  }
  EXPECT_FALSE(log.contains("voices are taken"));
}

TEST_F(SdlAudio, OnlyOneDeviceAtATime) {
  engine::Log second_log;
  second_log.set_echo(false);
  EXPECT_EQ(SdlAudioDevice::open(second_log), nullptr);
  EXPECT_TRUE(second_log.contains("already open"));
  device.reset();
  EXPECT_NE(SdlAudioDevice::open(second_log), nullptr);
}

// The game opens its device only after its first frame is out. A device waits for its turn
// with its voices reading as playing, opens when it comes, and closes at once when it never
// does (a hang here is the fault).
// A device on SDL's dummy driver that opens in the background once its turn comes.
class SdlAudioDeferred : public testing::Test {
 protected:
  SdlAudioDeferred() { log.set_echo(false); }
  std::unique_ptr<SdlAudioDevice> open(std::promise<void>& turn) {
    return SdlAudioDevice::open_in_background(log, turn.get_future().share());
  }

  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
  engine::Log log;
};

TEST_F(SdlAudioDeferred, OpensWhenItsTurnComesAndClosesWithoutIt) {
  std::promise<void> never;
  auto waiting = open(never);
  ASSERT_TRUE(waiting);
  engine::Voice v = waiting->open_voice();
  waiting->play(v, {.clip = AudioClip::from_samples("click", 48000, 1, tone(0.02))});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_STREQ(waiting->driver(), "none");
  EXPECT_TRUE(waiting->is_playing(v)) << "a voice waiting for the device does not read as playing";
  waiting.reset();

  std::promise<void> turn;
  auto device = open(turn);
  ASSERT_TRUE(device);
  v = device->open_voice();
  device->play(v, {.clip = AudioClip::from_samples("click", 48000, 1, tone(0.02))});
  turn.set_value();
  EXPECT_TRUE(wait_until([&] { return std::string(device->driver()) == "dummy"; }));
  EXPECT_TRUE(wait_until([&] { return !device->is_playing(v); })) << "the waiting voice never played out";
}

// With no threads the frame loop's pumps open the mixer once the first frame is out, then
// convert the long clips, one a pump; a voice waiting for either starts when it is done.
TEST_F(SdlAudioDeferred, WithoutThreadsThePumpsOpenTheMixerAndConvertTheMusic) {
  NoThreads no_threads;
  std::promise<void> first_frame;
  auto device = open(first_frame);
  ASSERT_TRUE(device);
  engine::Voice v = device->open_voice();
  device->play(v, {.clip = AudioClip::from_samples("music", 24000, 1, tone(30.0, 24000)), .loop = true});
  device->pump();
  EXPECT_STREQ(device->driver(), "none") << "not before the first frame";
  first_frame.set_value();
  device->pump();
  if (std::string(device->driver()) == "none") GTEST_SKIP() << "SDL audio does not start here";
  EXPECT_STREQ(device->driver(), "dummy");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_DOUBLE_EQ(device->position(v), 0.0) << "the music waits for its conversion";
  device->pump();
  EXPECT_TRUE(wait_until([&] { return device->position(v) > 0.02; }));
  EXPECT_TRUE(device->is_playing(v));
}

TEST(SdlAudioFallback, AnOutputThatFailsFallsBackToTheDummyDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  engine::Log log;
  log.set_echo(false);
  auto device = SdlAudioDevice::open(log);
  if (!device && log.contains("dummy driver does not open")) GTEST_SKIP() << "SDL audio does not start here";
  ASSERT_TRUE(device);
  EXPECT_STREQ(device->driver(), "dummy");
  EXPECT_TRUE(log.contains("no sound output"));
  engine::Voice v = device->open_voice();
  device->play(v, {.clip = AudioClip::from_samples("click", 48000, 1, tone(0.02))});
  EXPECT_TRUE(wait_until([&] { return !device->is_playing(v); }));
}

TEST(SoftLimit, PassesQuietSignalAndRoundsOffPeaks) {
  // Below the knee the mix is untouched: eight pops at -18 dBFS that do not line up stay exact.
  for (float x : {0.0f, 0.126f, -0.5f, engine::sdl::kLimiterKnee, -engine::sdl::kLimiterKnee})
    EXPECT_EQ(engine::sdl::soft_limit(x), x);
  // Above it the curve rises, stays odd and never passes full scale, which it meets (in float)
  // only far beyond anything a mix of our sounds can reach.
  float previous = engine::sdl::kLimiterKnee;
  for (float x = engine::sdl::kLimiterKnee + 0.01f; x < 8.0f; x += 0.01f) {
    float y = engine::sdl::soft_limit(x);
    if (x < 2.0f) {
      EXPECT_GT(y, previous) << x;
    }
    EXPECT_GE(y, previous) << x;
    EXPECT_LE(y, 1.0f) << x;
    EXPECT_EQ(engine::sdl::soft_limit(-x), -y);
    previous = y;
  }
  float slope = (engine::sdl::soft_limit(engine::sdl::kLimiterKnee + 1e-3f) - engine::sdl::kLimiterKnee) / 1e-3f;
  EXPECT_NEAR(slope, 1.0f, 0.01f);
  // Eight pops at -18 dBFS peak, at volume 0.9, lined up exactly: bent, not clipped.
  EXPECT_LT(engine::sdl::soft_limit(8 * 0.126f * 0.9f), 0.9f);
}

TEST(MakeAudioDevice, IsHeadlessWithoutSound) {
  engine::Time time;
  engine::Log log;
  log.set_echo(false);
  auto device = engine::sdl::make_audio_device(false, time, log);
  EXPECT_NE(dynamic_cast<engine::HeadlessAudioDevice*>(device.get()), nullptr);
  EXPECT_TRUE(log.all().empty());
}

}  // namespace
}  // namespace audio_test
