#pragma once
// The pooled view of a piece. Every piece template carries one (or a view kind derived from it); the
// record that shows the view binds itself as Owner. Taken from the pool the view's tracker and
// collider are on, returned they are off, so a view in the pool never takes a touch.
#include "framework/pool/QVRecycler.h"
#include "runtime/Math.h"

class GamePiece;
class PieceTracker;

namespace rt {
class SphereCollider;
}

class Block : public QVRecycler {
  RT_COMPONENT(Block, QVRecycler, "Puzzle.Block")

 public:
  GamePiece* Owner = nullptr;
  PieceTracker* PT = nullptr;
  rt::SphereCollider* BC = nullptr;
  // The view may blink, and starts grey when taken from the pool.
  bool isShinable = false;

  void Release() override;
  void Reset() override;
  virtual rt::Bounds GetBounds();

  void Awake() override;
};
