#pragma once
// Plain snapshots of one cell and of a level in play (counters and all 81 cells). Nothing in the game
// takes or restores them yet; they are here for saving, replays and debugging.
#include <cstdint>
#include <vector>

#include "engine/PuzzleTypes.h"
#include "runtime/Any.h"

// The chameleon's view knows the colour it turns to next; its view kind implements this.
class IPieceNextColor {
 public:
  virtual ~IPieceNextColor() = default;
  virtual int NextIndex() const = 0;
};

class BoardStateInfo {
 public:
  BoardStateInfo() = default;
  explicit BoardStateInfo(const Board& board);

  int ShadedDurability = -1;
  PanelDefinition* PND = nullptr;
  int PanelDurability = -1;
  rt::Any PanelInfo;
  PieceDefinition* PD = nullptr;  // none when the cell is not filled
  int PieceColor = 0;
  int FallBackTime = 0;
  int ChameleonColor = 0;
};

class GameStateInfo {
 public:
  explicit GameStateInfo(const GameManager& gm);

  int Seed = 0;
  int Move = 0;
  std::int64_t Score = 0;
  float PlayTime = 0.f;
  int PenguinMatchCount = 0;
  int FairyMatchCount = 0;
  int MagicBubbleDestroyCount = 0;
  int IcePopCollectCount = 0;
  int IcecreamConeCollectCount = 0;
  const std::vector<int>& JewelMatchCounts() const { return jewelMatchCounts_; }
  const std::vector<int>& SpecialJewelCollectCounts() const { return specialJewelCollectCounts_; }
  // Entry x + 9·y is the cell (x, y).
  const std::vector<BoardStateInfo>& BoardStateInfos() const { return boardStateInfos_; }
  // The snapshot of cell (x, y); an empty one off the board.
  const BoardStateInfo& operator()(int x, int y) const;

 private:
  std::vector<int> jewelMatchCounts_;
  std::vector<int> specialJewelCollectCounts_;
  std::vector<BoardStateInfo> boardStateInfos_;
};
