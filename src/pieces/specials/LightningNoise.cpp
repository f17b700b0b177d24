/*
 * Makes gradient noise from a shuffled table and uniform draws from an xorshift state. SetSeed
 * shuffles the table with the generator and leaves the advanced state for Uniform01, while Perlin
 * only reads the table and uses up no draw. Whichever is called first seeds both with the default,
 * and the registered reset does so again.
 */
#include "pieces/specials/LightningNoise.h"

#include <cmath>
#include <numeric>

#include "runtime/Reset.h"

namespace {

// The slope is zero at 0 and 1, so neighbouring lattice squares meet without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6.f - 15.f) + 10.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Eight directions: the four diagonals and the four axes.
float Gradient(std::uint8_t hash, float x, float y) {
  switch (hash & 7u) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

bool seeded = false;

}  // namespace

std::uint32_t LightningNoise::Next(std::uint32_t& state) {
  // xorshift32: a full period over every non-zero state.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

std::array<std::uint8_t, 512>& LightningNoise::Permutation() {
  static std::array<std::uint8_t, 512> perm{};
  return perm;
}

std::uint32_t& LightningNoise::State() {
  static std::uint32_t state = kDefaultSeed;
  return state;
}

void LightningNoise::SetSeed(std::uint32_t seed) {
  // A zero state would yield zero for ever.
  std::uint32_t state = seed != 0 ? seed : kDefaultSeed;
  std::array<std::uint8_t, 256> table{};
  std::iota(table.begin(), table.end(), std::uint8_t{0});
  for (int i = 255; i > 0; --i) {
    const auto j = static_cast<int>(Next(state) % static_cast<std::uint32_t>(i + 1));
    std::swap(table[static_cast<size_t>(i)], table[static_cast<size_t>(j)]);
  }
  auto& perm = Permutation();
  // The table is stored twice so that Perlin's lookup needs no wrap: an entry of at most 255 plus
  // a row of at most 256 gives 511, the last index.
  for (size_t i = 0; i < perm.size(); ++i) perm[i] = table[i & 255u];
  State() = state;
  seeded = true;
}

float LightningNoise::Perlin(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  if (!seeded) SetSeed(kDefaultSeed);
  const float fx = std::floor(x), fy = std::floor(y);
  // The lattice repeats every 256 points; fmod keeps huge coordinates inside an int.
  const int xi = static_cast<int>(std::fmod(fx, 256.f) + 256.f) & 255;
  // fmod keeps the sign, so 256 is added before the mask: row -3 becomes 253.
  const int yi = static_cast<int>(std::fmod(fy, 256.f) + 256.f) & 255;
  const float dx = x - fx, dy = y - fy;
  const auto& p = Permutation();
  auto at = [&p](int i, int j) { return p[static_cast<size_t>(p[static_cast<size_t>(i)] + j)]; };
  const float u = Fade(dx), v = Fade(dy);
  const float n = Lerp(Lerp(Gradient(at(xi, yi), dx, dy), Gradient(at(xi + 1, yi), dx - 1.f, dy), u),
                       Lerp(Gradient(at(xi, yi + 1), dx, dy - 1.f), Gradient(at(xi + 1, yi + 1), dx - 1.f, dy - 1.f), u), v);
  const float out = 0.5f + 0.5f * n;
  return out < 0.f ? 0.f : (out > 1.f ? 1.f : out);
}

float LightningNoise::Uniform01() {
  if (!seeded) SetSeed(kDefaultSeed);
  // A float holds 24 bits exactly, so the greatest draw, 16777215 / 16777216, does not round up to
  // 1.
  return static_cast<float>(Next(State()) >> 8) / 16777216.f;
}

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "LightningNoise", &LightningNoise::Clear);
