#pragma once
// What the editor's cells make of the level data's piece and panel codes (leveldata/Kinds.h): which
// panels hold a start piece, which are placed as two-by-two blocks, which sit off the board. The codes are
// the level data's own, so a painted cell is exactly what the level file stores.
#include "leveldata/Kinds.h"

namespace EditorCodes {

inline constexpr int kWidth = Data::kBoardSize;
inline constexpr int kCellCount = Data::kCellCount;

inline constexpr int kNormalPanel = static_cast<int>(Data::PanelCode::BasicPanel);
inline constexpr int kNoCellPanel = static_cast<int>(Data::PanelCode::EmptyPanel);
inline constexpr int kInvisiblePanel = static_cast<int>(Data::PanelCode::InvisibleObstructionPanel);
inline constexpr int kConveyorPanel = static_cast<int>(Data::PanelCode::ConveyorPanel);
inline constexpr int kCakePanel = static_cast<int>(Data::PanelCode::CakePanelA);  // the root quarter; B, C, D follow
inline constexpr int kCavePanel = static_cast<int>(Data::PanelCode::CavePanel);
inline constexpr int kBossPanel = static_cast<int>(Data::PanelCode::BossPanel);

inline constexpr int kNormalPiece = static_cast<int>(Data::PieceCode::NormalPiece);
inline constexpr int kTimeBombPiece = static_cast<int>(Data::PieceCode::TimeBombPiece);
inline constexpr int kFrogPiece = static_cast<int>(Data::PieceCode::FrogPiece);
inline constexpr int kDoughnutPiece = static_cast<int>(Data::PieceCode::MagicBubblePiece);
inline constexpr int kPackagePiece = static_cast<int>(Data::PieceCode::PackagePiece);
inline constexpr int kHoneyBreadPiece = static_cast<int>(Data::PieceCode::HoneyBreadPiece);

// The panels on which board set-up places the level's start piece (the kinds that hold a piece; a portal
// code becomes a basic cell with a portal). Every other panel, and every code outside the table, holds none.
constexpr bool CanPlacePieceOn(int panel) {
  using P = Data::PanelCode;
  for (P p : {P::BasicPanel, P::FrostPanel, P::LockedPanel, P::CagePanel, P::ColorChangerPanel, P::ConveyorPanel,
              P::PortalA, P::PortalB, P::BlockerPanel})
    if (panel == static_cast<int>(p)) return true;
  return false;
}

// The creator and its seven variants, in the order of the creator entry's images.
inline constexpr int kCreatorCodes[] = {
    static_cast<int>(Data::PanelCode::CreatorPanel),           static_cast<int>(Data::PanelCode::CreatorBombPanel),
    static_cast<int>(Data::PanelCode::CreatorSpiralPanel),     static_cast<int>(Data::PanelCode::CreatorIcecreamPanel),
    static_cast<int>(Data::PanelCode::CreatorSpiralBombPanel), static_cast<int>(Data::PanelCode::CreatorIcecreamBombPanel),
    static_cast<int>(Data::PanelCode::CreatorIcecreamSpiralPanel), static_cast<int>(Data::PanelCode::CreatorChameleonPanel)};
// The creator variant of a code (its image on the creator entry), or −1.
constexpr int CreatorVariant(int panel) {
  for (int i = 0; i < 8; ++i)
    if (kCreatorCodes[i] == panel) return i;
  return -1;
}
constexpr bool IsCreatorPanel(int panel) { return CreatorVariant(panel) >= 0; }
constexpr bool IsCakePanel(int panel) { return panel >= kCakePanel && panel < kCakePanel + 4; }
constexpr bool IsCavePanel(int panel) { return panel == kCavePanel || panel == kBossPanel; }
// Creators stand above the board's cells and the invisible obstruction takes a cell out of the board's
// outline: like a hole, none of them shows the cell's background.
constexpr bool HidesBackground(int panel) {
  return panel == kNoCellPanel || panel == kInvisiblePanel || IsCreatorPanel(panel);
}

constexpr bool IsBlockerPiece(int piece) { return piece == kDoughnutPiece || piece == kHoneyBreadPiece; }

// The editor numbers cells as the board does, x + 9·y with y growing upward; a level's arrays run from
// the top row.
constexpr int LevelArrayIndex(int cell) { return Data::ArrayIndex(cell % kWidth, cell / kWidth); }

}  // namespace EditorCodes
