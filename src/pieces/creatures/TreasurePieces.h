#pragma once
// The treasures of a treasure level: the ice pop and the ice-cream cone. The player cannot link them
// but brings them down to the level's exit cells; one that comes to rest on an exit is collected (the
// controller's CollectTreasure removes it, and its destroy handler plays the sound). They come only
// from creators, by the shared spawn rule: both kinds share one move counter and one budget, and a kind
// stops as soon as the pieces collected and those on the board cover the level's need of it.
#include "engine/PieceDefinition.h"
#include "framework/pool/QVRecycler.h"
#include "pieces/belts/SpawnRule.h"
#include "pieces/belts/SpawnedBlock.h"

class TreasurePiece : public SpawningPiece {
  RT_COMPONENT(TreasurePiece, SpawningPiece, "Puzzle.TreasurePiece")

 public:
  virtual TREASURE_TYPE Type() const = 0;
  // The level still needs more of this treasure than are collected and standing.
  virtual bool CanSpawn() = 0;
  bool KindAllows() override { return CanSpawn(); }
  // "collect_sinker"; the kind's destroyScore (a collection counts no score).
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;

 protected:
  TreasurePiece();
  // Collected plus standing below required.
  bool Needs(int collected, Data::PieceCode code, int required) const;
};

class IcePopPiece : public TreasurePiece {
  RT_COMPONENT(IcePopPiece, TreasurePiece, "Puzzle.IcePopPiece")

 public:
  IcePopPiece();
  TREASURE_TYPE Type() const override { return TREASURE_TYPE::ICE_POP; }
  bool CanSpawn() override;
};

class IcecreamConePiece : public TreasurePiece {
  RT_COMPONENT(IcecreamConePiece, TreasurePiece, "Puzzle.IcecreamConePiece")

 public:
  IcecreamConePiece();
  TREASURE_TYPE Type() const override { return TREASURE_TYPE::ICECREAM_CONE; }
  bool CanSpawn() override;
};

// The views: each counts the treasures of its kind on the board.
class IcePop : public SpawnedBlock {
  RT_COMPONENT(IcePop, SpawnedBlock, "Puzzle.IcePop")

 public:
  IcePop() { countAs = Data::PieceCode::IcePopPiece; }
};

class IcecreamCone : public SpawnedBlock {
  RT_COMPONENT(IcecreamCone, SpawnedBlock, "Puzzle.IcecreamCone")

 public:
  IcecreamCone() { countAs = Data::PieceCode::IcecreamConePiece; }
};

// A pooled scoop of ice with no behaviour of its own.
class IcelBall : public QVRecycler {
  RT_COMPONENT(IcelBall, QVRecycler, "Puzzle.IcelBall")
};
