/*
 * Checks how audio sources start, stop, loop, mute and get copied, using a headless device in
 * place of real sound output. Playback follows game time, so a test starts a source, steps the
 * world by frames of 1/60 s and then asks whether it is still playing and where. The device also
 * records each sound started, and take_played() hands over those records and empties the list. The
 * last two tests build their own world to cover a device that is absent or goes away.
 */
#include "platform/audio/audio_source.h"

#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "wav_fixture.h"

namespace audio_test {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::PlayedSound;

class AudioSourceTest : public HeadlessAudio {
 protected:
  // Falls back to pop when no clip is given, so passing null does not make a source without a
  // clip; a test that wants one clears the clip afterwards. The world owns the object, and the
  // reference is good only while that object lives.
  AudioSource& source(const char* name, std::shared_ptr<const AudioClip> with = nullptr) {
    auto& s = world.create_object(name).add_component<AudioSource>();
    s.set_clip(with ? with : pop);
    return s;
  }

  // 1.2 s: 72 frames of 1/60 s.
  std::shared_ptr<const AudioClip> pop = AudioClip::from_samples("pop3", 48000, 1, std::vector<int16_t>(57600));
  // 4800 samples at 48000 Hz last 0.1 s, or 6 frames.
  std::shared_ptr<const AudioClip> click = AudioClip::from_samples("click", 48000, 1, std::vector<int16_t>(4800));
};

TEST_F(AudioSourceTest, PlaysForTheClipsDurationOfGameTime) {
  AudioSource& s = source("popSource");
  EXPECT_FALSE(s.is_playing());
  s.play();
  EXPECT_TRUE(s.is_playing());
  EXPECT_DOUBLE_EQ(s.time(), 0.0);
  // 71 frames are about 1.183 s, just short of the 1.2 s clip. The next step reaches 1.2 s
  // exactly, which already counts as ended and puts the time back to 0.
  step(71);
  EXPECT_TRUE(s.is_playing());
  EXPECT_NEAR(s.time(), 71.0 / 60, 1e-6);
  step();
  EXPECT_FALSE(s.is_playing());
  EXPECT_DOUBLE_EQ(s.time(), 0.0);
}

TEST_F(AudioSourceTest, LoopPlaysOnAndWraps) {
  AudioSource& s = source("backgroundSource");
  s.set_loop(true);
  s.play();
  step(150);  // 2.5 s: two rounds and 0.1 s
  EXPECT_TRUE(s.is_playing());
  EXPECT_NEAR(s.time(), 0.1, 1e-6);
}

TEST_F(AudioSourceTest, PlayWhilePlayingStartsOver) {
  AudioSource& s = source("clickSource");
  s.play();
  step(60);
  s.play();
  EXPECT_DOUBLE_EQ(s.time(), 0.0);
  // By now 131 frames have passed since the first play() but only 71 since the second, so the
  // sound is still on only if the second call reset the start.
  step(71);  // would have ended 60 frames ago without the restart
  EXPECT_TRUE(s.is_playing());
  step();
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, MutingNeverStopsOrRestarts) {
  AudioSource& music = source("backgroundSource");
  music.set_loop(true);
  music.play();
  step(30);
  music.set_mute(true);
  EXPECT_TRUE(music.is_playing());
  // The position moves on under mute: 30 frames give 0.5 s here, and 30 more give 1.0 s below,
  // still inside the first round of 1.2 s.
  EXPECT_NEAR(music.time(), 0.5, 1e-6);
  step(30);
  EXPECT_TRUE(music.is_playing());
  music.set_mute(false);
  EXPECT_TRUE(music.is_playing());
  EXPECT_NEAR(music.time(), 1.0, 1e-6);  // resumed where it is, not from the start

  // A muted sound that does not loop still ends on time, and a source that starts muted plays.
  AudioSource& quiet = source("popSource");
  quiet.set_mute(true);
  quiet.play();
  EXPECT_TRUE(quiet.is_playing());
  step(72);
  EXPECT_FALSE(quiet.is_playing());
}

TEST_F(AudioSourceTest, WhatStopsASource) {
  AudioSource& s = source("clickSource");
  s.play();
  s.stop();
  EXPECT_FALSE(s.is_playing());

  // Another clip cuts off the one playing; the same clip again does not.
  s.play();
  // The source already holds pop, so this call must leave the running sound alone.
  s.set_clip(pop);
  EXPECT_TRUE(s.is_playing());
  s.set_clip(click);
  EXPECT_FALSE(s.is_playing());

  // Switching the object off stops it, and a switched-off source does not start.
  s.play();
  s.object().set_active(false);
  EXPECT_FALSE(s.is_playing());
  s.play();
  EXPECT_FALSE(s.is_playing());
  // Switching back on does not by itself resume or restart a sound; the next test shows the
  // play-on-awake setting that does.
  s.object().set_active(true);
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectIsMadeAndWhenSwitchedOn) {
  AudioSource* music = nullptr;
  {
    // Waking is held back until this scope closes, so the loop and play-on-awake settings are in
    // place before the source wakes. That is why it is silent inside the block and playing right
    // after it.
    engine::World::BuildScope scope(world);
    music = &source("Music");
    music->set_loop(true);
    music->set_play_on_awake(true);
    EXPECT_FALSE(music->is_playing());
  }
  EXPECT_TRUE(music->is_playing());
  step(30);
  music->object().set_active(false);
  music->object().set_active(true);
  EXPECT_TRUE(music->is_playing());
  // Switching on starts the clip afresh instead of going on from 0.5 s, and so it counts as a
  // second record.
  EXPECT_DOUBLE_EQ(music->time(), 0.0);
  EXPECT_EQ(device.take_played().size(), 2u);
}

TEST_F(AudioSourceTest, EverySoundPlayedIsRecordedOnce) {
  AudioSource& click_source = source("clickSource", click);
  AudioSource& pop_source = source("popSource#0");
  click_source.set_volume(0.1f);
  click_source.play();
  pop_source.set_volume(0.9f);
  pop_source.set_mute(true);
  pop_source.play();
  pop_source.set_volume(1.5f);  // held to 1
  pop_source.play();
  pop_source.set_clip(nullptr);
  pop_source.play();  // no clip, no sound, no record

  std::vector<PlayedSound> played = device.take_played();
  // Four calls to play() give three records, as the one without a clip leaves none.
  ASSERT_EQ(played.size(), 3u);
  auto expect = [](const PlayedSound& p, const char* clip, const char* source, float volume, bool muted) {
    EXPECT_EQ(p.clip, clip);
    EXPECT_EQ(p.source, source);
    EXPECT_FLOAT_EQ(p.volume, volume);
    EXPECT_EQ(p.muted, muted);
  };
  expect(played[0], "click", "clickSource", 0.1f, false);
  expect(played[1], "pop3", "popSource#0", 0.9f, true);
  // Each record keeps the settings of its own start: the second still says 0.9 after the volume
  // was raised, and the third is muted because mute was never switched off.
  expect(played[2], "pop3", "popSource#0", 1.0f, true);
  EXPECT_TRUE(device.take_played().empty());
}

TEST_F(AudioSourceTest, RecordsKeepTheNewestWhenNobodyReadsThem) {
  AudioSource& s = source("popSource");
  // Plays five times more than the list can hold, with the volume alternating between 0 and 1.
  // Five is odd, so the newest play and the last one that fitted at first have opposite volumes,
  // and the check on back() can tell which was kept.
  for (size_t i = 0; i < engine::AudioDevice::kMaxRecords + 5; ++i) {
    s.set_volume(static_cast<float>(i % 2));
    s.play();
  }
  auto played = device.take_played();
  ASSERT_EQ(played.size(), engine::AudioDevice::kMaxRecords);
  EXPECT_FLOAT_EQ(played.back().volume, static_cast<float>((engine::AudioDevice::kMaxRecords + 4) % 2));
}

TEST_F(AudioSourceTest, SourcesPlayIndependently) {
  AudioSource& a = source("popSource#0");
  AudioSource& b = source("popSource#1", click);  // 0.1 s
  a.play();
  b.play();
  // 6 frames are 0.1 s: the whole of click, but only a twelfth of pop.
  step(6);
  EXPECT_TRUE(a.is_playing());
  EXPECT_FALSE(b.is_playing());
  b.play();
  a.stop();
  EXPECT_FALSE(a.is_playing());
  EXPECT_TRUE(b.is_playing());
}

TEST_F(AudioSourceTest, CopiesCarryTheSettingsButNotTheSound) {
  AudioSource& s = source("popSource");
  s.set_volume(0.4f);
  s.set_loop(true);
  s.set_mute(true);
  s.play();
  // Copied while the original is playing, so the silent copy below shows that playback state is
  // left behind.
  engine::Object& copy = world.instantiate(s.object());
  auto* c = copy.get_component<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->clip(), pop);
  EXPECT_FLOAT_EQ(c->volume(), 0.4f);
  EXPECT_TRUE(c->loop());
  EXPECT_TRUE(c->mute());
  EXPECT_FALSE(c->is_playing());
  c->play();
  // Stopping the original must not reach the copy, which has a playback of its own.
  s.stop();
  EXPECT_TRUE(c->is_playing());
}

// No device is provided to this world. Both calls to play() must do nothing, and the second must
// not log again.
TEST(AudioSourceWithoutDevice, StaysSilentAndSaysSoOnce) {
  engine::World world;
  world.log().set_echo(false);
  auto& s = world.create_object("clickSource").add_component<AudioSource>();
  s.set_clip(AudioClip::from_samples("click", 48000, 1, {1, 2, 3}));
  s.play();
  s.play();
  EXPECT_FALSE(s.is_playing());
  EXPECT_DOUBLE_EQ(s.time(), 0.0);
  EXPECT_EQ(world.log().all().size(), 1u);
  EXPECT_TRUE(world.log().contains("no sound device; clickSource stays silent"));
}

TEST(AudioSourceWithoutDevice, OutlivesItsDevice) {
  engine::World world;
  auto device = std::make_unique<engine::HeadlessAudioDevice>(world.time());
  world.provide<engine::AudioDevice>(device.get());
  auto& s = world.create_object("backgroundSource").add_component<AudioSource>();
  s.set_clip(AudioClip::from_samples("music", 48000, 1, {1, 2, 3}));
  s.set_loop(true);
  s.play();
  EXPECT_TRUE(s.is_playing());
  // The test owns the device and the world was given only a plain pointer, so that pointer is
  // cleared straight after, before the source is used again. The calls below must then cope
  // without the device that had been playing the loop.
  device.reset();
  world.provide<engine::AudioDevice>(nullptr);
  EXPECT_FALSE(s.is_playing());
  s.set_mute(true);
  s.play();
  EXPECT_FALSE(s.is_playing());
}

}  // namespace
}  // namespace audio_test
