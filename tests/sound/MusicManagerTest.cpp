// The audio controller: the stored switches at start, the interface voice, the pop voice pool,
// and muting that never stops a source.
#include "gameplay/PlayWorld.h"
#include "platform/audio/audio_source.h"
#include "state/PrefKeys.h"

namespace play_test {
namespace {

// Checks that the stored switches set the mute flags at start, that pops share a limited set of
// voices, and that muting leaves playback running. Preferences are written before StartRun,
// because the switches are applied as the audio object starts. The tests then call the controller
// and read either its sources or the record of played clips. Reading that record also empties it,
// so each read covers only what was played since the last one.
struct SwitchCase {
  const char* name;
  int music_pref;  // -1: absent
  int sound_pref;
  bool music_muted;
  bool sounds_muted;
};

class MusicSwitches : public PlayWorld, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MusicSwitches, AppliedWhenTheAudioObjectStarts) {
  const SwitchCase& c = GetParam();
  if (c.music_pref >= 0) prefs->set_int(PrefKeys::IsMusicOn, c.music_pref);
  if (c.sound_pref >= 0) prefs->set_int(PrefKeys::IsSoundOn, c.sound_pref);
  StartRun();
  MusicManager& m = music();
  EXPECT_TRUE(m.backgroundSource->is_playing()) << "the music runs from the start, heard or not";
  EXPECT_EQ(m.backgroundSource->mute(), c.music_muted);
  EXPECT_EQ(m.clickSource->mute(), c.sounds_muted);
  EXPECT_EQ(m.completionSource->mute(), c.sounds_muted);
  for (auto& v : m.popSource) EXPECT_EQ(v->mute(), c.sounds_muted);
  EXPECT_TRUE(world.is_persistent(m.object()));
}

// With neither key stored the music is muted and the sounds are not, so the two switches have
// opposite defaults.
INSTANTIATE_TEST_SUITE_P(Prefs, MusicSwitches,
                         ::testing::Values(SwitchCase{"FreshInstall", -1, -1, true, false},
                                           SwitchCase{"MusicOnSoundOff", 1, 0, false, true},
                                           SwitchCase{"BothOn", 1, 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class Music : public PlayWorld {};

TEST_F(Music, PopsBeyondThePoolAreSilentUntilAVoiceEnds) {
  StartRun();
  const size_t voices = music().popSource.size();
  ASSERT_GE(voices, 1u);
  // The loop runs once more than there are voices: with 4 voices, 5 pops are asked for and 4 are
  // recorded.
  for (size_t i = 0; i <= voices; ++i) music().popSound();
  EXPECT_EQ(played_clips().size(), voices);

  // All voices are still busy 0.1 s before the pops end, so simpleDimpleSound, which draws on the
  // same pool, adds nothing. The next 0.1 s completes kPopSeconds and frees them.
  wait(kPopSeconds - 0.1);
  music().simpleDimpleSound();
  EXPECT_TRUE(played_clips().empty());
  wait(0.1);
  music().simpleDimpleSound();
  EXPECT_EQ(played_clips(), std::vector<std::string>{"pop0"});
}

TEST_F(Music, MutingKeepsEverySourceRunningAndUnmutingResumesInPlace) {
  prefs->set_int(PrefKeys::IsMusicOn, 1);
  StartRun();
  engine::AudioSource& bg = *music().backgroundSource;
  wait(1.0);
  // The argument means mute, so true silences the music. The position still moves on, from 1.0 s
  // to 1.5 s.
  music().music(true);
  wait(0.5);
  EXPECT_TRUE(bg.is_playing());
  EXPECT_NEAR(bg.time(), 1.5, 0.02);
  music().music(false);
  EXPECT_FALSE(bg.mute());
  EXPECT_NEAR(bg.time(), 1.5, 0.02) << "not restarted";

  // sound(true) silences every other voice, not the music; what they play still runs.
  music().sound(true);
  music().popSound();
  music().coinSound();
  music().completionSound();
  // Muted plays are recorded too, each with its muted flag, so the test can tell a silent play
  // from one that never started.
  const auto played = audio.take_played();
  ASSERT_EQ(played.size(), 3u);
  for (const auto& s : played) EXPECT_TRUE(s.muted) << s.clip;
  EXPECT_TRUE(music().clickSource->is_playing());
  EXPECT_TRUE(music().completionSource->is_playing());
  EXPECT_FALSE(bg.mute());
}

TEST_F(Music, AClickCutsTheCoinSoundOffAtItsOwnVolume) {
  StartRun();
  music().coinSound();
  step();
  music().click();
  const auto played = audio.take_played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "coin");
  EXPECT_FLOAT_EQ(played[0].volume, 0.6f);
  EXPECT_EQ(played[1].clip, "click");
  EXPECT_EQ(played[1].source, "clickSource");
  EXPECT_FLOAT_EQ(played[1].volume, 0.1f);
  EXPECT_EQ(music().clickSource->clip()->name(), "click");
  // 0.25 s is past the click's 0.2 s but short of the coin's 0.3 s, so a coin still running would
  // show here.
  wait(0.25);
  EXPECT_FALSE(music().clickSource->is_playing()) << "the 0.2 s click ended; the 0.3 s coin was cut";
}

struct UiSoundCase {
  // A member pointer lets one test body call any of the controller's sound methods.
  void (MusicManager::*play)();
  const char* clip;
  float volume;
};

class UiSounds : public PlayWorld, public ::testing::WithParamInterface<UiSoundCase> {};

TEST_P(UiSounds, OnTheSharedVoice) {
  StartRun();
  (music().*GetParam().play)();
  const auto played = audio.take_played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, GetParam().clip);
  EXPECT_EQ(played[0].source, "clickSource");
  EXPECT_FLOAT_EQ(played[0].volume, GetParam().volume);
}

// The four clips share one source but differ in volume, so each call has to set its own.
INSTANTIATE_TEST_SUITE_P(Table, UiSounds,
                         ::testing::Values(UiSoundCase{&MusicManager::click, "click", 0.1f},
                                           UiSoundCase{&MusicManager::panelSound, "panel", 0.7f},
                                           UiSoundCase{&MusicManager::spinWheelSound, "wheel", 0.4f},
                                           UiSoundCase{&MusicManager::coinSound, "coin", 0.6f}),
                         [](const auto& info) { return std::string(info.param.clip); });

}  // namespace
}  // namespace play_test
