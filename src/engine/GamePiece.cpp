/*
 * Holds the record of one piece on the board, its definition, colour, durability and pooled view,
 * and moves it through creation, fall, link effects and removal. Reset, SetPD and Invalidate end
 * in ChangePiece, which swaps the view through the pool and fires the creation hook. Destroy, Drop
 * and a delayed Remove park the view and the caller's callback in a pending slot; when the tween
 * ends, the matching Finish method frees the slot and then runs the callback. The record may show
 * another view by then, so the finishing steps compare the parked view with view_ before they use
 * it.
 */
#include "engine/GamePiece.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Block.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/PieceDefinition.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVUtils.h"
#include "engine/Trackers.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "leveldata/LevelTree.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/Time.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tween/Tweens.h"

using Data::PieceCode;
using Pallomir::Diagnostics::Debugger;
namespace tw = rt::tw;

namespace {

// Each kind of animation has its own offset, combined with the view into a tween id, so one can be
// ended by id while the others on the same view run on.
enum TweenOffset { kFall = 0, kBlink = 1, kLanding = 2, kPop = 3, kShockPush = 4 };

rt::SpriteRenderer* SpriteOf(rt::GameObject* go) {
  if (!go) return nullptr;
  if (auto* s = go->GetComponent<rt::SpriteRenderer>()) return s;
  return go->GetComponentInChildren<rt::SpriteRenderer>(true);
}

// Gives 0 while there is no manager or no current level, so a record can be built before a level
// is loaded.
int DefaultFallBackTime() {
  const GameManager* gm = QKVUtils::GM;
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  return level ? level->defaultFallBackTime : 0;
}

}  // namespace

GamePiece::GamePiece(Board* owner) : fallBackTime_(DefaultFallBackTime()) { SetOwner(owner); }

// Durability is stored before Reset, which gets -1 and so leaves it alone; the creation hook fired
// at the end of Reset already finds the right value.
GamePiece::GamePiece(Board* owner, PieceDefinition* pd, int colorIndex, int durability) : GamePiece(owner) {
  SetDurability(durability);
  Reset(pd, colorIndex, -1);
}

GameManager* GamePiece::GM() const { return QKVUtils::GM; }

long long GamePiece::TweenIdOf(int offset) const { return QKVUtils::ViewTweenId(view_.get(), offset); }

Block* GamePiece::View() const {
  rt::GameObject* go = view_.get();
  return go ? go->GetComponent<Block>() : nullptr;
}

// Only the point kept by the view follows the new owner; the view itself is not moved here. With a
// null owner the view keeps its last point.
void GamePiece::SetOwner(Board* owner) {
  if (owner == owner_) return;
  owner_ = owner;
  if (Block* b = View(); b && b->PT && owner_) b->PT->PT = owner_->PT;
}

// Takes the view over, links its Block back to this record and places it on the owner's cell. The
// view held before is not returned to the pool here, so ChangePiece does that first.
void GamePiece::SetGO(rt::GameObject* view) {
  view_.Reset(view);
  if (!view || !owner_) return;
  if (Block* b = view->GetComponent<Block>()) b->Owner = this;
  view->transform()->SetPosition(owner_->Position());
}

// Setting the same definition again does nothing, not even a rebuild of the view, whereas Reset
// always rebuilds. Null clears the definition but leaves the view in place.
void GamePiece::SetPD(PieceDefinition* pd) {
  if (pd == pd_) return;
  pd_ = pd;
  if (!pd_) return;
  Debugger::Assert(pd_->HasSkin(ColorIndex), "PieceDefinition.PD : Color index is wrong.");
  if (!pd_->HasSkin(ColorIndex) && !pd_->skin.empty()) {
    PuzzleLog::ErrorOnce("GamePiece.PD : colour index " + std::to_string(ColorIndex) + " is outside the skins of " +
                         std::string(pd_->ClassName()) + "; colour 0 is used.");
    // Must come before GetMold below, which is asked with the corrected index.
    ColorIndex = 0;
  }
  ChangePiece(pd_->GetMold(ColorIndex));
}

// The countdown on the view wins over the stored value, which serves only while no countdown is
// there. Kinds other than the time bomb report 0, whatever fallBackTime_ holds.
int GamePiece::FallBackTime() const {
  if (!pd_ || !pd_->Is(PieceCode::TimeBombPiece)) return 0;
  if (rt::GameObject* go = view_.get())
    if (auto* countdown = go->GetComponent<IPieceCountdown>()) return countdown->FallBackTime();
  return fallBackTime_;
}

void GamePiece::SetFallBackTime(int value) {
  // Always handed to the view: the view counts down by itself, so the value kept here may be stale
  // (a continue that adds 5 back to the value last written would otherwise change nothing).
  fallBackTime_ = value;
  if (!pd_ || !pd_->Is(PieceCode::TimeBombPiece)) return;
  if (rt::GameObject* go = view_.get())
    if (auto* countdown = go->GetComponent<IPieceCountdown>()) countdown->SetFallBackTime(value);
}

rt::Vector3 GamePiece::Position() const {
  rt::GameObject* go = view_.get();
  return go ? go->transform()->position() : rt::Vector3{};
}

void GamePiece::SetPosition(const rt::Vector3& p) {
  if (rt::GameObject* go = view_.get()) go->transform()->SetPosition(p);
}

rt::Vector3 GamePiece::LocalPosition() const {
  rt::GameObject* go = view_.get();
  return go ? go->transform()->localPosition() : rt::Vector3{};
}

// Unlike SetPosition, which quietly ignores a missing view, this asserts first and then skips the
// move.
void GamePiece::SetLocalPosition(const rt::Vector3& p) {
  rt::GameObject* go = view_.get();
  Debugger::Assert(go != nullptr, "GamePiece.LocalPosition : GO is null");
  if (go) go->transform()->SetLocalPosition(p);
}

// Lets the view of a jam jar answer for itself through its gate; for other kinds, or without a
// view or gate, the definition's setting stands. It reads pd_ unchecked, so callers test pd_
// before calling.
bool GamePiece::AskGate(bool (IPieceMatchGate::*question)() const, bool setting) const {
  if (pd_->Is(PieceCode::JamJarPiece))
    if (rt::GameObject* go = view_.get())
      if (auto* gate = go->GetComponent<IPieceMatchGate>()) return (gate->*question)();
  return setting;
}

bool GamePiece::IsMatchable() const {
  Debugger::Assert(pd_ != nullptr, "GamePiece.IsMatchable : PD is null.");
  return pd_ && AskGate(&IPieceMatchGate::IsMatchable, pd_->isMatchable);
}

bool GamePiece::IsSplashHitable() const {
  Debugger::Assert(pd_ != nullptr, "GamePiece.IsSplashHitable : PD is null.");
  return pd_ && AskGate(&IPieceMatchGate::IsSplashHitable, pd_->isSplashHitable);
}

bool GamePiece::IsFallable() const {
  Debugger::Assert(pd_ != nullptr, "GamePiece.AllowGravity : PD is null.");
  return pd_ && pd_->isFallable;
}

bool GamePiece::IsDestroyable() const {
  Debugger::Assert(pd_ != nullptr, "GamePiece.IsDestroyable : PD is null.");
  return pd_ && pd_->isDestroyable;
}

// A piece that can fall gives false here even when its definition has isSlidableSide set.
bool GamePiece::IsSlidableSide() const {
  Debugger::Assert(pd_ != nullptr, "GamePiece.IsSlidableSide : PD is null.");
  return pd_ && !pd_->isFallable && pd_->isSlidableSide;
}

std::string GamePiece::ToString() const {
  std::string out = "GP[Point:";
  out += owner_ ? owner_->PT.ToString() : std::string("(?,?)");
  out += ", PD:";
  out += pd_ ? std::string(pd_->ClassName()) : std::string("Unknown");
  out += ", Color:" + std::to_string(ColorIndex) + "]";
  return out;
}

// A factor applied on top of the automatic scaling in ChangePiece, not a final scale.
float GamePiece::ScaleFactor() const {
  if (!pd_) return 1.f;
  if (pd_->Is(PieceCode::NormalPiece) || pd_->Is(PieceCode::JamJarPiece)) return 0.95f;
  if (pd_->Is(PieceCode::PackagePiece)) return 1.13f;
  if (pd_->IsTreasurePiece()) return 0.9f;
  if (pd_->Is(PieceCode::TimeBombPiece) || pd_->Is(PieceCode::RocketBombPiece)) return 1.05f;
  return 1.f;
}

// ---- Reset and view ----

void GamePiece::Reset(PieceDefinition* pd, int colorIndex, int durability) {
  Debugger::Assert(pd != nullptr, "GamePiece.Reset : PieceDefinition is null.");
  if (!pd) return;
  state_ = STATE::STABLE;
  // Back to the starting speed, so a fall of the new piece does not inherit the speed of the old
  // one.
  if (const GameManager* gm = GM()) velocity = gm->startVelocity;
  pd_ = pd;
  ColorIndex = colorIndex;
  if (!pd->HasSkin(colorIndex) && !pd->skin.empty()) {
    PuzzleLog::ErrorOnce("GamePiece.Reset : colour index " + std::to_string(colorIndex) + " is outside the skins of " +
                         std::string(pd->ClassName()) + "; colour 0 is used.");
    ColorIndex = 0;
  }
  // A negative durability means "keep the present one".
  if (durability >= 0) durability_ = durability;
  ChangePiece(pd->GetMold(ColorIndex));
}

// Returns the old view to the pool, then fetches and fits the new one. An empty template name
// leaves the piece without a view, but the creation hook fires all the same.
void GamePiece::ChangePiece(std::string_view templateName) {
  RemovePiece(view_.get());
  view_.Reset();
  rt::GameObject* view = templateName.empty() ? nullptr : QVPool::GetItem(templateName, nullptr);
  SetGO(view);
  if (view) {
    if (GameManager* gm = GM()) view->transform()->SetParent(gm->transform(), true);
    if (Block* b = view->GetComponent<Block>(); b && b->PT && owner_) b->PT->PT = owner_->PT;
    QKVUtils::autoScalePadded(view);
    rt::Transform* t = view->transform();
    // The factor multiplies what the automatic scaling left: 0.8 on a package piece becomes 0.8 *
    // 1.13 = 0.904. The result is kept in orgScale, to which the fall, landing and pop animations
    // return, so it must be read after this line.
    t->SetLocalScale(t->localScale() * ScaleFactor());
    orgScale = t->localScale();
  }
  if (pd_) pd_->FireOnPieceCreate(this);
}

void GamePiece::RemovePiece(rt::GameObject* view) {
  if (!view) return;
  // The fall is completed rather than killed, because its completion runs FinishDrop, which frees
  // the pending slot and calls the waiting callback. The callback can therefore run inside this
  // call.
  tw::Complete(QKVUtils::ViewTweenId(view, kFall), true);
  tw::Kill(QKVUtils::ViewTweenId(view, kBlink));
  // The link is cleared only while it still points here; a view already handed to another record
  // keeps its new owner.
  if (Block* b = view->GetComponent<Block>(); b && b->Owner == this) b->Owner = nullptr;
  QVPool::Abandon(view);
}

// ---- Destroy and removal ----

int GamePiece::Destroy(bool isByMatch, bool performPower, int extraScore, bool /*force*/, bool isShowEffect,
                       Action onComplete) {
  Debugger::Assert(pd_ != nullptr, "GamePiece.Destroy : PieceDefinition is null.");
  Debugger::Assert(view_.get() != nullptr);
  if (!pd_) {
    if (onComplete) onComplete();
    return 0;
  }
  const bool package = pd_->Is(PieceCode::PackagePiece);
  // A package stays when hit by a match, or while its durability is 0 or more; a jam jar stays
  // while its durability is 0 or more, match or not. The callback still runs at once, so a caller
  // waiting for it is not held up, and the score is 0.
  if ((package && (isByMatch || durability_ >= 0)) || (pd_->Is(PieceCode::JamJarPiece) && durability_ >= 0)) {
    if (onComplete) onComplete();
    return 0;
  }

  // Asked for while pd_, the colour and the view are still in place; they may be cleared further
  // down.
  const int score = pd_->FireOnPieceDestroy(this, isByMatch, ColorIndex);

  rt::GameObject* kept = view_.get();
  float interval = 0.f;
  if (!isShowEffect) {
    interval = pd_->ShowDestroyEffect(this);
  } else {
    interval = pd_->Is(PieceCode::NormalPiece) ? 0.2f : 0.6f;
    if (pd_->Is(PieceCode::FairyPiece) && kept) kept->SetActive(false);
  }
  // The fade fills the last 0.3 seconds of the wait: an interval of 0.6 starts it after 0.3, while
  // an interval of 0.2 gets no fade.
  if (interval >= 0.3f) {
    if (rt::SpriteRenderer* sprite = SpriteOf(kept))
      tw::DOColor(sprite, rt::Color{1, 1, 1, 0}, 0.3f)->SetDelay(std::max(0.f, interval - 0.3f));
  }

  if (performPower && owner_) {
    if (LineBreaker* token = owner_->Breaker()) {
      if (GameManager* gm = GM()) gm->PerformPowerWaitingQueue().push_back(token);
      token->WaitingDestroy(0.f);
      owner_->RemoveBreaker();
    }
  }

  // Read before the view is let go below. The score appears at the view's x and y, which can lie
  // between cells during a fall, but at the depth of the cell.
  const rt::Vector3 viewPos = kept ? kept->transform()->position() : (owner_ ? owner_->Position() : rt::Vector3{});
  const float cellZ = owner_ ? owner_->Position().z : 0.f;

  // A blocker loses one step per call and goes only below zero: from 1 it drops to 0 and stays,
  // from 0 it drops to -1 and is cleared. Other kinds are cleared at once. The record is then
  // empty although the old view remains on screen until FinishDestroy.
  if (pd_->IsBlockerPiece()) SetDurability(durability_ - 1);
  if (!pd_->IsBlockerPiece() || durability_ < 0) {
    pd_ = nullptr;
    view_.Reset();
  }

  const int total = score + extraScore;
  if (total > 0)
    if (GameManager* gm = GM()) gm->IncreaseScore(total, rt::Vector3{viewPos.x, viewPos.y, cellZ}, 6);

  const int slot = pending_.Acquire();
  pending_[slot].view.Reset(kept);
  pending_[slot].onComplete = std::move(onComplete);
  tw::NewSequence()->AppendInterval(interval)->AppendCallback([this, slot] { FinishDestroy(slot); })->SetTarget(Lifetime());
  return total;
}

// Empties the slot and hands its callback back to the caller. The slot is released before
// RemovePiece, which can complete a fall and so run further callbacks that need slots of their
// own.
Action GamePiece::ReturnKeptView(int slot) {
  rt::GameObject* kept = pending_[slot].view.get();
  Action done = std::move(pending_[slot].onComplete);
  pending_.Release(slot);
  // The kept view goes back unless this record shows it still (a blocker that survived re-skins it
  // through Invalidate) or it was handed to another record meanwhile.
  if (kept && kept != view_.get())
    if (Block* b = kept->GetComponent<Block>(); !b || b->Owner == this) RemovePiece(kept);
  return done;
}

// The callback comes last, when a surviving blocker already has its new skin and the slot is free.
// Nothing of the record is used after it, so a callback may give the record a new piece.
void GamePiece::FinishDestroy(int slot) {
  Action done = ReturnKeptView(slot);
  Invalidate();
  FinishedPending();
  if (done) done();
}

// Gives a surviving blocker the skin for its remaining durability: after a hit from 2 to 1 it
// shows mold 1. Here the mold is chosen by durability, not by colour as in Reset. ChangePiece also
// fires the creation hook again.
void GamePiece::Invalidate() {
  if (Forgotten() || !pd_ || !pd_->IsBlockerPiece() || durability_ < 0) return;
  ChangePiece(pd_->GetMold(durability_));
}

void GamePiece::Remove() { Remove(0.f, {}); }

// Takes the piece away without score, destroy hook or durability check. The record is empty at
// once even with a delay; only the view and the callback wait.
void GamePiece::Remove(float delay, Action onComplete) {
  rt::GameObject* kept = view_.get();
  pd_ = nullptr;
  view_.Reset();
  if (delay <= 0.f) {
    // view_ is already empty here, so if this completes a running fall, FinishDrop finds a view
    // that is no longer shown and does not start a landing on it.
    RemovePiece(kept);
    if (onComplete) onComplete();
    return;
  }
  const int slot = pending_.Acquire();
  pending_[slot].view.Reset(kept);
  pending_[slot].onComplete = std::move(onComplete);
  tw::NewSequence()->AppendInterval(delay)->AppendCallback([this, slot] { FinishRemove(slot); })->SetTarget(Lifetime());
}

void GamePiece::FinishRemove(int slot) {
  Action done = ReturnKeptView(slot);
  FinishedPending();
  if (done) done();
}


// ---- Fall ----

void GamePiece::Drop(bool isEndOfDrop, bool isDropFromSide, Action onComplete) {
  rt::GameObject* go = view_.get();
  Debugger::Assert(go != nullptr, "GamePiece.Drop GO is null.");
  GameManager* gm = GM();
  if (!go || !owner_ || !gm) {
    if (onComplete) onComplete();
    return;
  }
  // Each call adds one frame's worth of gravity up to the cap: at speed 5, gravity 20 and a frame
  // of 0.05 seconds the new speed is 6.
  velocity = std::min(gm->maxVelocity, velocity + rt::Time::deltaTime() * gm->gravity);
  rt::Transform* t = go->transform();
  // The view keeps its own depth while falling; only x and y head for the cell.
  const rt::Vector3 target{owner_->Position().x, owner_->Position().y, t->position().z};
  state_ = STATE::DROP;
  tw::Complete(TweenIdOf(kBlink), true);
  // A landing still under way would move and scale the view against the new fall.
  tw::Kill(TweenIdOf(kLanding));
  // A shock wave's push still easing the view back to the cell it stood on would go on moving it after
  // the fall has landed it on its new cell: the fall takes the view over.
  tw::Kill(TweenIdOf(kShockPush));

  const int slot = pending_.Acquire();
  pending_[slot].view.Reset(go);
  pending_[slot].onComplete = std::move(onComplete);
  pending_[slot].isEndOfDrop = isEndOfDrop;
  pending_[slot].isDropFromSide = isDropFromSide;
  // Being speed based, the tween takes velocity as distance per second, not as a duration, so a
  // longer way takes longer.
  tw::DOMove(t, target, velocity)
      ->SetSpeedBased()
      ->SetEase(tw::Ease::Linear)
      ->SetId(TweenIdOf(kFall))
      ->OnComplete([this, slot] { FinishDrop(slot); });

  if (gm->useJellyBounce && !isDropFromSide) {
    const float span = gm->maxVelocity - gm->startVelocity;
    // The stretch grows with the share of the speed range used, up to sloshingRatio. With speeds
    // from 2 to 10, a velocity of 4 gives 2 / 8 = 0.25; a ratio of 0.2 caps it, so the view
    // becomes 0.8 wide and 1.2 high. An empty range gives 0 instead of a division by zero.
    const float s = std::min(gm->sloshingRatio, span > 0.f ? (velocity - gm->startVelocity) / span : 0.f);
    t->SetLocalScale({orgScale.x - orgScale.x * s, orgScale.y + orgScale.y * s, orgScale.z});
  }
}

void GamePiece::FinishDrop(int slot) {
  // The slot is emptied and the state set to stable before the callback runs, because the callback
  // may start the next Drop, which takes a slot and sets the state to DROP again.
  const Pending p = std::move(pending_[slot]);
  pending_.Release(slot);
  GameManager* gm = GM();
  rt::GameObject* go = p.view.get();
  state_ = STATE::STABLE;
  // Between two cells of a longer fall, or after a sideways one, the view just snaps to the cell
  // and the speed is kept, so the next step goes on accelerating. Only the end of a straight fall
  // resets the speed and plays the landing.
  if (!p.isEndOfDrop || p.isDropFromSide || !gm) {
    if (go && go == view_.get() && owner_) {
      go->transform()->SetPosition(owner_->Position());
      go->transform()->SetLocalScale(orgScale);
    }
  } else {
    velocity = gm->startVelocity;
    if (go && go == view_.get()) Land(go);
  }
  FinishedPending();
  if (p.onComplete) p.onComplete();
}

// Plays the bounce and the squash side by side in one sequence. It uses the manager unchecked;
// FinishDrop calls it only when there is one.
void GamePiece::Land(rt::GameObject* go) {
  GameManager* gm = GM();
  rt::Transform* t = go->transform();
  const rt::Vector3 target = owner_ ? owner_->Position() : t->position();
  tw::Sequence* seq = tw::NewSequence();
  if (gm->bounceRatio > 0.f) {
    // Two yoyo loops make one hop, up and back down, lasting twice bounceDuration. A size of 1 and
    // a ratio of 0.1 lift the view by 0.1.
    seq->Append(tw::DOMove(t, target + rt::Vector3{0, gm->Size() * gm->bounceRatio, 0}, gm->bounceDuration)
                    ->SetEase(tw::Ease::OutQuad)
                    ->SetLoops(2, tw::LoopType::Yoyo));
  } else {
    t->SetPosition(target);
  }
  if (gm->useJellyBounce) {
    // With a ratio of 0.2 the view is squashed to 1.2 wide and 0.8 high by 0.8 of bounceDuration,
    // then regains its shape by 1.8, shortly before the hop ends at 2.
    const float r = gm->sloshingRatio;
    seq->Insert(0.f, tw::DOScale(t, rt::Vector3{orgScale.x * (1 + r), orgScale.y * (1 - r), orgScale.z}, 0.8f * gm->bounceDuration)
                         ->SetEase(tw::Ease::OutQuad));
    seq->Insert(0.8f * gm->bounceDuration, tw::DOScale(t, orgScale, gm->bounceDuration)->SetEase(tw::Ease::InQuad));
  }
  seq->SetId(TweenIdOf(kLanding))->SetTarget(go)->OnComplete([this, go] {
    // The view may have gone back to the pool or to another piece during the landing; its scale
    // and place are then no longer this record's to set.
    if (go != view_.get() || !owner_) return;
    go->transform()->SetLocalScale(orgScale);
    if (GameManager* m = GM(); m && m->bounceRatio > 0.f) go->transform()->SetPosition(owner_->Position());
  });
}

// ---- Link effects ----

void GamePiece::Bounce() {
  rt::GameObject* go = view_.get();
  if (!go) return;
  const long long id = TweenIdOf(kPop);
  // A pop still running is finished first; otherwise it would go on scaling the view against the
  // new one, which starts from a tenth, overshoots to 1.2 times orgScale and settles within 0.3
  // seconds.
  if (tw::IsTweening(id)) tw::Complete(id, true);
  rt::Transform* t = go->transform();
  t->SetLocalScale({0.1f, 0.1f, 0.1f});
  tw::NewSequence()
      ->Append(tw::DOScale(t, orgScale * 1.2f, 0.2f)->SetEase(tw::Ease::OutCubic))
      ->Append(tw::DOScale(t, orgScale, 0.1f)->SetEase(tw::Ease::Linear))
      ->SetId(id)
      ->SetTarget(go)
      ->OnComplete([this, go] {
        if (go == view_.get()) go->transform()->SetLocalScale(orgScale);
      });
}

void GamePiece::HighLightSameColor(int colorIndex) {
  rt::GameObject* go = view_.get();
  if (!go) return;
  // The index is only compared with -1: -1 brings the sprites back to white, anything else dims
  // them to half grey. The piece's own colour is not looked at, so the caller picks which pieces
  // to dim.
  const rt::Color target = colorIndex != -1 ? rt::Color{0.5f, 0.5f, 0.5f, 1.f} : rt::Color::white();
  // These two kinds have all the sprites under their view tinted; for the others the single sprite
  // found by SpriteOf is enough.
  if (pd_ && (pd_->Is(PieceCode::RocketBombPiece) || pd_->Is(PieceCode::PenguinPiece))) {
    // Every piece of a link is lit or dimmed at once: one kept list serves them all.
    static std::vector<rt::SpriteRenderer*> sprites;
    go->GetComponentsInChildren<rt::SpriteRenderer>(sprites, true);
    for (auto* s : sprites) tw::DOColor(s, target, 0.15f);
    return;
  }
  if (rt::SpriteRenderer* s = SpriteOf(go)) tw::DOColor(s, target, 0.15f);
}

void GamePiece::ShineAndBlink() {
  rt::GameObject* go = view_.get();
  Debugger::Assert(pd_ != nullptr, "GamePiece.ShineAndBlink : PD is null.");
  Debugger::Assert(go != nullptr, "GamePiece.ShineAndBlink GO is null.");
  if (!pd_ || !go) return;
  Block* b = go->GetComponent<Block>();
  Debugger::Assert(b && b->isShinable, "GamePiece.ShineAndBlink Can not shine - " + go->name());
  if (!b || !b->isShinable) return;
  rt::SpriteRenderer* s = SpriteOf(go);
  if (!s) return;
  s->color = rt::Color{0.5f, 0.5f, 0.5f, 1.f};
  // Loops without end between half grey and white, so it has to be stopped from outside by its id,
  // as RemovePiece does when the view is given back.
  tw::DOColor(s, rt::Color::white(), 0.3f)->SetLoops(-1, tw::LoopType::Yoyo)->SetId(TweenIdOf(kBlink));
}

void GamePiece::Reuse(Board* owner) {
  // Goes first because completing a running fall calls FinishDrop, which still needs the owner and
  // orgScale cleared below.
  RemovePiece(view_.get());
  view_.Reset();
  pd_ = nullptr;
  ColorIndex = 0;
  durability_ = -1;
  fallBackTime_ = DefaultFallBackTime();
  state_ = STATE::STABLE;
  orgScale = {};
  // The record can now take a new piece; Reset gives it the starting speed.
  velocity = 0.f;
  TargetBoard = nullptr;
  owner_ = nullptr;
  SetOwner(owner);
}
