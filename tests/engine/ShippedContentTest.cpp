// The shipped content as a whole: a kind that a lesson brings in appears first on that lesson's level (the
// lesson-stage table), the world map's formulas lay out every level, and every theme has its background.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ControllerFixture.h"
#include "ShippedLevels.h"
#include "leveldata/Kinds.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;

bool HasPanel(const Data::Level& l, std::initializer_list<PanelCode> codes) {
  for (PanelCode c : codes)
    if (std::find(l.panels.begin(), l.panels.end(), static_cast<int>(c)) != l.panels.end()) return true;
  return false;
}
bool HasPiece(const Data::Level& l, std::initializer_list<PieceCode> codes) {
  for (PieceCode c : codes)
    if (std::find(l.pieces.begin(), l.pieces.end(), static_cast<int>(c)) != l.pieces.end()) return true;
  return false;
}
// A hat may turn into the outcome: laid hats or dropping ones, with a weight for it.
bool HatMakes(const Data::Level& l, int outcome) {
  const bool hats = l.enableMysteryPiece || HasPiece(l, {PieceCode::MysteryPiece});
  return hats && static_cast<size_t>(outcome) < l.mysteryPieceConvertProbability.size() &&
         l.mysteryPieceConvertProbability[static_cast<size_t>(outcome)] > 0;
}

struct LessonKind {
  int stage;
  const char* what;
  bool laid;  // the lesson's own level lays it (arrows, say, are made by links)
  std::function<bool(const Data::Level&)> uses;
};

// The kinds the lessons of the game bring in, at their stages: on the board, dropping from a spawn rule or
// a creator, out of a hat, or as the level's goal.
const std::vector<LessonKind>& Table() {
  static const std::vector<LessonKind> table = {
      {3, "special arrows", false, [](const Data::Level& l) { return HasPiece(l, {PieceCode::HorizontalPiece, PieceCode::VerticalPiece}); }},
      {5, "baskets", true, [](const Data::Level& l) { return l.isPackageGame || HasPiece(l, {PieceCode::PackagePiece}); }},
      {8, "waffles", true,
       [](const Data::Level& l) { return l.isSnowGame || HasPanel(l, {PanelCode::SnowPanel}) || HatMakes(l, 0) || HatMakes(l, 1); }},
      {20, "the coin bag", true, [](const Data::Level& l) { return l.isYetiGame || HasPanel(l, {PanelCode::CavePanel}); }},
      {28, "caramel", true,
       [](const Data::Level& l) { return l.isClearChocolateGame || HasPanel(l, {PanelCode::SnowmanPanel}) || HatMakes(l, 9); }},
      {31, "marshmallows", true,
       [](const Data::Level& l) {
         return l.isTreasureGame || (l.enableTreasure && l.icePop > 0) || HasPiece(l, {PieceCode::IcePopPiece}) ||
                HasPanel(l, {PanelCode::CreatorIcecreamPanel, PanelCode::CreatorIcecreamBombPanel, PanelCode::CreatorIcecreamSpiralPanel});
       }},
      {131, "colour-changer panels", true, [](const Data::Level& l) { return HasPanel(l, {PanelCode::ColorChangerPanel}) || HatMakes(l, 10); }},
      {151, "the butterfly", true,
       [](const Data::Level& l) { return l.isFairyGame || l.enableFairyPiece || HasPiece(l, {PieceCode::FairyPiece}); }},
      {161, "numbered bombs", true,
       [](const Data::Level& l) {
         return l.isGetTimeBombGame || l.enableTimeBomb || HasPiece(l, {PieceCode::TimeBombPiece}) || HatMakes(l, 8) ||
                HasPanel(l, {PanelCode::CreatorBombPanel, PanelCode::CreatorSpiralBombPanel, PanelCode::CreatorIcecreamBombPanel});
       }},
      {281, "colourful hats", true, [](const Data::Level& l) { return l.enableMysteryPiece || HasPiece(l, {PieceCode::MysteryPiece}); }},
      {321, "juice jars", true, [](const Data::Level& l) { return HasPiece(l, {PieceCode::JamJarPiece}); }},
      {351, "muffin tins", true, [](const Data::Level& l) { return l.isCupcakeGame || HasPanel(l, {PanelCode::CupcakePanel}); }},
      {1101, "the candy jar", true, [](const Data::Level& l) { return l.isCandyJarGame || HasPanel(l, {PanelCode::CandyJarPanel}); }},
  };
  return table;
}

using ShippedContentTest = ControllerTest;

// Every set as a player meets it: set A's levels over the master's, in place.
TEST_F(ShippedContentTest, EachKindALessonBringsInAppearsFirstAtTheLessonsStage) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  for (const char* set : {DataSetLoader::MASTER_NAME, "A"}) {
    std::vector<const Data::Level*> road(1121, nullptr);  // by stage
    for (const auto& e : shipped.All())
      if (e.set == DataSetLoader::MASTER_NAME) road[static_cast<size_t>(e.level->GlobalIndex())] = e.level;
    for (const auto& e : shipped.All())
      if (e.set == set) road[static_cast<size_t>(e.level->GlobalIndex())] = e.level;
    for (const LessonKind& k : Table()) {
      SCOPED_TRACE(std::string(set) + ": " + k.what + " (stage " + std::to_string(k.stage) + ")");
      for (int stage = 1; stage < k.stage; ++stage) {
        ASSERT_NE(road[static_cast<size_t>(stage)], nullptr) << stage;
        EXPECT_FALSE(k.uses(*road[static_cast<size_t>(stage)])) << "level " << stage << " uses them before their lesson";
      }
      ASSERT_NE(road[static_cast<size_t>(k.stage)], nullptr);
      if (k.laid) {
        EXPECT_TRUE(k.uses(*road[static_cast<size_t>(k.stage)])) << "the lesson's own level does not lay them";
      }
    }
  }
}

// The world map's scroll content: |3.38 × (⌈n ÷ 20⌉ × 1.3 + ⌈n ÷ 4⌉)| + 2 for n levels, with a row of four
// buttons 3.38 high and a title gap of 4.056 per episode of 20; the more-levels marker stands at
// −(length − 4). Every level's button lies above the marker.
TEST_F(ShippedContentTest, TheWorldMapLaysOutEveryLevel) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  auto length = [](int n) { return std::fabs(3.38 * (std::ceil(n / 20.0) * 1.3 + std::ceil(n / 4.0))) + 2.0; };
  EXPECT_NEAR(length(880), 938.936, 1e-6);  // the map's own example
  std::vector<const Data::Level*> master;
  for (const auto& e : shipped.All())
    if (e.set == DataSetLoader::MASTER_NAME) master.push_back(e.level);
  const int n = static_cast<int>(master.size());
  ASSERT_EQ(n, 1120);
  EXPECT_NEAR(length(n), 1194.464, 1e-6);
  const double marker = -(length(n) - 4.0);
  double lowest = 0;
  for (const Data::Level* level : master) {
    const Data::Theme& theme = *level->theme;
    // The map counts two episodes of 20 levels to a theme.
    ASSERT_EQ(theme.episodes.size(), 2u) << theme.id;
    EXPECT_LE(level->GlobalIndex(), theme.GetRoot()->maxLevel) << "a level the map would not show";
    const int g = level->GlobalIndex() - 1, t = theme.Index(), e = level->Index() / 20;
    const double y = std::floor(g / 4.0) * -3.38 + (e + 1 + 2 * t) * -3.38 * 1.2 - 0.15 + 0.5;
    lowest = std::min(lowest, y);
  }
  EXPECT_GT(lowest - 3.38 / 2, marker) << "the last row reaches the more-levels marker";
}

TEST_F(ShippedContentTest, EveryThemeHasItsBackground) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  const auto index = nlohmann::json::parse(nibtest::ReadFile(std::string(NIB_RESOURCE_DIR) + "/atlases/themes.json"));
  std::vector<std::string> sprites;
  for (const auto& s : index["sprites"]) sprites.push_back(s["name"].get<std::string>());
  int themes = 0;
  const Data::Theme* last = nullptr;
  for (const auto& e : shipped.All()) {
    if (e.set != DataSetLoader::MASTER_NAME || e.level->theme == last) continue;
    last = e.level->theme;
    ++themes;
    EXPECT_NE(std::find(sprites.begin(), sprites.end(), "bg_" + last->id), sprites.end()) << last->id;
  }
  EXPECT_EQ(themes, 28);
}

}  // namespace
}  // namespace puzzletest
