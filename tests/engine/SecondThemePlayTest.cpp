// The second theme played by the greedy level player on a few seeds: every level ends within its limit
// (the game-over event once, no link refused, nothing logged as an error), and the player wins each level
// on at least one of the seeds, so no level asks more than a plain player can give. A level that lays out
// or spawns a kind still played by a stand-in is left out, named with the kinds it waits for; it is played
// as soon as they are built.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "LevelPlayer.h"
#include "ShippedLevels.h"
#include "leveldata/Kinds.h"
#include "pieces/KindTable.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;

// The kinds a level needs for its play: those it lays out, and those its creators, spawn rules and
// phases bring onto the board.
std::set<std::string_view> KindsOf(const Data::Level& l) {
  std::set<std::string_view> kinds;
  auto piece = [&](PieceCode c) { kinds.insert(Data::kPieceClassNames[static_cast<size_t>(c)]); };
  for (int c : l.pieces)
    if (c >= 0 && c < Data::kPieceKindCount) kinds.insert(Data::kPieceClassNames[static_cast<size_t>(c)]);
  for (int c : l.panels) {
    if (c < 0 || c >= Data::kPanelKindCount) continue;
    kinds.insert(Data::kPanelClassNames[static_cast<size_t>(c)]);
    const auto code = static_cast<PanelCode>(c);
    if (code == PanelCode::CreatorBombPanel || code == PanelCode::CreatorSpiralBombPanel || code == PanelCode::CreatorIcecreamBombPanel)
      piece(PieceCode::TimeBombPiece);
    if (code == PanelCode::CreatorSpiralPanel || code == PanelCode::CreatorSpiralBombPanel || code == PanelCode::CreatorIcecreamSpiralPanel)
      piece(PieceCode::SpiralSnowPiece);
    if (code == PanelCode::CreatorIcecreamPanel || code == PanelCode::CreatorIcecreamBombPanel ||
        code == PanelCode::CreatorIcecreamSpiralPanel) {
      piece(PieceCode::IcePopPiece);
      piece(PieceCode::IcecreamConePiece);
    }
    if (code == PanelCode::CreatorChameleonPanel) piece(PieceCode::ChameleonPiece);
  }
  if (l.enableTimeBomb) piece(PieceCode::TimeBombPiece);
  if (l.enableSpiralSnow) piece(PieceCode::SpiralSnowPiece);
  if (l.enableChameleon) piece(PieceCode::ChameleonPiece);
  if (l.isFairyGame) piece(PieceCode::FairyPiece);
  if (l.enableTreasure || l.isTreasureGame) {
    piece(PieceCode::IcePopPiece);
    piece(PieceCode::IcecreamConePiece);
  }
  if (l.enableMysteryPiece) {
    piece(PieceCode::MysteryPiece);
    // The outcomes it may turn into.
    static constexpr std::pair<int, PieceCode> kPieceOutcomes[] = {
        {4, PieceCode::MagicBubblePiece}, {5, PieceCode::MagicBubblePiece}, {6, PieceCode::MagicBubblePiece},
        {7, PieceCode::MagicBubblePiece}, {8, PieceCode::TimeBombPiece}, {14, PieceCode::RocketBombPiece}};
    for (auto [outcome, kind] : kPieceOutcomes)
      if (static_cast<size_t>(outcome) < l.mysteryPieceConvertProbability.size() &&
          l.mysteryPieceConvertProbability[static_cast<size_t>(outcome)] > 0)
        piece(kind);
  }
  for (size_t b = 0; b < l.blockerInfos.size(); ++b)
    if (l.blockerInfos[b].enable) piece(b == 0 ? PieceCode::MagicBubblePiece : PieceCode::HoneyBreadPiece);
  if (l.isPenguinGame || !l.penguinSpawn.empty()) piece(PieceCode::PenguinPiece);
  return kinds;
}

std::string Unbuilt(const Data::Level& l) {
  std::string missing;
  for (std::string_view kind : KindsOf(l))
    if (!KindTable::IsBuilt(kind)) (missing += ' ') += kind;
  return missing;
}

using SecondThemePlayTest = ControllerTest;

TEST_F(SecondThemePlayTest, EveryLevelEndsWithinItsLimitAndIsWonOnOneOfAFewSeeds) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  LevelPlayer player(gm);
  const int seeds[] = {1, 7, 42};
  int played = 0, wonFirstSeed = 0;
  std::string lostFirstSeed, waiting;
  for (const auto& entry : shipped.All()) {
    const Data::Level& level = *entry.level;
    if (entry.set != DataSetLoader::MASTER_NAME || level.theme->Index() != 1) continue;
    if (const std::string missing = Unbuilt(level); !missing.empty()) {
      waiting += "\n  level " + std::to_string(level.GlobalIndex()) + " waits for" + missing;
      continue;
    }
    ++played;
    bool wonOnce = false;
    for (int seed : seeds) {
      SCOPED_TRACE("level " + std::to_string(level.GlobalIndex()) + " (" + level.key + ") seed " + std::to_string(seed));
      rt::LogCapture capture;
      const LevelPlayer::Result r = player.Play(entry.level, seed);
      ASSERT_TRUE(r.ended) << r.Text();
      EXPECT_EQ(r.gameOvers, 1) << r.Text();
      EXPECT_EQ(r.refused, 0) << r.Text();
      EXPECT_LE(r.moves, level.allowedMoves + gm->ExtraMoves) << r.Text();
      for (const auto& line : capture.Lines())
        if (line.type == rt::LogType::Error || line.type == rt::LogType::Exception) ADD_FAILURE() << line.text;
      wonOnce = wonOnce || r.won;
      if (seed == seeds[0]) {
        if (r.won)
          ++wonFirstSeed;
        else
          lostFirstSeed += " " + std::to_string(level.GlobalIndex());
      }
    }
    EXPECT_TRUE(wonOnce) << "level " << level.GlobalIndex() << " is lost on every seed";
  }
  EXPECT_GT(played, 0);
  std::printf("[ theme 2  ] the greedy player wins %d of %d playable levels on seed %d; lost:%s\n", wonFirstSeed, played,
              seeds[0], lostFirstSeed.c_str());
  if (!waiting.empty()) std::printf("[ theme 2  ] left out until their kinds are built:%s\n", waiting.c_str());
  RecordProperty("wonFirstSeed", wonFirstSeed);
  RecordProperty("played", played);
}

}  // namespace
}  // namespace puzzletest
