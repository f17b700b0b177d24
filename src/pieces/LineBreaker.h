#pragma once
// The line-breaker token that lies on a cell above its piece. This is the record as the cells and the
// piece records use it: its kind, state and cell, waiting and removal. Its pooled view, its powers
// (the rays it hits) and its fall belong with the token's own issue and are added to this class.
//
// Tokens are owned by the controller (GameManager::NewLineBreaker) for its whole life: a queued token
// keeps naming the cell it was queued at after the cell has let it go.
#include "engine/PuzzleTypes.h"
#include "runtime/Math.h"

class LineBreaker {
 public:
  enum class TYPE : int { None = 0, Horizontal = 1, Vertical = 2, DiagonalLeft = 3, DiagonalRight = 4, Cross = 5, X = 6, All = 7 };
  enum class STATE : int { WAIT = 0, STABLE = 1, DROP = 2 };

  static constexpr float START_DELAY = 0.1f;
  static constexpr float SEQUENCE_DELAY = 0.05f;

  LineBreaker(Board* owner, TYPE type, bool isGuide, bool isCreateEffect);
  LineBreaker(const LineBreaker&) = delete;
  LineBreaker& operator=(const LineBreaker&) = delete;

  void Reset(TYPE type, bool isCreateEffect);
  TYPE Type() const { return type_; }
  STATE State() const { return state_; }
  void SetState(STATE s) { state_ = s; }
  bool IsStable() const { return state_ == STATE::STABLE; }
  Board* Owner() const { return owner_; }
  void SetOwner(Board* owner) { owner_ = owner; }
  bool IsGuide() const { return isGuide_; }
  rt::Vector3 Position() const { return position_; }
  void SetPosition(const rt::Vector3& p) { position_ = p; }
  // Shown waiting to fire (queued).
  void WaitingDestroy(float delay);
  // Fires: the drop phase calls it for a queued token. The rays it hits come with the token's own
  // issue; until then a fired token only leaves the board.
  void PerformPower();
  // Falls with its piece into the cell (the destination of one step of the refill); onComplete runs
  // when it has arrived. Without a view it arrives at once.
  void Drop(Board* cell, Action onComplete);
  // Tokens fired so far in the run (tests of the drop phase; the token's power replaces this).
  static int FiredCount() { return firedCount_; }
  static void ResetStatics() { firedCount_ = 0; }
  // Gone from the board for good; the controller may reuse the object.
  void Remove();
  bool IsRemoved() const { return removed_; }
  float velocity = 0.f;

 private:
  friend class GameManager;
  Board* owner_ = nullptr;
  TYPE type_ = TYPE::None;
  STATE state_ = STATE::WAIT;
  bool isGuide_ = false;
  bool removed_ = false;
  rt::Vector3 position_;
  static int firedCount_;
};
