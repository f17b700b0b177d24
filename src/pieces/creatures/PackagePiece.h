#pragma once
// The package: a box of one colour with a counter of the hits it still takes. It links with pieces of
// its colour; the linked pieces fly into it and hit it on arrival. Every hit that is not a match (a
// piece flying in, a splash, a power) lowers the counter; the hit that uses it up destroys the box and
// collects it for the package goal. Its durability is the counter less one. The counter shows on the
// view's label through the play overlay (IPlayOverlay::SetDurabilityCount).
#include <vector>

#include "engine/PieceDefinition.h"

class PackagePiece : public PieceDefinition {
  RT_COMPONENT(PackagePiece, PieceDefinition, "Puzzle.PackagePiece")

 public:
  // Sparkles a view has room for among its children, its hits' and those earlier packages left there.
  static constexpr int kSparkleRoom = 16;
  PackagePiece();
  // The label shows durability + 1.
  void OnPieceCreate(GamePiece* gp) override;
  // "package_hit"; unless already used up: one less, the label, the "PackageGet" sparkle on the view.
  void OnHit(GamePiece* gp) override;
  // "collect_package"; on a package level the packages left are reported and the box flies to its icon.
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  float ShowDestroyEffect(GamePiece*) override { return effectTime; }
  // A run of two cells or more hits bd once.
  bool Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) override;

 private:
  void ShowCount(GamePiece* gp) const;
};
