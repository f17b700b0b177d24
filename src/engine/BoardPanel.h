#pragma once
// The record of a cell's panel layer: its kind, durability, kind-specific information from the level
// and up to three pooled layer views (the checkerboard tile, the kind's skin behind or in front of the
// piece). It forwards the board's ten questions to its kind and carries out the panel side of a hit:
// effect and handler, one durability step, the new skin, and conversion into an ordinary cell when the
// last step is gone. Every change of kind is bracketed by the old kind's destroy handler and the new
// kind's create handler, so kinds that count their panels stay in step.
#include <array>
#include <string>

#include "engine/PuzzleTypes.h"
#include "engine/RecordStore.h"
#include "engine/SlotPool.h"
#include "runtime/Any.h"
#include "runtime/GameObject.h"

class BoardPanel : public StoredRecord<BoardPanel> {
 public:
  enum class TYPE : int { DEFAULT = 0, BACK = 1, FRONT = 2 };

  explicit BoardPanel(Board* owner);
  BoardPanel(Board* owner, PanelDefinition* pnd, int durability, rt::Any info);
  BoardPanel(const BoardPanel&) = delete;
  BoardPanel& operator=(const BoardPanel&) = delete;

  Board* Owner() const { return owner_; }
  // Another cell rewrites the point of every layer view's tracker.
  void SetOwner(Board* owner);
  PanelDefinition* PND = nullptr;
  int Durability() const { return durability_; }
  void SetDurability(int value) { durability_ = value < -1 ? -1 : value; }
  rt::Any info;
  // The view of a layer, null when the layer is absent.
  rt::GameObject* Item(TYPE type) const { return panelDict_[static_cast<int>(type)].get(); }
  void SetItem(TYPE type, rt::GameObject* view) { panelDict_[static_cast<int>(type)].Reset(view); }
  GameManager* GM() const;

  // ---- The ten questions, answered by the kind (false without one) ----
  bool IsSolid();
  bool IsFallable();
  bool IsFillable();
  bool IsMatchable();
  bool IsStealable();
  bool IsSwitchable();
  bool IsDestroyable();
  bool IsSplashHitable();
  bool IsDestroyablePiece();
  bool IsReducibleDurability();

  // ---- Operations ----
  // A kind with skins gets its durability clamped into them.
  void Reset(PanelDefinition* pnd, int durability, rt::Any info);
  // The kind's destroyScore. A refused hit (a standing cupcake or rocket box, or a kind that is not
  // destroyable without force) changes nothing and completes at once with false.
  int Destroy(bool isByMatch, bool force, bool isSpecialAttack, int matchColor, ActionBool onComplete);
  void Remove();
  void Remove(float delay, Action onComplete);
  void Invalidate();
  void ChangePanel();
  void ConvertBasicPanel();
  void CreateDefaultPanel();
  void RemovePanel();
  void UpdateTracker();

  int PendingCount() const { return pending_.InUse(); }

 private:
  friend class RecordStore<BoardPanel>;
  struct Pending {
    PanelDefinition* hitKind = nullptr;
    bool isByMatch = false;
    ActionBool onHit;
    Action onRemoved;
  };
  void FinishHit(int slot);
  void FinishRemove(int slot);
  // The kind's skin-size factor.
  float ScaleFactor() const;

  // Back to a fresh record for another cell (the store reuses it).
  void Reuse(Board* owner);

  Board* owner_ = nullptr;
  int durability_ = -1;
  std::array<rt::Ref<rt::GameObject>, 3> panelDict_;
  SlotPool<Pending> pending_;
};
