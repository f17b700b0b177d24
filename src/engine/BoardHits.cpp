// Every way the game changes a cell's contents: the resets, the colour change, the hit funnel and the
// removal without a hit. A hit keeps the cell WAIT_DESTROY from its start (delay included) until its
// completion, so the phases wait for it; nested hits count up and down.
#include <utility>

#include "engine/Block.h"
#include "engine/BlockCrash.h"
#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/PanelDefinition.h"
#include "engine/PieceDefinition.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/tween/Tweens.h"

using Data::PieceCode;
namespace tw = rt::tw;

namespace {
// The size a piece changing colour shrinks to before it comes back in its new colour.
constexpr rt::Vector3 kColorShrunkScale{0.01f, 0.01f, 0.01f};
}  // namespace

// ---- Resets ----

void Board::ResetPanel(PanelDefinition* pnd, int durability, rt::Any info) {
  if (panel_) {
    panel_->Reset(pnd, durability, std::move(info));
    return;
  }
  if (!gm_) return;
  BoardPanel* bp = gm_->NewPanel(this);
  bp->Reset(pnd, durability, std::move(info));
  SetPanel(bp);
}

void Board::ResetPiece(PieceDefinition* pd, int colorIndex, int durability) {
  if (piece_) {
    piece_->Reset(pd, colorIndex, durability);
  } else if (gm_) {
    GamePiece* gp = gm_->NewPiece(this);
    gp->SetDurability(durability);
    gp->Reset(pd, colorIndex, -1);
    SetPiece(gp);
  }
  if (piece_) piece_->SetPosition(position_);
  IsSelected = false;
  // STABLE unless a hit or a fall is still under way on the cell.
  ApplyCounters();
  if (gm_) gm_->OnPieceReplaced(this);
}

void Board::ResetBreaker(LineBreaker::TYPE type) { ResetBreaker(type, true); }

void Board::ResetBreaker(LineBreaker::TYPE type, bool isCreateEffect) {
  if (breaker_) {
    breaker_->Reset(type, isCreateEffect);
  } else if (gm_) {
    SetBreaker(gm_->NewLineBreaker(this, type, false, isCreateEffect));
  }
  if (breaker_) breaker_->SetPosition(position_);
}

void Board::ResetBoard() {
  if (panel_) {
    panel_->Remove();
    if (gm_) gm_->ForgetPanel(panel_);
    panel_ = nullptr;
  }
  if (piece_) {
    rt::GameObject* view = piece_->GO();
    piece_->Remove();
    // The view goes back to the pool: a colour change or bounce of the last level must not go on
    // scaling it for whichever piece takes it next.
    if (view) tw::Kill(view->transform());
    if (gm_) gm_->ForgetPiece(piece_);
    piece_ = nullptr;
  }
  if (breaker_) {
    breaker_->Remove();
    breaker_ = nullptr;
  }
  if (rt::GameObject* view = portal_.get()) QVPool::Abandon(view);
  portal_.Reset();
  for (auto& ref : blockers_) {
    if (rt::GameObject* view = ref.get()) QVPool::Abandon(view);
    ref.Reset();
  }
  HideReadyBombEffect();
  PortalIndex = -1;
  SetShadedDurability(-1);
  SetBlockerHDurability(-1);
  SetBlockerVDurability(-1);
  PortalType = PORTAL_TYPE::NONE;
  IsSelected = false;
  // Work of the last level that is still under way finishes without touching this cell.
  ++generation_;
  destroyCount_ = 0;
  dropCount_ = 0;
  ChangeState(STATE::STABLE, true);
}

// ---- Colour change ----

void Board::ChangeColorPiece(PieceDefinition* pd, int colorIndex) {
  rt::GameObject* view = piece_ ? piece_->GO() : nullptr;
  if (view) tw::Complete(QKVUtils::ViewTweenId(view, 2), false);
  if (auto* crash = QVPool::GetItem<BlockCrash>("BlockCrash")) crash->ShowEffectChangeColor(position_);
  // A change still shrinking when the cell is reset for another level must not recolour that level's
  // piece: it belongs to the board it started on. The change's state waits in a slot, so that the
  // callbacks carry only the cell and the slot.
  const int job = colors_.Acquire();
  colors_[job].pd = pd;
  colors_[job].colorIndex = colorIndex;
  colors_[job].generation = generation_;
  if (!view) {
    colors_[job].remembered = rt::Vector3{1, 1, 1};
    ColorShrunk(job);
    return;
  }
  colors_[job].remembered = view->transform()->localScale();
  tw::DOScale(view->transform(), kColorShrunkScale, 0.3f)->OnComplete([this, job] { ColorShrunk(job); });
}

void Board::ColorShrunk(int job) {
  PieceDefinition* pd = colors_[job].pd;
  const int colorIndex = colors_[job].colorIndex;
  if (colors_[job].generation != generation_ || !piece_) {
    colors_.Release(job);
    return;
  }
  piece_->Reset(pd, colorIndex, -1);
  rt::GameObject* fresh = piece_->GO();
  if (!fresh) {
    colors_.Release(job);
    SetState(STATE::STABLE);
    return;
  }
  fresh->transform()->SetLocalScale(kColorShrunkScale);
  colors_[job].fresh.Reset(fresh);
  tw::DOScale(fresh->transform(), colors_[job].remembered, 0.3f)->OnComplete([this, job] { ColorGrown(job); });
}

void Board::ColorGrown(int job) {
  const unsigned generation = colors_[job].generation;
  rt::GameObject* go = colors_[job].fresh.get();
  const rt::Vector3 remembered = colors_[job].remembered;
  colors_.Release(job);
  if (generation != generation_) return;
  if (go) go->transform()->SetLocalScale(remembered);
  SetState(STATE::STABLE);
}

// ---- Hits ----

int Board::Hit(const HitArgs& args, Action onComplete) {
  SetDestroyCount(destroyCount_ + 1);
  const int job = jobs_.Acquire();
  jobs_[job].args = args;
  jobs_[job].onComplete = std::move(onComplete);
  jobs_[job].generation = generation_;
  if (args.delay > 0.f) {
    tw::NewSequence()->AppendInterval(args.delay)->AppendCallback([this, job] { Destroy(job); })->SetTarget(gm_);
    return 0;
  }
  return Destroy(job);
}

int Board::Destroy(int job) {
  if (jobs_[job].generation != generation_) {
    HitDone(job);
    return 0;
  }
  const HitArgs a = jobs_[job].args;
  // A hit from outside the match (a splash, a special, a kind's routine) on a cell of the link being
  // drawn: the link no longer holds what was drawn, and its pressed view may be gone with the release.
  if (!a.isByMatch && gm_) gm_->OnPieceReplaced(this);
  const bool strikesPiece =
      IsFilled() && panel_ && panel_->IsDestroyablePiece() && piece_->IsDestroyable() && piece_->IsStable();
  if (strikesPiece) {
    if (a.isSplashHit && !piece_->IsSplashHitable()) {
      HitDone(job);
      return 0;
    }
    // A package counts the pieces linked into it; a match does not hit it.
    if (!(piece_->PD()->Is(PieceCode::PackagePiece) && a.isByMatch)) piece_->PD()->FireOnHit(piece_);
    if (!IsFilled()) {  // the kind's hit handler took the piece away
      HitDone(job);
      return 0;
    }
    jobs_[job].kind = piece_->PD();
    jobs_[job].prevColor = piece_->ColorIndex;
    if (a.isByMatch && !a.isSpecialAttack) HitBlocker(QKV_DIRECTION::NONE, 0.f);
    return piece_->Destroy(a.isByMatch, a.performPower, a.extraScore, false, a.isShowEffect,
                           [this, job] { PieceHitDone(job); });
  }

  if (panel_ && panel_->PND) {
    panel_->PND->FireOnHit(panel_, a.isSpecialAttack);
    if (panel_->IsDestroyable()) {
      if (a.isSplashHit && !panel_->IsSplashHitable()) {
        HitDone(job);
        return 0;
      }
      return panel_->Destroy(a.isByMatch, false, a.isSpecialAttack, a.matchColor,
                             [this, job](bool hit) { PanelHitDone(job, hit); });
    }
  }
  HitDone(job);
  if (!a.isSplashHit && shadedDurability_ >= 0) {
    SetShadedDurability(shadedDurability_ - 1);
    if (gm_) gm_->IncreaseScore(gm_->shadedScore, PT, 6);
  }
  return 0;
}

void Board::PieceHitDone(int job) {
  if (jobs_[job].generation == generation_) {
    IsNeedDropCheck = true;
    if (PieceDefinition* kind = jobs_[job].kind) kind->FireOnPieceDestroyed(this, jobs_[job].prevColor);
  }
  HitDone(job);
}

void Board::PanelHitDone(int job, bool hit) {
  if (hit && jobs_[job].generation == generation_) IsNeedDropCheck = true;
  HitDone(job);
}

void Board::HitDone(int job) {
  const bool current = jobs_[job].generation == generation_;
  Action done = std::move(jobs_[job].onComplete);
  jobs_.Release(job);
  if (done) done();
  if (current) SetDestroyCount(destroyCount_ - 1);
}

int Board::Hit(bool isByMatch, bool performPower, float delay, int extraScore, bool isSplashHit, bool isShowEffect,
               bool isSpecialAttack, int matchColor, Action onComplete) {
  HitArgs a;
  a.isByMatch = isByMatch;
  a.performPower = performPower;
  a.delay = delay;
  a.extraScore = extraScore;
  a.isSplashHit = isSplashHit;
  a.isShowEffect = isShowEffect;
  a.isSpecialAttack = isSpecialAttack;
  a.matchColor = matchColor;
  return Hit(a, std::move(onComplete));
}

int Board::SplashHit() { return Hit(false, true, 0.f, 0, true, false, false, -1, {}); }
int Board::SplashHit(float delay) { return Hit(false, true, delay, 0, true, false, false, -1, {}); }
int Board::SplashHit(float delay, int matchColor) { return Hit(false, true, delay, 0, true, false, false, matchColor, {}); }
int Board::SplashHit(Action onComplete) { return Hit(false, true, 0.f, 0, true, false, false, -1, std::move(onComplete)); }
int Board::Hit() { return Hit(false, true, 0.f, 0, false, false, false, -1, {}); }
int Board::Hit(bool isByMatch) { return Hit(isByMatch, true, 0.f, 0, false, false, false, -1, {}); }
int Board::Hit(bool isByMatch, bool isShowEffect) { return Hit(isByMatch, true, 0.f, 0, false, isShowEffect, false, -1, {}); }
int Board::Hit(float delay) { return Hit(false, true, delay, 0, false, false, false, -1, {}); }
int Board::Hit(float delay, int matchColor) { return Hit(false, true, delay, 0, false, false, false, matchColor, {}); }
int Board::Hit(float delay, bool isSpecialAttack, int extraScore) {
  return Hit(false, true, delay, extraScore, false, false, isSpecialAttack, -1, {});
}
int Board::Hit(bool performPower, float delay) { return Hit(false, performPower, delay, 0, false, false, false, -1, {}); }
int Board::Hit(bool isByMatch, Action onComplete) {
  return Hit(isByMatch, true, 0.f, 0, false, false, false, -1, std::move(onComplete));
}
int Board::Hit(Action onComplete) { return Hit(false, true, 0.f, 0, false, false, false, -1, std::move(onComplete)); }
int Board::Hit(float delay, Action onComplete) {
  return Hit(false, true, delay, 0, false, false, false, -1, std::move(onComplete));
}
int Board::Hit(bool isByMatch, bool performPower, float delay, int extraScore) {
  return Hit(isByMatch, performPower, delay, extraScore, false, false, false, -1, {});
}

// ---- Removal without a hit ----

void Board::RemovePiece(bool force, float delay, Action onComplete) {
  if (!IsFilled()) return;
  if (!force) piece_->PD()->FireOnPieceDestroy(piece_, false, piece_->ColorIndex);
  if (!IsFilled()) return;  // the kind's handler took the piece away already
  SetDestroyCount(destroyCount_ + 1);
  const int job = jobs_.Acquire();
  jobs_[job].onComplete = std::move(onComplete);
  jobs_[job].generation = generation_;
  jobs_[job].record = piece_;
  piece_->Remove(delay, [this, job] { RemoveDone(job); });
}

void Board::RemoveDone(int job) {
  const bool current = jobs_[job].generation == generation_;
  GamePiece* record = jobs_[job].record;
  Action done = std::move(jobs_[job].onComplete);
  jobs_.Release(job);
  if (current) {
    // The next reset makes a new record; one that moved on to another cell meanwhile stays there.
    if (piece_ == record) {
      piece_ = nullptr;
      if (gm_) gm_->ForgetPiece(record);
    }
    SetDestroyCount(destroyCount_ - 1);
    IsNeedDropCheck = true;
  }
  if (done) done();
}
