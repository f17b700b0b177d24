#pragma once
// A seeded linear congruential generator with 15-bit output (x * 214013 + 2531011, bits 16 to 30),
// on a 64-bit state.
#include <cstdint>

namespace Pallomir {

class MSRandom {
 public:
  // Seeded with the current Unix time in seconds.
  MSRandom();
  explicit MSRandom(int64_t seed) : seed(seed) {}

  // 0 ... 32767.
  int Next();
  int64_t RandomTable() { return Next(); }
  // Next() modulo max; max must be at least 1 (0 answers 0 with an error line).
  int Next(int max);
  // min + Next() modulo (max - min), after asserting max >= min; an empty range answers min.
  int Next(int min, int max);

  int64_t seed;
};

}  // namespace Pallomir
