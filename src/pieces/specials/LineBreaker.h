#pragma once
// The line-breaker token that lies on a cell above its piece and, when it fires, hits every cell of a
// row, a column, a diagonal, a cross, an X or all eight rays from its cell. A token never fires at once:
// whatever triggers it appends it to the controller's queue of waiting tokens, shows it waiting and
// takes it off its cell; the drop phase later fires it (PerformPower). The token keeps naming the cell
// it was queued at, so it fires there even after the cell has received another piece.
//
// Its look is a pooled "LineBreaker" view (LineBreakerEffect), its beams a pooled SpecialEffectJewel,
// and a waiting token shows a pooled "SpecialBlockLink" marker under it. The view's fall is tagged
// ViewTweenId(view, 0) and a shock wave's push ViewTweenId(view, 1).
//
// Tokens are owned by the controller (GameManager::NewLineBreaker) for its whole life and reused once
// removed. A firing token is not reused before its delayed firing step has run; every delayed step of
// a firing carries the move's tween id (MatchResolution::MoveTweenId), so a level reset stops it.
#include <array>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/PuzzleTypes.h"
#include "engine/SlotPool.h"
#include "framework/util/Point.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"

class LineBreakerEffect;

class LineBreaker {
 public:
  enum class TYPE : int { None = 0, Horizontal = 1, Vertical = 2, DiagonalLeft = 3, DiagonalRight = 4, Cross = 5, X = 6, All = 7 };
  enum class STATE : int { WAIT = 0, STABLE = 1, DROP = 2 };

  // Seconds before a firing token hits its own cell, and between the cells of a ray.
  static constexpr float START_DELAY = 0.1f;
  static constexpr float SEQUENCE_DELAY = 0.05f;
  // Seconds between the shock wave and the beams with the hits.
  static constexpr float kFireDelay = 0.05f;
  static constexpr int kRayScore = 50;
  static constexpr int kPackageScore = 100;

  // isGuide: the preview at the end of a link being drawn (pulsing; it never lies on a cell).
  LineBreaker(Board* owner, TYPE type, bool isGuide, bool isCreateEffect);
  LineBreaker(const LineBreaker&) = delete;
  LineBreaker& operator=(const LineBreaker&) = delete;
  ~LineBreaker();

  // A fresh token of the type: a new view (the one held before goes back first), state WAIT, the start
  // speed; with the creation effect the view pops.
  void Reset(TYPE type, bool isCreateEffect);
  void SetGuide(TYPE type);

  TYPE Type() const { return type_; }
  STATE State() const { return state_; }
  void SetState(STATE s) { state_ = s; }
  bool IsStable() const { return state_ == STATE::STABLE; }
  Board* Owner() const { return owner_; }
  void SetOwner(Board* owner) { owner_ = owner; }
  bool IsGuide() const { return isGuide_; }
  rt::GameObject* GO() const { return breaker_.get(); }
  // Stores the view and places it on the owner cell; none releases nothing (see Remove).
  void SetGO(rt::GameObject* view);
  LineBreakerEffect* View() const;
  // The view's world position; zero without a view.
  rt::Vector3 Position() const;
  // Moves the view there, 10 units nearer the camera than the piece; nothing without a view.
  void SetPosition(const rt::Vector3& p);

  // Fires on the owner cell: the cell waits to be destroyed, the rays are hit one cell after another.
  void PerformPower();
  // One step of a fall into `cell` (the destination); onComplete runs when the view has arrived (at
  // once without a view, after the assertion "LineBreaker.Drop GO is null.").
  void Drop(Board* cell, Action onComplete);
  // Sinks into a portal entrance with its piece: the view starts at `from` (the piece's view), 0.2 nearer
  // the camera, slides linearly at the falling speed to `to` while it shrinks to 0.3, and the token is
  // removed when it arrives (at once without a view). The cell has already let it go.
  void SinkIntoPortal(const rt::Vector3& from, const rt::Vector3& to);
  // Shown waiting to fire (queued): the marker under it, and the view wobbles (All: turns).
  void WaitingDestroy(float delay);
  // Gone from the board without firing; the controller may reuse the object.
  void Remove();
  bool IsRemoved() const { return removed_; }
  bool IsFiring() const { return firing_; }
  // Shrinks the view away (an increaser takes the cell; the controller removes the token after).
  void ScaleOut();

  // The rays a kind fires, in the order they are hit (up to eight; the rest NONE), and what its own
  // cell's sticks take.
  struct Rays {
    QKV_DIRECTION ray[8]{};
    int count = 0;
    QKV_DIRECTION ownStickSide = QKV_DIRECTION::NONE;
    float shockRadius = 0.f;
  };
  static Rays RaysOf(TYPE type);

  rt::GameObject* WaitingMarker() const { return specialBlockLink_.get(); }
  float velocity = 0.f;

  // Tokens fired so far in the run (tests of the phases that fire them).
  static int FiredCount() { return firedCount_; }
  static void ResetStatics() { firedCount_ = 0; }

 private:
  friend class GameManager;
  struct PendingFall {
    Board* cell = nullptr;
    Action onComplete;
  };
  // Gives the view (and a waiting marker) back to the pool; a fall under way completes first.
  void ReleaseView();
  void FinishFall(int slot);
  // The delayed step of a firing: the beam, the hits of the own cell and of every ray.
  void Fire();
  void Destroy(Board* bd, QKV_DIRECTION direction);
  void DestroyBySequencial(std::span<Board* const> list, QKV_DIRECTION direction);
  void ShowBeam(Board* bd);
  GameManager* GM() const;

  Board* owner_ = nullptr;
  TYPE type_ = TYPE::None;
  STATE state_ = STATE::WAIT;
  bool isGuide_ = false;
  bool removed_ = false;
  bool firing_ = false;
  rt::Ref<rt::GameObject> breaker_;
  rt::Ref<rt::GameObject> specialBlockLink_;
  SlotPool<PendingFall> falls_;
  // The cells of each ray, taken before any is hit: a ray crosses the board at most (the firing step
  // fills them in place, so that a firing allocates nothing).
  static constexpr int kMaxRay = 9;
  struct RayCells {
    std::array<Board*, kMaxRay> cells{};
    int count = 0;
  };
  std::array<RayCells, 8> rayCells_{};
  static int firedCount_;
};
