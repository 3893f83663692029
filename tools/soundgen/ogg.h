// Encoding a clip as Ogg Vorbis through libvorbis, for the long music loop: a soft pad that
// loses nothing audible at a twentieth of its size as WAV. The same clip always gives the same
// bytes (one fixed stream serial number, no time stamps).
//
//   std::string error;
//   std::vector<uint8_t> bytes = soundgen::encode_ogg(music, error);
//   if (bytes.empty()) report(error);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soundgen/clips.h"

namespace soundgen {

// The whole file in memory, mono at the clip's rate, with samples held to full scale as in
// the WAV files; empty (and `error` says why) when the encoder refuses the clip.
std::vector<uint8_t> encode_ogg(const Clip& clip, std::string& error);

}  // namespace soundgen
