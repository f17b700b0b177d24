#pragma once
// The blockers: colourless pieces with layers, the doughnut (MagicBubblePiece) and the honey bread
// (HoneyBreadPiece). Each destroy of the piece takes one layer (the piece record lowers its durability
// and remakes the view from the kind's skin of the new durability); the last one removes the piece.
// Both count one blocker per layer on a clear-blockers level. The doughnut is the item of the doughnut
// goal; the honey bread hides a caramel: hit on a basic cell, it puts a snowman panel under itself.
// Creators spawn them by the level's blocker records (the spawn rule), with one layer.
#include "pieces/belts/SpawnRule.h"
#include "pieces/belts/SpawnedBlock.h"

class BlockerPiece : public SpawningPiece {
  RT_COMPONENT(BlockerPiece, SpawningPiece, "Puzzle.BlockerPiece")

 public:
  virtual BLOCKER_TYPE Type() const = 0;
  // Both kinds answer -1; the board does not consult it.
  virtual int AfterPieceIndex() const { return -1; }
  // Whether a creator refill in column pt.x may make one now (the blocker's spawn rule: its column
  // list, then the chance rule of its blocker record).
  virtual bool CanSpawn(Point pt) { return SpawningPiece::IsChanceOfSpawn(pt); }

  int GetColorIndex() override { return 0; }
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  bool IsChanceOfSpawn(Point pt) override { return CanSpawn(pt); }
  using SpawningPiece::IsChanceOfSpawn;

 protected:
  BlockerPiece();
  // Sound, then the blocker goal; the kind's destroyScore.
  int DestroyLayer(GamePiece* gp, const char* sound);
};

class MagicBubblePiece : public BlockerPiece {
  RT_COMPONENT(MagicBubblePiece, BlockerPiece, "Puzzle.MagicBubblePiece")

 public:
  MagicBubblePiece();
  BLOCKER_TYPE Type() const override { return BLOCKER_TYPE::DOUGHNUT; }
  // On a doughnut level the goal display shows the doughnuts on the board (also when a layer is lost
  // and the view is remade).
  void OnPieceCreate(GamePiece* gp) override;
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  // The crumbs of the layer that goes, by its durability d: 3 and more "WaffleCrash3", 2
  // "DoughnutCrash2", 1 "WaffleCrash2", 0 "DoughnutCrash" ("CrashGoal" on a doughnut level, which
  // also reports the doughnuts left). The view goes at once.
  float ShowDestroyEffect(GamePiece* gp) override;
  static const char* CrashName(int durability, bool doughnutLevel);
  void OnRemovedPieceByConveyor(GamePiece* gp);

  void OnEnable() override;
  void OnDisable() override;
};

class HoneyBreadPiece : public BlockerPiece {
  RT_COMPONENT(HoneyBreadPiece, BlockerPiece, "Puzzle.HoneyBreadPiece")

 public:
  static constexpr float kGrowSeconds = 0.5f;

  HoneyBreadPiece();
  BLOCKER_TYPE Type() const override { return BLOCKER_TYPE::INCREASER_HOLDER; }
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  // After every destroy of a honey bread (a layer lost or the last one): a basic cell becomes a
  // caramel cell of durability 0, whose view grows in; any other panel stays.
  void OnPieceDestroyed(Board* bd, int prevColor) override;
  float ShowDestroyEffect(GamePiece* gp) override;
};

// The views; each counts the views of its kind handed out (the pieces on the board).
class MagicBubble : public SpawnedBlock {
  RT_COMPONENT(MagicBubble, SpawnedBlock, "Puzzle.MagicBubble")

 public:
  MagicBubble() { countAs = Data::PieceCode::MagicBubblePiece; }
  static int TotalCount() { return SpawnedBlock::TotalCount(Data::PieceCode::MagicBubblePiece); }
};

class HoneyBread : public SpawnedBlock {
  RT_COMPONENT(HoneyBread, SpawnedBlock, "Puzzle.HoneyBread")

 public:
  HoneyBread() { countAs = Data::PieceCode::HoneyBreadPiece; }
  static int TotalCount() { return SpawnedBlock::TotalCount(Data::PieceCode::HoneyBreadPiece); }
};
