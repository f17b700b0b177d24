/*
 * Advances a 64-bit state by a linear formula and returns 15 bits of it. Both ranged forms take
 * the remainder of one such step, so equal seeds and equal calls repeat the same sequence.
 */
#include "framework/util/MSRandom.h"

#include <cmath>

#include "framework/diagnostics/Debugger.h"
#include "runtime/data/DateTime.h"

namespace Pallomir {

MSRandom::MSRandom() : seed(static_cast<int64_t>(std::trunc(rt::data::DateTime::UtcNow().ToUnixSeconds()))) {}

int MSRandom::Next() {
  // Computed unsigned because signed overflow is undefined.
  uint64_t next = static_cast<uint64_t>(seed) * 214013u + 2531011u;  // wraps modulo 2^64
  seed = static_cast<int64_t>(next);
  return static_cast<int>((next >> 16) & 0x7FFF);
}

int MSRandom::Next(int max) {
  if (max == 0) {
    Diagnostics::Debugger::LogError("Pallomir.MSRandom.Next : max must not be 0");
    return 0;
  }
  return Next() % max;
}

int MSRandom::Next(int min, int max) {
  Diagnostics::Debugger::Assert(max >= min, "Pallomir.MSRandom - Min can not be larget than the Max.");
  // Widened first, so distant limits don't overflow int.
  int64_t range = static_cast<int64_t>(max) - min;
  if (range == 0) {
    Diagnostics::Debugger::LogError("Pallomir.MSRandom.Next : the range is empty");
    return min;
  }
  return static_cast<int>(min + Next() % range);
}

}  // namespace Pallomir
