#pragma once
// Seeded mutations of a valid input, for the decoders' mutation tests: the same seed gives the same
// inputs, so a failure names the seed and the case that broke.
#include <cstdint>
#include <random>
#include <string>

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

}  // namespace nib::test
