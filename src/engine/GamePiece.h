#pragma once
// The record of the piece standing in a cell: its kind, colour, durability and pooled view. The cell
// holds at most one and reuses it for later pieces; records move with their pieces between cells.
// A cell is filled exactly while its record has a kind: destroying or removing the piece clears kind
// and view at once, so the cell counts as empty while the old view still plays out.
//
// Records are owned by the controller and live as long as it, so work that finishes later (a destroy
// waiting for its effect, a fall) always finds its record.
#include <string>
#include <string_view>

#include "engine/PuzzleTypes.h"
#include "engine/RecordStore.h"
#include "engine/SlotPool.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"

class Block;

// Views that answer for their piece: the jam jar's fill stage decides whether it may be linked and
// splashed, the time bomb's view shows the countdown. The view kinds implement these.
class IPieceMatchGate {
 public:
  virtual ~IPieceMatchGate() = default;
  virtual bool IsMatchable() const = 0;
  virtual bool IsSplashHitable() const = 0;
};
class IPieceCountdown {
 public:
  virtual ~IPieceCountdown() = default;
  virtual int FallBackTime() const = 0;
  virtual void SetFallBackTime(int value) = 0;
};

// The time bomb's view shows how it explodes when a level is lost to it.
class IPieceExplosion {
 public:
  virtual ~IPieceExplosion() = default;
  virtual void LargeExplosion() = 0;
  virtual void SmallExplosion() = 0;
};

// The frog's view counts the pieces it has eaten.
class IFrogEating {
 public:
  virtual ~IFrogEating() = default;
  virtual void AddEatingCount(int count) = 0;
};

class GamePiece : public StoredRecord<GamePiece> {
 public:
  enum class STATE : int { STABLE = 0, DROP = 1 };

  explicit GamePiece(Board* owner);
  GamePiece(Board* owner, PieceDefinition* pd, int colorIndex, int durability);
  GamePiece(const GamePiece&) = delete;
  GamePiece& operator=(const GamePiece&) = delete;

  // ---- Properties ----
  Board* Owner() const { return owner_; }
  // Moving to another cell rewrites the view's tracker point.
  void SetOwner(Board* owner);
  rt::GameObject* GO() const { return view_.get(); }
  // Binds Block.Owner and moves the view to the cell.
  void SetGO(rt::GameObject* view);
  Block* View() const;
  PieceDefinition* PD() const { return pd_; }
  // A new kind makes the view anew from the kind's skin of the colour index.
  void SetPD(PieceDefinition* pd);
  int ColorIndex = 0;
  int Durability() const { return durability_; }
  void SetDurability(int value) { durability_ = value < -1 ? -1 : value; }
  // A time bomb's countdown as its view shows it; 0 for other kinds.
  int FallBackTime() const;
  void SetFallBackTime(int value);
  STATE State() const { return state_; }
  void SetState(STATE s) { state_ = s; }
  bool IsStable() const { return state_ == STATE::STABLE; }
  rt::Vector3 Position() const;
  void SetPosition(const rt::Vector3& p);
  rt::Vector3 LocalPosition() const;
  void SetLocalPosition(const rt::Vector3& p);
  rt::Vector3 orgScale;
  float velocity = 0.f;
  // The package cell this piece flies to when matched (set by the match phase).
  Board* TargetBoard = nullptr;
  GameManager* GM() const;

  // ---- Questions (asserting a kind) ----
  bool IsMatchable() const;
  bool IsSplashHitable() const;
  bool IsFallable() const;
  bool IsDestroyable() const;
  bool IsSlidableSide() const;
  std::string ToString() const;

  // ---- Operations ----
  // A new piece in this record; a negative durability keeps the previous one.
  void Reset(PieceDefinition* pd, int colorIndex, int durability);
  void ChangePiece(std::string_view templateName);
  // The score (the kind's plus extraScore). Refused destroys (a package hit by a match, a package or jam
  // jar still holding) change nothing, complete at once and score 0.
  int Destroy(bool isByMatch, bool performPower, int extraScore, bool force, bool isShowEffect, Action onComplete);
  void Invalidate();
  void Remove();
  void Remove(float delay, Action onComplete);
  void RemovePiece(rt::GameObject* view);
  // One step of a fall into the owner cell; the last straight step lands with a squash and a bounce.
  void Drop(bool isEndOfDrop, bool isDropFromSide, Action onComplete);
  void Bounce();
  void HighLightSameColor(int colorIndex);
  void ShineAndBlink();

  // Work still to finish that refers to this record (destroys waiting, falls under way).
  int PendingCount() const { return pending_.InUse(); }

 private:
  friend class RecordStore<GamePiece>;
  struct Pending {
    rt::Ref<rt::GameObject> view;
    Action onComplete;
    bool isEndOfDrop = false;
    bool isDropFromSide = false;
  };
  // Releases the slot, gives its kept view back to the pool, answers its completion.
  Action ReturnKeptView(int slot);
  void FinishDestroy(int slot);
  void FinishRemove(int slot);
  void FinishDrop(int slot);
  void Land(rt::GameObject* view);
  long long TweenIdOf(int offset) const;
  // A jam jar's view answers for it; every other kind by its setting.
  bool AskGate(bool (IPieceMatchGate::*question)() const, bool setting) const;
  // The kind's view-size factor.
  float ScaleFactor() const;

  // Back to a fresh record for another cell (the store reuses it).
  void Reuse(Board* owner);

  Board* owner_ = nullptr;
  PieceDefinition* pd_ = nullptr;
  int durability_ = -1;
  int fallBackTime_ = 0;
  STATE state_ = STATE::STABLE;
  rt::Ref<rt::GameObject> view_;
  SlotPool<Pending> pending_;
};
