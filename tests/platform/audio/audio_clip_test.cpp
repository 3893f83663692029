/*
 * Exercises the decoding of WAV and Ogg Vorbis bytes into audio clips, and the cache that hands
 * those clips out. Most cases are built in memory by the fixture helpers, then either decoded
 * directly or written to a scratch folder and loaded by path. Refusals while loading are checked
 * through the log as well as the null result, so the tests use their own logs with echo off and
 * count the entries.
 */
#include "platform/audio/audio_clip.h"

#include <string>
#include <vector>

#include "ogg_fixture.h"
#include "platform/audio/clip_cache.h"
#include "wav_fixture.h"

namespace audio_test {
namespace {

using engine::AudioClip;
using namespace std::string_literals;

// The samples include both ends of the 16-bit range, 32767 and -32768, so a sign or scaling slip
// would show up in the comparison.
TEST(AudioClip, ReadsEveryLayoutItAccepts) {
  const std::vector<int16_t> mono = {0, 1000, -1000, 32767, -32768, 7};
  const std::vector<int16_t> stereo = {1, -1, 2, -2, 3, -3, 4, -4};
  struct Case {
    const char* what;
    std::string bytes;
    int rate, channels;
    std::vector<int16_t> samples;
  };
  // The LIST body is 7 bytes, and RIFF pads odd bodies to an even length, so a reader that steps
  // by the stored size alone would look for the next chunk one byte early. In the last case three
  // samples in two channels make one whole frame, {5, 6}, and the 7 is left out.
  const Case cases[] = {
      {"mono at 48 kHz", simple_wav(mono), 48000, 1, mono},
      {"stereo at 44.1 kHz", simple_wav(stereo, 2, 44100), 44100, 2, stereo},
      {"music at 24 kHz", simple_wav(mono, 1, 24000), 24000, 1, mono},
      {"extensible PCM header", riff({chunk("fmt ", extensible_fmt_body(2, 48000, 1)), chunk("data", pcm(stereo))}),
       48000, 2, stereo},
      {"odd-length chunks before and after",
       riff({chunk("LIST", "INFOabc"), chunk("fmt ", fmt_body(1, 1, 48000, 16)), chunk("data", pcm(mono)),
             chunk("junk", "x")}),
       48000, 1, mono},
      {"data before format", riff({chunk("data", pcm(mono)), chunk("fmt ", fmt_body(1, 1, 48000, 16))}), 48000, 1,
       mono},
      {"a trailing half frame is dropped",
       riff({chunk("fmt ", fmt_body(1, 2, 48000, 16)), chunk("data", pcm({5, 6, 7}))}),
       48000,
       2,
       {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto clip = AudioClip::decode("x", {reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()}, error);
    // Stops the whole test, not just this case, because the checks below dereference the clip; the
    // trace and the error text tell which case it was.
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sample_rate(), c.rate);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->samples(), c.samples);
    // A frame holds one sample per channel: the 8 stereo samples give 4 frames, the 6 mono ones
    // give 6.
    EXPECT_EQ(clip->frames(), static_cast<int64_t>(c.samples.size()) / c.channels);
  }
}

TEST(AudioClip, KnowsItsNameAndDurationFromTheFile) {
  ScratchDir dir;
  engine::Log log;
  log.set_echo(false);
  // 1.2 s at 48 kHz and 0.5 s of stereo at 24 kHz.
  auto pop = AudioClip::load(dir.write("pop3.wav", simple_wav(std::vector<int16_t>(57600))), log);
  // 24000 samples in two channels are 12000 frames, which last 0.5 s at 24000 Hz. Dividing the
  // sample count by the rate alone would give 1 s.
  auto music = AudioClip::load(dir.write("music.wav", simple_wav(std::vector<int16_t>(24000), 2, 24000)), log);
  ASSERT_TRUE(pop && music);
  EXPECT_EQ(pop->name(), "pop3");
  EXPECT_DOUBLE_EQ(pop->duration(), 1.2);
  EXPECT_EQ(pop->duration_nanos(), 1'200'000'000);
  EXPECT_EQ(music->name(), "music");
  EXPECT_DOUBLE_EQ(music->duration(), 0.5);
  // An Ogg Vorbis clip knows its shape from its headers and keeps its file for the device.
  const std::string ogg = ogg_vorbis(2, 24000, 36000);
  // 36000 frames at 24000 Hz last 1.5 s. The length is known although nothing has been decoded:
  // samples() stays empty and encoded() is as long as the file.
  auto loop = AudioClip::load(dir.write("loop.ogg", ogg), log);
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->name(), "loop");
  EXPECT_EQ(loop->channels(), 2);
  EXPECT_EQ(loop->sample_rate(), 24000);
  EXPECT_DOUBLE_EQ(loop->duration(), 1.5);
  EXPECT_TRUE(loop->samples().empty());
  EXPECT_EQ(loop->encoded().size(), ogg.size());
  // A duration that is not a whole number of nanoseconds rounds up, so the clip has ended by then.
  auto odd = AudioClip::from_samples("odd", 44100, 1, std::vector<int16_t>(1));
  // One frame at 44100 Hz lasts about 22675.7 ns. Rounding down would give a time at which the
  // frame is still sounding.
  EXPECT_EQ(odd->duration_nanos(), 22676);
  EXPECT_TRUE(log.all().empty());
}

TEST(AudioClip, RefusesBrokenFilesWithTheReasonInTheLog) {
  // An intact data chunk shared by the cases with a bad or absent format, so that the format is
  // what gets them refused.
  const std::string data = chunk("data", pcm({1, 2, 3, 4}));
  std::string truncated = simple_wav(tone(0.01));
  // Takes 10 bytes, or five samples, off the end while the chunk header still states the full
  // length.
  truncated.resize(truncated.size() - 10);
  struct Case {
    const char* file;
    std::string bytes;
    const char* reason;
  };
  // The s suffix keeps the zero bytes inside a literal, where a plain C string would end at the
  // first one. "\x7f" and "FLAC" are separate literals because the F would otherwise be read as
  // part of the hex escape. In block.wav two 16-bit channels need 4 bytes a frame but the header
  // says 2. The endless.ogg position is one below all ones, the value Ogg reserves for a page on
  // which no packet ends.
  const Case cases[] = {
      {"empty.wav", "", "not a WAV or Ogg Vorbis file"},
      {"text.wav", "this is not a sound at all", "not a WAV or Ogg Vorbis file"},
      {"avi.wav", "RIFF\x04\0\0\0AVI "s, "not a WAV or Ogg Vorbis file"},
      {"no_format.wav", riff({data}), "no format chunk"},
      {"no_data.wav", riff({chunk("fmt ", fmt_body(1, 1, 48000, 16))}), "no data chunk"},
      {"short_format.wav", riff({chunk("fmt ", "\x01\0\x01\0"s), data}), "format chunk is broken"},
      {"float.wav", riff({chunk("fmt ", fmt_body(3, 1, 48000, 32)), data}), "not integer PCM (format tag 3)"},
      {"extensible_float.wav", riff({chunk("fmt ", extensible_fmt_body(1, 48000, 3)), data}), "not integer PCM"},
      {"8bit.wav", riff({chunk("fmt ", fmt_body(1, 1, 48000, 8)), data}), "8-bit samples"},
      {"24bit.wav", riff({chunk("fmt ", fmt_body(1, 1, 48000, 24)), data}), "24-bit samples"},
      {"surround.wav", riff({chunk("fmt ", fmt_body(1, 6, 48000, 16)), data}), "6 channels"},
      {"no_channels.wav", riff({chunk("fmt ", fmt_body(1, 0, 48000, 16, 2)), data}), "0 channels"},
      {"rate_zero.wav", riff({chunk("fmt ", fmt_body(1, 1, 0, 16)), data}), "sample rate of 0 Hz"},
      {"block.wav", riff({chunk("fmt ", fmt_body(1, 2, 48000, 16, 2)), data}), "frames are 2 bytes where 4"},
      {"truncated.wav", truncated, "cut short"},
      {"silent.wav", riff({chunk("fmt ", fmt_body(1, 1, 48000, 16)), chunk("data", "")}), "no samples"},
      {"flac.ogg",
       ogg_page(0x02, 0, 1, 0,
                "\x7f"
                "FLAC" +
                    std::string(40, '\0')) +
           ogg_page(0x04, 9, 1, 1, ""),
       "not Vorbis"},
      {"cut.ogg", ogg_vorbis(1, 24000, 100).substr(0, 75), "cut short in the Ogg page"},
      {"unended.ogg", ogg_page(0x02, 0, 1, 0, vorbis_id_header(1, 24000)), "no last page"},
      {"garbage.ogg", ogg_vorbis(1, 24000, 100) + "junk that is no page at all", "Ogg page at byte"},
      {"two_streams.ogg", ogg_page(0x02, 0, 1, 0, vorbis_id_header(1, 24000)) + ogg_page(0x04, 9, 2, 0, ""),
       "more than one Ogg stream"},
      {"surround.ogg", ogg_vorbis(6, 48000, 100), "6 channels"},
      {"rate.ogg", ogg_vorbis(1, 1000, 100), "sample rate of 1000 Hz"},
      {"nothing.ogg", ogg_vorbis(1, 24000, 0), "no samples"},
      {"endless.ogg", ogg_vorbis(1, 24000, ~uint64_t{0} - 1), "out of range"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new log for each case, so the count of one below belongs to this file alone.
    engine::Log log;
    log.set_echo(false);
    fs::path path = dir.write(c.file, c.bytes);
    EXPECT_EQ(AudioClip::load(path, log), nullptr);
    // Exactly one entry per refusal; the check also has to stop the test here, since the lines
    // below index the first entry.
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_EQ(log.all()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.all()[0].text.find(path.string()), std::string::npos) << log.all()[0].text;
    EXPECT_NE(log.all()[0].text.find(c.reason), std::string::npos) << log.all()[0].text;
  }
}

TEST(AudioClip, MissingFilesAndFoldersAreLogged) {
  ScratchDir dir;
  engine::Log log;
  log.set_echo(false);
  EXPECT_EQ(AudioClip::load(dir.path() / "gone.wav", log), nullptr);
  // Loads the scratch folder itself, which exists but cannot be read as a clip, so it needs a
  // reason other than a missing file. The entries are checked below in the order of these two
  // calls.
  EXPECT_EQ(AudioClip::load(dir.path(), log), nullptr);
  ASSERT_EQ(log.all().size(), 2u);
  EXPECT_NE(log.all()[0].text.find("gone.wav: No such file or directory"), std::string::npos) << log.all()[0].text;
  EXPECT_NE(log.all()[1].text.find("it is a folder"), std::string::npos) << log.all()[1].text;
}

TEST(AudioClip, MadeFromSamplesOnlyWithAWholeShape) {
  EXPECT_TRUE(AudioClip::from_samples("ok", 48000, 2, {1, 2}));
  EXPECT_FALSE(AudioClip::from_samples("empty", 48000, 1, {}));
  EXPECT_FALSE(AudioClip::from_samples("half frame", 48000, 2, {1, 2, 3}));
  // Three samples make one whole frame of three channels, so it is the channel count that is
  // refused here, not a leftover sample.
  EXPECT_FALSE(AudioClip::from_samples("three channels", 48000, 3, {1, 2, 3}));
  EXPECT_FALSE(AudioClip::from_samples("no rate", 0, 1, {1}));
}

// Clips are compared by pointer: equal means the same shared clip, not merely equal sound.
TEST(ClipCache, SharesOneClipPerFileAndRemembersFailures) {
  ScratchDir dir;
  engine::Log log;
  log.set_echo(false);
  dir.write("click.wav", simple_wav(tone(0.05)));
  engine::ClipCache cache(dir.path());

  auto a = cache.get("click.wav", log);
  ASSERT_TRUE(a);
  // Different spellings of one path must lead to one entry; otherwise the same file would be
  // loaded twice.
  EXPECT_EQ(cache.get("./click.wav", log), a);
  EXPECT_EQ(cache.get(dir.path() / "click.wav", log), a);

  // A missing file is reported once however often it is asked for.
  EXPECT_EQ(cache.get("coin.wav", log), nullptr);
  // The null result is remembered too, which is why the log still has one entry after two
  // requests.
  EXPECT_EQ(cache.get("coin.wav", log), nullptr);
  EXPECT_EQ(log.all().size(), 1u);

  // After clear() the files are read again: the clip that appeared loads, sources keep theirs.
  dir.write("coin.wav", simple_wav(tone(0.05)));
  // Without this the remembered failure would still answer for coin.wav, even though the file now
  // exists.
  cache.clear();
  EXPECT_TRUE(cache.get("coin.wav", log));
  auto b = cache.get("click.wav", log);
  // The old clip is still held by a, so its address cannot be reused and the pointers differ only
  // if the file was really loaded again.
  EXPECT_NE(b, a);
  EXPECT_EQ(b->samples(), a->samples());
}

}  // namespace
}  // namespace audio_test
