#pragma once
// The generator's random numbers: splitmix64, with its own range reduction, so that a recipe and a seed give
// the same levels on every compiler and library (the standard distributions are not specified bit for bit).
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace levelgen {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  // A stream for one use of a seed: the same parts give the same stream.
  static Rng For(std::uint64_t seed, std::initializer_list<std::uint64_t> parts) {
    Rng r(seed);
    for (std::uint64_t p : parts) r.state_ = r.Next() ^ (p * 0x9E3779B97F4A7C15ull);
    return r;
  }

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 ≤ result < n (0 when n ≤ 0). The bias of a plain modulo over 64 bits is far below anything a level shows.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // lo ≤ result ≤ hi.
  int Between(int lo, int hi) { return hi <= lo ? lo : lo + Below(hi - lo + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(Below(static_cast<int>(v.size())))];
  }
  template <class T>
  void Shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) {
      size_t j = static_cast<size_t>(Below(static_cast<int>(i)));
      std::swap(v[i - 1], v[j]);
    }
  }

 private:
  std::uint64_t state_;
};

}  // namespace levelgen
