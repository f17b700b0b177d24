#pragma once
// The randomness of the lightning bolts: two-dimensional gradient noise and uniform draws, both from
// one seed, so a seeded run draws the same bolts every time. The bolts never touch the game's seeded
// numbers (QVTool::Rand): a visual effect must not change what the board does next.
#include <array>
#include <cstdint>

class LightningNoise {
 public:
  static constexpr std::uint32_t kDefaultSeed = 0x5eed1e57u;

  // Smooth noise in 0 … 1, 0.5 on every whole-number point; the same field for the same seed.
  // A coordinate that is not finite reads 0.5.
  static float Perlin(float x, float y);
  // A uniform draw in 0 … 1 (1 excluded).
  static float Uniform01();
  // Draws the field and the uniform sequence anew from the seed.
  static void SetSeed(std::uint32_t seed);

  static void Clear() { SetSeed(kDefaultSeed); }

 private:
  static std::array<std::uint8_t, 512>& Permutation();
  static std::uint32_t& State();
  static std::uint32_t Next(std::uint32_t& state);
};
