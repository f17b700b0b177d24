#pragma once
// Seeded mutations of a valid input, for the decoders' mutation tests: the same seed gives the same
// inputs, so a failure names the seed and the case that broke.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace nib::test {

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : rng_(seed) {}

  // One to four edits of the input: a byte changed, flipped or set to a telling value, a range removed,
  // repeated or cut off, random bytes put in.
  std::string Mutate(const std::string& input) {
    std::string s = input;
    int edits = 1 + Below(4);
    for (int e = 0; e < edits; ++e) Edit(s);
    return s;
  }

 private:
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  size_t At(const std::string& s) { return s.empty() ? 0 : static_cast<size_t>(Below(static_cast<int>(s.size()))); }

  void Edit(std::string& s) {
    static const char kTelling[] = {'\0', '\xFF', '\x80', '"', '\\', ',', '\n', '\r', '{', '}', '[', ']',
                                    ':', '-', '9', 'e', ' ', '\x7F', '\xEF', '\xBB', '\xBF'};
    switch (Below(8)) {
      case 0:
        if (!s.empty()) s[At(s)] = static_cast<char>(Below(256));
        break;
      case 1:
        if (!s.empty()) s[At(s)] ^= static_cast<char>(1 << Below(8));
        break;
      case 2:
        if (!s.empty()) s[At(s)] = kTelling[Below(sizeof kTelling)];
        break;
      case 3: {  // remove a range
        size_t from = At(s);
        s.erase(from, static_cast<size_t>(Below(16) + 1));
        break;
      }
      case 4: {  // repeat a range
        size_t from = At(s);
        std::string piece = s.substr(from, static_cast<size_t>(Below(32) + 1));
        s.insert(At(s), piece);
        break;
      }
      case 5:  // cut off the end
        s.resize(At(s));
        break;
      case 6: {  // put random bytes in
        std::string noise(static_cast<size_t>(Below(8) + 1), '\0');
        for (char& c : noise) c = static_cast<char>(Below(256));
        s.insert(At(s), noise);
        break;
      }
      default:  // a telling byte put in
        s.insert(At(s), 1, kTelling[Below(sizeof kTelling)]);
        break;
    }
  }

  std::mt19937 rng_;
};

// The edits above, and for decoders with bounds also those that test them: long runs of one byte (deep
// nesting, endless varints), decimal numbers swapped for extremes, two chunks swapped.
class HarshMutator {
 public:
  explicit HarshMutator(std::uint32_t seed) : base_(seed), rng_(seed ^ 0x9E3779B9u) {}

  std::string Mutate(const std::string& input) {
    std::string s = base_.Mutate(input);
    if (Below(2) == 0) Harsh(s);
    return s;
  }

 private:
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  size_t At(const std::string& s) { return s.empty() ? 0 : static_cast<size_t>(Below(static_cast<int>(s.size()))); }

  void Harsh(std::string& s) {
    static constexpr std::string_view kExtremes[] = {"2147483647", "-2147483648", "2147483648", "1e20", "-1e308",
                                                     "99999999999999999999", "0", "-1", "NaN", "4294967297"};
    switch (Below(3)) {
      case 0: {
        const char runs[] = {'[', '{', '\xFF', '\x80', '9'};
        s.insert(At(s), static_cast<size_t>(100 + Below(4900)), runs[Below(5)]);
        break;
      }
      case 1: {
        size_t from = s.find_first_of("0123456789", At(s));
        if (from == std::string::npos) from = s.find_first_of("0123456789");
        if (from == std::string::npos) break;
        size_t to = s.find_first_not_of("0123456789", from);
        s.replace(from, (to == std::string::npos ? s.size() : to) - from, kExtremes[Below(10)]);
        break;
      }
      default: {
        size_t a = At(s), b = At(s), n = static_cast<size_t>(1 + Below(16));
        if (a > b) std::swap(a, b);
        n = std::min({n, b - a, s.size() - b});
        for (size_t i = 0; i < n; ++i) std::swap(s[a + i], s[b + i]);
      }
    }
  }

  Mutator base_;
  std::mt19937 rng_;
};

}  // namespace nib::test
