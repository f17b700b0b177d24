#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Recipe.h"

namespace soundgen {

// Mixes the clip's voices into samples in [-1, 1] (not yet clamped); the length is the clip's duration.
std::vector<double> Render(const Clip& clip);

// Converts to 16-bit PCM; throws when the mix goes over full scale (a recipe whose volumes are too high).
std::vector<std::int16_t> ToPcm16(const Clip& clip, const std::vector<double>& mix);

// Writes a mono 16-bit PCM WAV file.
void WriteWav(const std::filesystem::path& file, int sampleRate, const std::vector<std::int16_t>& samples);

}  // namespace soundgen
