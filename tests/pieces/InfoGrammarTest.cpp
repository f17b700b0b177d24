// The level compiler reads the belt, cave, boss and picture texts with the level data's own readers; a
// text it lets through must be one the kinds read at set-up, and one it refuses must be one they refuse.
// Seeded mutations of sound texts are read by both sides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Puzzle.h"
#include "leveldata/JsonBounds.h"
#include "leveldata/LevelInfo.h"
#include "pieces/rockets/BlockIndexInfo.h"
#include "pieces/belts/ConveyorPanel.h"
#include "runtime/RuntimeFixture.h"
#include "support/Mutate.h"

namespace {

constexpr int kMutationsPerText = 1500;

class InfoGrammarTest : public RuntimeTest {};

// Each text and its mutations read by both readers: both accept or both refuse, and what they accept agrees.
// Answers how many texts were accepted.
template <class Ours, class Theirs, class Agree>
int ReadAlike(const std::vector<std::string>& texts, std::uint32_t seed, Ours ours, Theirs theirs, Agree agree) {
  int accepted = 0;
  for (size_t t = 0; t < texts.size(); ++t) {
    nib::test::Mutator mutator(seed + static_cast<std::uint32_t>(t));
    for (int i = 0; i < kMutationsPerText; ++i) {
      const std::string text = i == 0 ? texts[t] : mutator.Mutate(texts[t]);
      rt::LogCapture log;  // an empty text is asserted on by the kinds' readers
      auto a = ours(text);
      auto b = theirs(text);
      EXPECT_EQ(static_cast<bool>(a), static_cast<bool>(b))
          << "text " << t << " case " << i << ": " << text << " / " << (a ? b.error() : a.error());
      if (!a || !b) continue;
      ++accepted;
      EXPECT_TRUE(agree(*a, *b)) << "text " << t << " case " << i << ": " << text;
    }
  }
  return accepted;
}

TEST_F(InfoGrammarTest, InformationTextsReadAlikeInTheCompilerAndTheKinds) {
  const int belts = ReadAlike(
      {R"({"Type":"BEGIN","In":"LEFT","Out":"RIGHT","ImageType":"DEFAULT"})",
       R"({"Type":1,"In":3,"Out":0,"ImageType":"PLATE_COUNTERCLOCKWISE"})"},
      31u, [](const std::string& s) { return Data::LevelInfo::ReadBelt(s); },
      [](const std::string& s) { return ConveyorPanel::ReadInfo(s); },
      [](const Data::LevelInfo::Belt& a, const ConveyorPanel::Info& b) {
        return static_cast<int>(a.type) == static_cast<int>(b.Type) && static_cast<int>(a.in) == static_cast<int>(b.In) &&
               static_cast<int>(a.out) == static_cast<int>(b.Out) && static_cast<int>(a.image) == static_cast<int>(b.ImageType);
      });
  const int blocks = ReadAlike(
      {R"({"Index":0})", R"({"Index":80,"x":[1,2]})"}, 53u, [](const std::string& s) { return Data::LevelInfo::ReadIndex(s); },
      [](const std::string& s) { return BlockIndexInfo::Read(s); }, [](int a, int b) { return a == b; });
  const int pictures = ReadAlike(
      {R"({"ImageType":"PUZZLE3x2","CellIndex":78})", R"({"ImageType":4,"CellIndex":0})"}, 47u,
      [](const std::string& s) { return Data::LevelInfo::ReadPicture(s); },
      [](const std::string& s) { return PuzzleControl::ConvertToPuzzleInfo(s); },
      [](const Data::LevelInfo::Picture& a, const PuzzleControl::Info& b) {
        return static_cast<int>(a.type) == static_cast<int>(b.ImageType) && a.cellIndex == b.CellIndex;
      });
  // The mutations keep some texts readable, so the agreement is tested on both sides.
  EXPECT_GT(belts, 2);
  EXPECT_GT(blocks, 2);
  EXPECT_GT(pictures, 2);
}

// Texts at and just past the bounds of length and nesting: the compiler and the kinds draw the line in
// the same place (a text the compiler lets through must not be refused at set-up, where the cell would
// play without its kind, a cave without its coin bag).
TEST_F(InfoGrammarTest, TheCompilerAndTheKindsReadTextsUpToTheSameBounds) {
  const size_t maxBytes = Data::kLevelInfoLimits.maxBytes;
  const int maxDepth = Data::kLevelInfoLimits.maxDepth;
  // {"Index":7,"pad":"xxx..."} of exactly n bytes.
  auto padded = [](size_t n) {
    const std::string head = R"({"Index":7,"pad":")", tail = R"("})";
    return head + std::string(n - head.size() - tail.size(), 'x') + tail;
  };
  // {"Index":7,"deep":[[...[1]...]]}: the object and `arrays` arrays inside it.
  auto nested = [](int arrays) {
    return R"({"Index":7,"deep":)" + std::string(static_cast<size_t>(arrays), '[') + "1" +
           std::string(static_cast<size_t>(arrays), ']') + "}";
  };
  struct Case {
    std::string name, text;
    bool read;
  };
  const std::vector<Case> cases = {
      {"5 KiB", padded(5u << 10), true},
      {"at the length bound", padded(maxBytes), true},
      {"a byte past it", padded(maxBytes + 1), false},
      {"nested 10 deep", nested(9), true},
      {"at the depth bound", nested(maxDepth - 1), true},
      {"one deeper", nested(maxDepth), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::LogCapture log;
    auto compiler = Data::LevelInfo::ReadIndex(c.text);
    auto kind = BlockIndexInfo::Read(c.text);
    EXPECT_EQ(static_cast<bool>(compiler), c.read);
    EXPECT_EQ(static_cast<bool>(kind), c.read) << (kind ? "" : kind.error());
    if (compiler && kind) {
      EXPECT_EQ(*compiler, *kind);
    }
  }
}

}  // namespace
