#pragma once
// The view of a piece of a spawning kind (time bomb, spiral snow, mystery piece, chameleon, fairy, ice
// pop, ice-cream cone, doughnut, honey bread). It counts itself: the number of active views of a kind
// is the number of its pieces on the board, layout pieces and pieces whose destroy effect still plays
// included. The count rises the moment the pool hands the view out, so a second request in the same
// refill already sees the first piece, and falls when the view goes back.
//
// A kind's view template carries a SpawnedBlock (or a view class derived from it) with `countAs` set
// to the kind's level code.
#include <array>

#include "engine/Block.h"
#include "leveldata/Kinds.h"

class SpawnedBlock : public Block {
  RT_COMPONENT(SpawnedBlock, Block, "Puzzle.SpawnedBlock")

 public:
  // The kind whose pieces this view counts.
  Data::PieceCode countAs = Data::PieceCode::NormalPiece;

  void Reset() override;
  void Release() override;
  void OnDestroy() override;

  // Active views counting as that kind.
  static int TotalCount(Data::PieceCode code);
  static void ResetStatics();

 private:
  void Uncount();
  // The code this view counted itself under, while counted (a view is counted once however often the
  // pool resets or releases it).
  int counted_ = -1;
  static std::array<int, Data::kPieceKindCount> totals_;
};
