#pragma once
// Seeded mutations of a valid input, for the decoders of outside data: each call gives a new damaged copy
// made of one to four edits (bit flips, odd bytes, insertions, deletions, repeated or swapped chunks,
// truncation, long runs of one byte, and decimal numbers swapped for extremes). The same seed gives the same
// inputs on every run.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace nibtest {

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : rng_(seed) {}

  std::string Mutate(std::string input) {
    const int edits = Pick(1, 4);
    for (int i = 0; i < edits; ++i) Edit(input);
    return input;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  size_t At(const std::string& s) { return s.empty() ? 0 : static_cast<size_t>(Pick(0, static_cast<int>(s.size()) - 1)); }
  char Byte() { return static_cast<char>(Pick(0, 255)); }

  void Edit(std::string& s) {
    static constexpr std::string_view kOdd = std::string_view("\x00\xFF\x7F\x80\xC0\xEF\xBB\xBF[{\"\\:,-.e0", 19);
    static constexpr std::string_view kExtremes[] = {"2147483647", "-2147483648", "2147483648", "1e20", "-1e308",
                                                     "99999999999999999999", "0", "-1", "NaN", "4294967297"};
    switch (s.empty() ? 3 : Pick(0, 9)) {
      case 0:  // a bit
        s[At(s)] ^= static_cast<char>(1 << Pick(0, 7));
        break;
      case 1:  // a byte
        s[At(s)] = Byte();
        break;
      case 2:  // an odd byte
        s[At(s)] = kOdd[static_cast<size_t>(Pick(0, static_cast<int>(kOdd.size()) - 1))];
        break;
      case 3: {  // insertion
        std::string bytes;
        for (int n = Pick(1, 8); n > 0; --n) bytes += Byte();
        s.insert(s.empty() ? 0 : At(s), bytes);
        break;
      }
      case 4: {  // deletion
        size_t from = At(s);
        s.erase(from, static_cast<size_t>(Pick(1, 16)));
        break;
      }
      case 5: {  // a chunk repeated
        size_t from = At(s), n = std::min<size_t>(static_cast<size_t>(Pick(1, 64)), s.size() - from);
        s.insert(At(s), s.substr(from, n));
        break;
      }
      case 6: {  // two chunks swapped
        size_t a = At(s), b = At(s), n = static_cast<size_t>(Pick(1, 16));
        if (a > b) std::swap(a, b);
        n = std::min({n, b - a, s.size() - b});
        for (size_t i = 0; i < n; ++i) std::swap(s[a + i], s[b + i]);
        break;
      }
      case 7:  // truncation
        s.resize(At(s));
        break;
      case 8: {  // a long run of one byte (deep nesting, endless varints)
        const char runs[] = {'[', '{', '\xFF', '\x80', '9'};
        s.insert(At(s), static_cast<size_t>(Pick(100, 5000)), runs[Pick(0, 4)]);
        break;
      }
      default: {  // a decimal number swapped for an extreme
        size_t from = s.find_first_of("0123456789", At(s));
        if (from == std::string::npos) from = s.find_first_of("0123456789");
        if (from == std::string::npos) break;
        size_t to = s.find_first_not_of("0123456789", from);
        s.replace(from, (to == std::string::npos ? s.size() : to) - from, kExtremes[Pick(0, 9)]);
      }
    }
  }

  std::mt19937 rng_;
};

}  // namespace nibtest
