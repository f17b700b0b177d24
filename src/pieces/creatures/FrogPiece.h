#pragma once
// The frog: a creature that counts the pieces it has eaten. Once it has eaten its fill the player can
// tap it to ready it for a jump (the controller turns line input off and the play display asks for a
// landing cell); a second tap on a ready frog cancels. What the frog eats is counted by the kinds'
// Match operations (PieceDefinition::FindFrogBoard); the turn loop does not call them, so in play a
// frog's count only moves when something sets it.
#include "engine/Block.h"
#include "engine/GamePiece.h"
#include "engine/PieceDefinition.h"

namespace rt {
class Animator;
}

class FrogPiece : public PieceDefinition {
  RT_COMPONENT(FrogPiece, PieceDefinition, "Puzzle.FrogPiece")

 public:
  // The pieces a frog must eat to be ready.
  int fillingCount = 12;

  FrogPiece();
  // On a stable board, a ready frog: readies it, or clears the ready frog when one is ready already
  // (whichever frog was tapped).
  void OnPieceClick(GamePiece* gp) override;
};

class Frog : public Block, public IFrogEating {
  RT_COMPONENT(Frog, Block, "Puzzle.Frog")

 public:
  // Shown while the frog is ready to jump.
  rt::GameObject* focusEffect = nullptr;
  rt::Animator* frog = nullptr;

  int EatingCount() const { return eatingCount_; }
  // Stores the count (the same value changes nothing); with an owner of the frog kind the focus shows
  // exactly while the frog is ready. Another owner's kind is asserted and the count still stored.
  void SetEatingCount(int value);
  void AddEatingCount(int count) override { SetEatingCount(eatingCount_ + count); }
  // The count has reached the kind's filling count (asserting an owner of the frog kind).
  bool IsReadyToJump() const;
  void ShowEatAnimation();
  // What the frog's visible hierarchy draws, not the base view's own bounds.
  rt::Bounds GetBounds() override;

  void OnEnable() override;

 private:
  int eatingCount_ = 0;
};
