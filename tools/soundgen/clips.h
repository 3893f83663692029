// The game's sound set: every clip the audio object plays, rendered from recipes in code.
//
//   for (const soundgen::Clip& clip : soundgen::render_all())
//     soundgen::write_clip(dir / clip.file, clip, error);
//
// File names are fixed because the game loads them by name: pop0.wav is the soft dimple press of
// categories 5 and 6, pop1.wav to pop7.wav the ordinary pops, then the interface sounds, the side
// completion and the music loop, music.ogg (Ogg Vorbis: as WAV it would be most of the install).
#pragma once

#include <string>
#include <vector>

namespace soundgen {

// Sample rates: effects at 48 kHz; the music at half that, which its soft top end doesn't need
// and which halves its share of the size budget.
inline constexpr int kEffectRate = 48000;
inline constexpr int kMusicRate = 24000;

// The Ogg Vorbis quality of the effects kept in that format (the panel, wheel, coin and
// completion sounds): high enough that the wheel's ticks and whirr come back within 20 dB.
inline constexpr float kEffectOggQuality = 0.7f;

// Peak ceilings in linear full scale. Eight pops at once must still fit under full scale, so each
// stays under -18 dBFS; the interface sounds keep similar room; the music sits near -12 dBFS.
inline constexpr float kPopPeak = 0.12f;
inline constexpr float kInterfacePeak = 0.17f;
inline constexpr float kMusicPeak = 0.25f;

struct Clip {
  std::string file;  // name inside the Sounds folder, e.g. "pop3.wav"
  int rate = kEffectRate;
  std::vector<float> samples;  // mono, linear full scale
  // Variable bit rate quality when the file is Ogg Vorbis, from -0.1 to 1.0: the music's soft
  // pads keep their sound at 0.3; effects with clicks and noise in them need more.
  float ogg_quality = 0.3f;
  double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

// pop0 (soft dimple) when `index` is 0, otherwise ordinary pop `index` (1 to 7).
Clip render_pop(int index);
Clip render_click();
Clip render_panel();
Clip render_wheel();
Clip render_coin();
Clip render_complete();
// The background loop: whole bars, every tail and slow modulation wrapped around the seam.
Clip render_music();

// Every clip in a fixed order: pop0 to pop7, click, panel, wheel, coin, complete, music.
std::vector<Clip> render_all();

// The sum of clips aligned at their first sample, as if all were triggered in the same frame
// (the clips must share a rate). Used to check the pops' shared headroom.
std::vector<float> mix_aligned(const std::vector<const Clip*>& clips);

}  // namespace soundgen
