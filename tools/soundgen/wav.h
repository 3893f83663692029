// Writing clips as the files the game loads: RIFF WAVE, 16-bit PCM, mono, for the short sounds
// (which the game plays without decoding), Ogg Vorbis for a clip whose file ends in ".ogg".
//
//   std::string error;
//   if (!soundgen::write_clip(dir / clip.file, clip, error)) report(error);
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "soundgen/clips.h"

namespace soundgen {

// The whole file in memory: a 44-byte header and the samples, rounded to the nearest step and
// held to full scale.
std::vector<uint8_t> encode_wav(const Clip& clip);

// Writes the file, in the format its extension names, through a temporary beside it and a
// rename, so an interrupted build never leaves half a clip where the game would load it. On
// failure returns false and says why.
bool write_clip(const std::filesystem::path& path, const Clip& clip, std::string& error);

}  // namespace soundgen
