#pragma once
// The codes that level data uses for piece kinds, panel kinds and their variants. A code is the position of
// the kind in the level controller's kind registry, so the engine registers its kinds in exactly this order
// and every level file is authored against it. Codes the level counts rely on are pinned by static_asserts
// below (panel 4 snow, 7 snowman, 8 cage, 26 candy jar; piece 7 time bomb, 18 doughnut, 19 package).
#include <array>
#include <string_view>

namespace Data {

// Panel kinds (`Data.Level.panels`).
enum class PanelCode : int {
  BasicPanel = 0,
  EmptyPanel = 1,
  CreatorPanel = 2,
  InvisibleObstructionPanel = 3,
  SnowPanel = 4,  // waffle
  FrostPanel = 5,  // ice over a piece
  LockedPanel = 6,  // husk over a piece
  SnowmanPanel = 7,  // caramel
  CagePanel = 8,  // chocolate cage
  ColorChangerPanel = 9,
  ConveyorPanel = 10,  // panelInfos: {"Type","In","Out","ImageType"}
  PortalA = 11,  // entrance; strengths − 1 is the pair number
  PortalB = 12,  // exit
  BlockerPanel = 13,
  FactoryPanel = 14,
  CreatorBombPanel = 15,
  CreatorSpiralPanel = 16,
  CreatorIcecreamPanel = 17,
  CreatorSpiralBombPanel = 18,
  CreatorIcecreamBombPanel = 19,
  CreatorIcecreamSpiralPanel = 20,
  CreatorChameleonPanel = 21,
  CakePanelA = 22,  // bottom-left quarter (the cake's root cell)
  CakePanelB = 23,  // bottom-right
  CakePanelC = 24,  // top-left
  CakePanelD = 25,  // top-right
  CandyJarPanel = 26,
  CupcakePanel = 27,  // muffin tin
  RocketBombBoxPanel = 28,
  CavePanel = 29,  // yeti cave under the coin bag; panelInfos: {"Index":n}
  BossPanel = 30,  // panelInfos: {"Index":n}
};
inline constexpr int kPanelKindCount = 31;

// Piece kinds (`Data.Level.pieces`).
enum class PieceCode : int {
  NormalPiece = 0,
  HorizontalPiece = 1,
  VerticalPiece = 2,
  XPiece = 3,
  BombPiece = 4,
  SpecialFive = 5,  // rainbow
  GhostPiece = 6,
  TimeBombPiece = 7,
  MysteryPiece = 8,  // "hat"
  ChameleonPiece = 9,
  SpiralSnowPiece = 10,
  FairyPiece = 11,  // butterfly
  IcePopPiece = 12,  // treasure ICE_POP ("marshmallow")
  IcecreamConePiece = 13,  // treasure ICECREAM_CONE
  PenguinPiece = 14,
  FrogPiece = 15,
  StonePiece = 16,  // colors holds the direction code 0..3, not colour + 1
  JamJarPiece = 17,  // juice jar
  MagicBubblePiece = 18,  // doughnut, BLOCKER_TYPE DOUGHNUT
  PackagePiece = 19,  // basket; pieceStrengths is its counter (durability + 1)
  HoneyBreadPiece = 20,  // BLOCKER_TYPE INCREASER_HOLDER
  RocketBombPiece = 21,
  YetiBallPiece = 22,
};
inline constexpr int kPieceKindCount = 23;

static_assert(static_cast<int>(PanelCode::SnowPanel) == 4);
static_assert(static_cast<int>(PanelCode::SnowmanPanel) == 7);
static_assert(static_cast<int>(PanelCode::CagePanel) == 8);
static_assert(static_cast<int>(PanelCode::CandyJarPanel) == 26);
static_assert(static_cast<int>(PieceCode::TimeBombPiece) == 7);
static_assert(static_cast<int>(PieceCode::MagicBubblePiece) == 18);
static_assert(static_cast<int>(PieceCode::PackagePiece) == 19);

// Class names in code order: the engine's registry registers the kind of each name at that position.
inline constexpr std::array<std::string_view, kPanelKindCount> kPanelClassNames = {
    "BasicPanel", "EmptyPanel", "CreatorPanel", "InvisibleObstructionPanel", "SnowPanel", "FrostPanel",
    "LockedPanel", "SnowmanPanel", "CagePanel", "ColorChangerPanel", "ConveyorPanel", "PortalA", "PortalB",
    "BlockerPanel", "FactoryPanel", "CreatorBombPanel", "CreatorSpiralPanel", "CreatorIcecreamPanel",
    "CreatorSpiralBombPanel", "CreatorIcecreamBombPanel", "CreatorIcecreamSpiralPanel", "CreatorChameleonPanel",
    "CakePanelA", "CakePanelB", "CakePanelC", "CakePanelD", "CandyJarPanel", "CupcakePanel",
    "RocketBombBoxPanel", "CavePanel", "BossPanel"};
inline constexpr std::array<std::string_view, kPieceKindCount> kPieceClassNames = {
    "NormalPiece", "HorizontalPiece", "VerticalPiece", "XPiece", "BombPiece", "SpecialFive", "GhostPiece",
    "TimeBombPiece", "MysteryPiece", "ChameleonPiece", "SpiralSnowPiece", "FairyPiece", "IcePopPiece",
    "IcecreamConePiece", "PenguinPiece", "FrogPiece", "StonePiece", "JamJarPiece", "MagicBubblePiece",
    "PackagePiece", "HoneyBreadPiece", "RocketBombPiece", "YetiBallPiece"};

// The code of a class name, or −1.
constexpr int PanelCodeOf(std::string_view className) {
  for (int i = 0; i < kPanelKindCount; ++i)
    if (kPanelClassNames[i] == className) return i;
  return -1;
}
constexpr int PieceCodeOf(std::string_view className) {
  for (int i = 0; i < kPieceKindCount; ++i)
    if (kPieceClassNames[i] == className) return i;
  return -1;
}
static_assert(PanelCodeOf("CandyJarPanel") == 26 && PieceCodeOf("PackagePiece") == 19);

// Variants carried in other per-cell arrays and level fields.
// `colors`: 0 random, n > 0 the colour index n − 1 (0 red, 1 yellow, 2 green, 3 blue, 4 orange, 5 coin).
inline constexpr int kColorRandom = 0;
inline constexpr int kColorCodeMax = 6;
enum class ColorIndex : int { Red = 0, Yellow = 1, Green = 2, Blue = 3, Orange = 4, Coin = 5 };
// Stone direction code (stored raw in `colors`): which same-colour runs may pass the stone.
enum class StoneDirection : int { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
// `portalTypes`.
enum class PortalType : int { NONE = 0, IN = 1, OUT = 2 };
// Index of `blockerInfos` and `blockers`.
enum class BlockerType : int { DOUGHNUT = 0, INCREASER_HOLDER = 1, MAX_COUNT = 2 };
// Treasure kinds (`icePop`, `icecreamCone`).
enum class TreasureType : int { ICE_POP = 0, ICECREAM_CONE = 1 };
// Index of `specialJewels`.
enum class SjCombineType : int { L = 0, LL = 1, LB = 2, LR = 3, B = 4, BB = 5, BR = 6, R = 7, RR = 8, MAX_COUNT = 9 };
// `bossType`: 1 heals when left alone.
inline constexpr int kBossTypeHealing = 1;
// Conveyor cell information (`panelInfos` of a ConveyorPanel cell): {"Type","In","Out","ImageType"}, each
// written as the value's name, e.g. {"Type":"BEGIN","In":"LEFT","Out":"RIGHT","ImageType":"DEFAULT"}.
enum class ConveyorType : int { BEGIN = 0, MIDDLE = 1, END = 2 };
enum class ConveyorDirection : int { LEFT = 0, DOWN = 1, RIGHT = 2, UP = 3 };
enum class ConveyorImageType : int { DEFAULT = 0, PLATE_CLOCKWISE = 1, PLATE_COUNTERCLOCKWISE = 2 };
inline constexpr std::array<std::string_view, 3> kConveyorTypeNames = {"BEGIN", "MIDDLE", "END"};
inline constexpr std::array<std::string_view, 4> kConveyorDirectionNames = {"LEFT", "DOWN", "RIGHT", "UP"};
inline constexpr std::array<std::string_view, 3> kConveyorImageTypeNames = {"DEFAULT", "PLATE_CLOCKWISE",
                                                                           "PLATE_COUNTERCLOCKWISE"};
// Picture-puzzle texts (`puzzleInfos`): {"ImageType":"PUZZLE2x1","CellIndex":x + 9·y}; the anchor is the
// picture's top-left cell and the size is width × height.
enum class PuzzleImageType : int { PUZZLE1x1 = 0, PUZZLE2x1 = 1, PUZZLE1x2 = 2, PUZZLE2x2 = 3, PUZZLE3x2 = 4, PUZZLE2x3 = 5 };
inline constexpr std::array<std::string_view, 6> kPuzzleImageTypeNames = {"PUZZLE1x1", "PUZZLE2x1", "PUZZLE1x2",
                                                                         "PUZZLE2x2", "PUZZLE3x2", "PUZZLE2x3"};
// Cake quarters: A bottom-left (the root cell), B bottom-right, C top-left, D top-right.
enum class CakeType : int { A = 0, B = 1, C = 2, D = 3, MAX = 4 };
// Mystery outcomes (`mysteryPieceConvertProbability` holds one weight per outcome, at most 16).
inline constexpr int kMysteryOutcomeCount = 16;
// Per-cell arrays hold one entry per board cell, top row first: entry (8 − y)·9 + x is the cell (x, y).
inline constexpr int kBoardSize = 9;
inline constexpr int kCellCount = kBoardSize * kBoardSize;
constexpr int ArrayIndex(int x, int y) { return (kBoardSize - 1 - y) * kBoardSize + x; }

}  // namespace Data
