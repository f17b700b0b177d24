/*
 * Carries a cell's panel from one kind and durability to the next and keeps its pooled views
 * matching. A hit runs in two halves: Destroy plays the effect and lowers the durability at once,
 * then FinishHit, directly or after the effect's interval, redraws the panel or turns it into the
 * basic kind and reports back. Between the halves the hit's data waits in a pending slot, so
 * several hits can overlap on one record. Removal uses the same slots. Views are rebuilt from the
 * kind, durability and owner, so those must be set before a redraw.
 */
#include "engine/BoardPanel.h"

#include <algorithm>
#include <string>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/Panel.h"
#include "engine/PanelDefinition.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVUtils.h"
#include "engine/Trackers.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "pieces/blockers/DefaultPanel.h"
#include "runtime/tween/Tweens.h"

using Data::PanelCode;
using Pallomir::Diagnostics::Debugger;

BoardPanel::BoardPanel(Board* owner) { SetOwner(owner); }

// Runs the full Reset, so the kind's create handler already fires during construction. A null kind
// leaves the record without one.
BoardPanel::BoardPanel(Board* owner, PanelDefinition* pnd, int durability, rt::Any info) : BoardPanel(owner) {
  Reset(pnd, durability, std::move(info));
}

GameManager* BoardPanel::GM() const { return QKVUtils::GM; }

void BoardPanel::SetOwner(Board* owner) {
  if (owner == owner_) return;
  owner_ = owner;
  UpdateTracker();
}

bool BoardPanel::IsSolid() { return PND && PND->IsSolid(this); }
bool BoardPanel::IsFallable() { return PND && PND->IsFallable(this); }
bool BoardPanel::IsFillable() { return PND && PND->IsFillable(this); }
bool BoardPanel::IsMatchable() { return PND && PND->IsMatchable(this); }
bool BoardPanel::IsStealable() { return PND && PND->IsStealable(this); }
bool BoardPanel::IsSwitchable() { return PND && PND->IsSwitchable(this); }
bool BoardPanel::IsDestroyable() { return PND && PND->IsDestroyable(this); }
bool BoardPanel::IsSplashHitable() { return PND && PND->IsSplashHitable(this); }
bool BoardPanel::IsDestroyablePiece() { return PND && PND->IsDestroyablePiece(this); }
bool BoardPanel::IsReducibleDurability() { return PND && PND->IsReducibleDurability(this); }

float BoardPanel::ScaleFactor() const {
  if (!PND) return 1.f;
  if (PND->Is(PanelCode::SnowPanel)) return 1.045f;
  if (PND->Is(PanelCode::CagePanel)) return 1.15f;
  if (PND->Is(PanelCode::LockedPanel)) return 1.023f;
  if (PND->Is(PanelCode::ColorChangerPanel)) return 1.08f;
  if (PND->Is(PanelCode::CupcakePanel)) return 0.95f;
  return 1.f;
}

// The old kind's destroy handler runs while the record still holds the old kind, durability and
// information; the new kind's create handler runs once the new views are built. A null kind
// changes nothing.
void BoardPanel::Reset(PanelDefinition* pnd, int durability, rt::Any newInfo) {
  Debugger::Assert(pnd != nullptr, "BoardPanel.Reset : PanelDefinition is null.");
  if (!pnd) return;
  if (!pnd->hasNoSkin) {
    // Level data may give any strength; a kind with skins shows one of them.
    const int last = static_cast<int>(pnd->skin.size()) - 1;
    // With three skins, a strength of 5 becomes 2 and -1 becomes 0. A kind that should have skins
    // but lists none gets 0.
    durability = last < 0 ? 0 : std::clamp(durability, 0, last);
  }
  if (PND) PND->FireOnPanelDestroy(this);
  PND = pnd;
  durability_ = durability;
  info = std::move(newInfo);
  ChangePanel();
  PND->FireOnPanelCreate(this);
}

// Rebuilds all views from scratch, the checkerboard tile included. A kind without a skin ends up
// with the tile alone, or with nothing.
void BoardPanel::ChangePanel() {
  RemovePanel();
  if (!PND) return;
  if (PND->hasDefaultPanel) CreateDefaultPanel();
  if (PND->hasNoSkin) return;
  Debugger::Assert(!PND->skin.empty(), "BoardPanel.ChangePanel : PanelDefinition's skin is empty.");
  if (PND->skin.empty()) return;
  // Clamped again because SetDurability does not know the number of skins. Only the index is
  // limited; durability_ keeps its value.
  const int index = std::clamp(durability_, 0, static_cast<int>(PND->skin.size()) - 1);
  rt::GameObject* view = QVPool::GetItem(PND->skin[static_cast<size_t>(index)], nullptr);
  if (!view) return;
  if (Panel* p = view->GetComponent<Panel>()) {
    if (p->PT && owner_) p->PT->PT = owner_->PT;
    p->UpdatePanel(info);
  }
  rt::Transform* t = view->transform();
  // Parented first, since the local position set next is relative to the parent.
  if (GameManager* gm = GM()) t->SetParent(gm->transform(), false);
  if (owner_) t->SetLocalPosition(owner_->LocalPosition());
  QKVUtils::autoScale(view);
  // The kind's factor multiplies the result of autoScale, so the two steps cannot change places.
  t->SetLocalScale(t->localScale() * ScaleFactor());
  rt::Vector3 lp = t->localPosition();
  lp.z += PND->isFront ? -2.f : 2.f;
  t->SetLocalPosition(lp);
  SetItem(PND->isFront ? TYPE::FRONT : TYPE::BACK, view);
  UpdateTracker();
}

void BoardPanel::CreateDefaultPanel() {
  GameManager* gm = GM();
  rt::GameObject* view = QVPool::GetItem("DefaultPanel", gm ? gm->transform() : nullptr);
  if (!view) return;
  if (auto* tile = view->GetComponent<DefaultPanel>()) {
    if (tile->PT && owner_) tile->PT->PT = owner_->PT;
    if (owner_) tile->UpdatePanel(owner_->PT);
  }
  SetItem(TYPE::DEFAULT, view);
  rt::Transform* t = view->transform();
  if (owner_) t->SetLocalPosition(owner_->LocalPosition());
  QKVUtils::autoScale(view);
  const float size = gm ? gm->Size() : QKVUtils::kDefaultSize;
  rt::Vector3 lp = t->localPosition();
  // Pushes the tile back by six cell sizes times its own z scale, which is why autoScale has to
  // come first. A size of 0.5 at scale 1 gives 3.
  lp.z += size * 6.f * t->localScale().z;
  t->SetLocalPosition(lp);
}

void BoardPanel::RemovePanel() {
  for (auto& ref : panelDict_) {
    if (rt::GameObject* view = ref.get()) QVPool::Abandon(view);
    ref.Reset();
  }
}

void BoardPanel::UpdateTracker() {
  if (!owner_) return;
  for (auto& ref : panelDict_)
    if (rt::GameObject* view = ref.get())
      if (auto* tracker = view->GetComponent<PanelTracker>()) tracker->PT = owner_->PT;
}

// ---- Hit ----

int BoardPanel::Destroy(bool isByMatch, bool force, bool isSpecialAttack, int matchColor, ActionBool onComplete) {
  Debugger::Assert(PND != nullptr, "BoardPanel.Destroy : PanelDefinition is null.");
  auto refuse = [&onComplete] {
    if (onComplete) onComplete(false);
    return 0;
  };
  if (!PND) return refuse();
  // A cupcake or rocket box that still has durability turns away even forced hits, which is why
  // this test stands before the one for force.
  if ((PND->Is(PanelCode::CupcakePanel) || PND->Is(PanelCode::RocketBombBoxPanel)) && durability_ >= 0) return refuse();
  if (!force && !PND->IsDestroyable(this)) return refuse();

  // Effect and hit handler run before the durability step, so they still see the strength the
  // panel had when it was struck.
  const float interval = PND->ShowHitEffect(this, matchColor);
  PND->FireOnHit(this, isSpecialAttack);
  // Kept for the second half: by then the panel may be of another kind, while the score belongs to
  // the one that was hit.
  PanelDefinition* hitKind = PND;
  // The step counts at once although the skin follows later, so a second hit during the interval
  // starts from the lowered value.
  if (PND->IsReducibleDurability(this)) SetDurability(durability_ - 1);

  const int slot = pending_.Acquire();
  pending_[slot].hitKind = hitKind;
  pending_[slot].isByMatch = isByMatch;
  pending_[slot].onHit = std::move(onComplete);
  if (interval > 0.f)
    rt::tw::NewSequence()->AppendInterval(interval)->AppendCallback([this, slot] { FinishHit(slot); })->SetTarget(Lifetime());
  else
    FinishHit(slot);
  return hitKind->destroyScore;
}

// Everything is taken out of the slot before it is released, because the handlers called below may
// start another hit that reuses it.
void BoardPanel::FinishHit(int slot) {
  PanelDefinition* hitKind = pending_[slot].hitKind;
  const bool isByMatch = pending_[slot].isByMatch;
  ActionBool done = std::move(pending_[slot].onHit);
  pending_.Release(slot);
  // A record its cell has let go (the level was reset meanwhile) neither re-skins nor scores.
  if (!Forgotten()) {
    Invalidate();
    // The amount comes from the kind that was hit, but the question goes to the kind in place
    // after Invalidate. Hits by a match add no score here.
    if (PND && PND->IsReducibleDurability(this) && !isByMatch && hitKind && hitKind->destroyScore > 0)
      if (GameManager* gm = GM(); gm && owner_) gm->IncreaseScore(hitKind->destroyScore, owner_->PT, 6);
  }
  FinishedPending();
  // The callback comes last and the record is not touched after it, so it is free to hit or reset
  // this panel.
  if (done) done(true);
}

// A candy jar that still has durability keeps its present views. Otherwise a durability below zero
// converts the panel and any other value redraws it.
void BoardPanel::Invalidate() {
  if (!PND || Forgotten()) return;
  if (PND->Is(PanelCode::CandyJarPanel) && durability_ >= 0) return;
  if (durability_ < 0)
    ConvertBasicPanel();
  else
    ChangePanel();
}

// Without a basic kind to turn into, the panel stays as it is and no handler fires.
void BoardPanel::ConvertBasicPanel() {
  GameManager* gm = GM();
  PanelDefinition* basic = gm ? gm->BasicPanelType() : nullptr;
  if (!basic) return;
  if (PND) PND->FireOnPanelDestroy(this);
  PND = basic;
  ChangePanel();
  PND->FireOnPanelCreate(this);
}

// ---- Removal ----

void BoardPanel::Remove() { Remove(0.f, {}); }

void BoardPanel::Remove(float delay, Action onComplete) {
  Debugger::Assert(PND != nullptr, "BoardPanel.Remove : PanelDefinition is null.");
  const int slot = pending_.Acquire();
  pending_[slot].onRemoved = std::move(onComplete);
  if (delay > 0.f)
    rt::tw::NewSequence()->AppendInterval(delay)->AppendCallback([this, slot] { FinishRemove(slot); })->SetTarget(Lifetime());
  else
    FinishRemove(slot);
}

// Fires the destroy handler and drops the views, but leaves PND in place; no create handler
// follows.
void BoardPanel::FinishRemove(int slot) {
  Action done = std::move(pending_[slot].onRemoved);
  pending_.Release(slot);
  if (PND) PND->FireOnPanelDestroy(this);
  RemovePanel();
  FinishedPending();
  if (done) done();
}


void BoardPanel::Reuse(Board* owner) {
  RemovePanel();
  PND = nullptr;
  durability_ = -1;
  info.reset();
  // Cleared first so that SetOwner does not take the same cell for no change and return early.
  owner_ = nullptr;
  SetOwner(owner);
}
