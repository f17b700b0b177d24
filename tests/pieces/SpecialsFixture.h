#pragma once
// A basic board with the special kinds at hand, a clock of fine steps and a record of when each cell's
// piece was destroyed, so the timed hits of the powers can be read off.
#include <map>
#include <vector>

#include "engine/PuzzleFixture.h"
#include "pieces/specials/BombPiece.h"
#include "pieces/specials/GhostPiece.h"
#include "pieces/specials/LineSpecials.h"
#include "pieces/specials/SpecialFive.h"
#include "pieces/specials/XPiece.h"
#include "runtime/Time.h"

namespace puzzletest {

class SpecialsTest : public PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    LayBasicBoard();
    destroyed_ = QKVRelay::OnPieceDestroy.Add([this](GamePiece* gp) {
      if (gp && gp->Owner() && !destroyedAt.count(gp->Owner())) destroyedAt[gp->Owner()] = Now();
    });
  }
  void TearDown() override {
    QKVRelay::OnPieceDestroy.Remove(destroyed_);
    PuzzleTest::TearDown();
  }

  template <class K>
  K* Kind() const {
    return gm->GetPieceType<K>();
  }
  Board* Lay(PieceDefinition* kind, int x, int y, int color = 0) {
    Board* b = Cell(x, y);
    b->ResetPiece(kind, color, -1);
    return b;
  }
  // Every cell a normal piece of that colour.
  void FillBoard(int color = 0) {
    for (Board* b : gm->Boards()) b->ResetPiece(Normal(), color, -1);
  }

  // Seconds since the clock was started with Start().
  float Now() const { return rt::Time::time() - start_; }
  void Start() {
    destroyedAt.clear();
    start_ = rt::Time::time();
  }
  // Runs `seconds` in steps of 5 ms, so a destroy time is known to within one step.
  static void RunFine(double seconds) { Frames(static_cast<int>(seconds / kStep + 0.5), kStep); }
  static constexpr double kStep = 0.005;
  static constexpr float kTolerance = 0.0051f;

  // When the cell's piece was destroyed since Start(), or a negative number when it was not.
  float DestroyedAt(int x, int y) const {
    auto it = destroyedAt.find(Cell(x, y));
    return it == destroyedAt.end() ? -1.f : it->second;
  }

  std::map<Board*, float> destroyedAt;

 private:
  int destroyed_ = 0;
  float start_ = 0.f;
};

}  // namespace puzzletest
