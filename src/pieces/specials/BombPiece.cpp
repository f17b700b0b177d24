/*
 * Gives the bomb piece its blast, its combinations with line specials and other bombs, and the
 * match that creates it. Each power shows a PowerBeam and then passes lists of cells to
 * DestroyBySequencial, which hands them to HitWalk with the delays set in the constructor.
 * Combinations run as a coroutine that removes both pieces, fires the joint power and scores after
 * startDelay. BombEffect is the pooled flash, which returns itself to the pool.
 */
#include "pieces/specials/BombPiece.h"

#include "engine/Board.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "framework/pool/QVPool.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Animator.h"
#include "runtime/tween/Tweens.h"

using Data::PieceCode;
using Data::SjCombineType;
using Shape = PowerBeam::Shape;

BombPiece::BombPiece() {
  // Scene values of the one instance.
  createScore = 80;
  destroyScore = 80;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  // Shared by the blasts, the removal of combined pieces and the wait before their score, which
  // keeps these in step.
  startDelay = 0.15f;
  sequenceDelay = 0.05f;
  UseColorSkins("BombPiece");
}

int BombPiece::OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) {
  GameManager* gm = GM();
  // The wave needs the piece's cell, so it is sent before the base class handles the destruction;
  // without a cell or controller it is skipped.
  if (Board* bd = gp ? gp->Owner() : nullptr; bd && gm) gm->ShootShockWave(bd->PT, kShockRadius, kShockForce, kShockSeconds);
  return SpecialPiece::OnPieceDestroy(gp, isByMatch, colorIndex);
}

// Deliberately empty override: the base handler does not run for bombs.
void BombPiece::OnPieceDestroyed(Board*, int) {}

float BombPiece::ShowDestroyEffect(GamePiece*) { return effectTime; }

void BombPiece::PerformPower(GamePiece* gp) {
  // A null piece gives a null cell, which PerformBombPower ignores; the jewel below is counted
  // regardless.
  PerformBombPower(gp ? gp->Owner() : nullptr, 1);
  CollectSpecialJewel(SjCombineType::B);
}

void BombPiece::DestroyBySequencial(const std::vector<Board*>& list, float start, float step, bool isLiner,
                                    int ignoreCount) {
  HitWalk(list, start, step, isLiner, ignoreCount, false);
}

void BombPiece::PerformBombPower(Board* bd, int radius) {
  if (!bd) return;
  PowerBeam::Take().Show(Shape::Square, bd->Position(), bd->ColorIndex());
  // A step of 0 adds no delay from cell to cell, unlike the line powers. The radius is 1 for a
  // single bomb and 2 for two combined.
  DestroyBySequencial(bd->GetBoardsFromArea(0, radius), startDelay, 0.f, false, 0);
}

void BombPiece::PerformHorizontalPower(Board* bd) {
  if (!bd) return;
  PowerBeam::Take().Show(Shape::Horizontal, bd->Position(), bd->ColorIndex());
  // Both halves start after the same delay, so the line spreads from the cell to both sides at
  // once.
  DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::LEFT), startDelay, sequenceDelay, true, 1);
  DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::RIGHT), startDelay, sequenceDelay, true, 1);
}

void BombPiece::PerformVerticalPower(Board* bd) {
  if (!bd) return;
  PowerBeam::Take().Show(Shape::Vertical, bd->Position(), bd->ColorIndex());
  DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::UP), startDelay, sequenceDelay, true, 1);
  DestroyBySequencial(bd->GetBoardsInDirection(QKV_DIRECTION::DOWN), startDelay, sequenceDelay, true, 1);
}

void BombPiece::PerformLineBombPower(Board* bd) {
  if (!bd) return;
  PowerBeam::Take().Show(Shape::Square, bd->Position(), bd->ColorIndex());
  DestroyBySequencial(bd->GetBoardsFromArea(0, 1), startDelay, 0.f, false, 0);
  PerformHorizontalPower(bd);
  PerformVerticalPower(bd);
  // Together with the cell's own lines this makes three rows and three columns; in a corner, where
  // two neighbours are null, two of each.
  if (Board* top = bd->Top()) PerformHorizontalPower(top);
  if (Board* bottom = bd->Bottom()) PerformHorizontalPower(bottom);
  if (Board* left = bd->Left()) PerformVerticalPower(left);
  if (Board* right = bd->Right()) PerformVerticalPower(right);
}

bool BombPiece::IsCombinable(GamePiece*, GamePiece* other) { return IsLineSpecial(other) || IsKind(other, PieceCode::BombPiece); }

float BombPiece::PerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) {
  if (IsLineSpecial(other)) {
    StartCoroutine(CoPerformCombination(from, to, gp, other, Pattern::LineBomb));
    CollectSpecialJewel(SjCombineType::B);
    CollectSpecialJewel(SjCombineType::L);
    CollectSpecialJewel(SjCombineType::LB);
  } else if (IsKind(other, PieceCode::BombPiece)) {
    StartCoroutine(CoPerformCombination(from, to, gp, other, Pattern::BombBomb));
    // Counted twice because two bombs are used up, then once more as the pair.
    CollectSpecialJewel(SjCombineType::B);
    CollectSpecialJewel(SjCombineType::B);
    CollectSpecialJewel(SjCombineType::BB);
  }
  // Matches the time the coroutine waits before it scores.
  return startDelay;
}

rt::Routine BombPiece::CoPerformCombination(Board* from, Board* to, GamePiece* gp, GamePiece* other, Pattern pattern) {
  if (!from || !to) co_return;
  // Score and colour are read first, while both pieces are still in place; the removals follow.
  const int score = DestroyScoreOf(gp) + DestroyScoreOf(other);
  const int otherColor = other ? other->ColorIndex : 0;
  from->RemovePiece(startDelay);
  to->RemovePiece(startDelay);
  if (pattern == Pattern::LineBomb)
    PerformLineBombPower(to);
  else
    PerformBombPower(to, 2);
  co_yield rt::WaitForSeconds{startDelay};
  const int total = score + LowerShaded(to);
  // The controller is fetched after the wait, since it may have gone in the meantime.
  if (GameManager* gm = GM()) gm->IncreaseScore(total, to->PT, otherColor);
}

bool BombPiece::Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) {
  // Both directions need at least two linked cells: four across with one down is refused, and the
  // score is set to 0.
  if (linkX.size() < 2 || linkY.size() < 2) {
    score = 0;
    return false;
  }
  MatchSteps steps;
  steps.particlesOnDefaultLayer = true;
  score = BecomeSpecial(bd, linkX, linkY, steps);
  return true;
}

// ---- Flash ----

void BombEffect::ShowEffect(GamePiece* gp, float startDelay) {
  if (Board* bd = gp ? gp->Owner() : nullptr) transform()->SetPosition(bd->Position());
  if (effect) effect->Play(kState);
  // With a startDelay of 0.15 the flash goes back to the pool after 0.55 s.
  rt::tw::NewSequence()->AppendInterval(startDelay + 0.4f)->AppendCallback([this] { Recycle(); })->SetTarget(this);
}

void BombEffect::Recycle() { QVPool::Abandon(gameObject()); }
