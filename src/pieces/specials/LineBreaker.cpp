/*
 * Drives a token that sits on a board cell and, when fired, hits the cells along its two, four or
 * eight rays. Reset or SetGuide takes a pooled view; PerformPower then schedules Fire, which shows
 * the beam, gathers the rays, hits the token's own cell and the ray cells with growing delays,
 * gives the view back and sets removed_. Drop and SinkIntoPortal move the view by tweens whose ids
 * are built from it, so ReleaseView can end them. Those tweens and the firing step hold a plain
 * pointer to the token, which must therefore outlive them.
 */
#include "pieces/specials/LineBreaker.h"

#include <algorithm>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/MatchResolution.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "pieces/effects/LineBreakerEffect.h"
#include "pieces/effects/SpecialEffectJewel.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/tween/Tweens.h"

using Data::PanelCode;
using Data::PieceCode;
using Pallomir::Diagnostics::Debugger;
namespace tw = rt::tw;

namespace {
// Falls and pushes carry separate ids on the same view, so a new fall can kill a push without
// touching the falls.
enum ViewTween { kFall = 0, kPush = 1 };
constexpr float kFrontOfPiece = 10.f;
// A token sinking into a portal entrance: in front of its piece, shrinking to this scale.
constexpr float kSinkDepth = 0.2f;
constexpr float kSinkScale = 0.3f;
constexpr float kFiringSoundVolume = 0.3f;
constexpr int kFiringSoundCount = 5;
constexpr float kFiringSoundSpacing = 1.3f;
}  // namespace

int LineBreaker::firedCount_ = 0;
static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "LineBreaker", &LineBreaker::ResetStatics);

// isGuide_ is set before the body runs because Reset reads it: a guide that is reset goes through
// SetGuide and keeps its velocity and state.
LineBreaker::LineBreaker(Board* owner, TYPE type, bool isGuide, bool isCreateEffect)
    : owner_(owner), type_(type), isGuide_(isGuide) {
  if (isGuide)
    SetGuide(type);
  else
    Reset(type, isCreateEffect);
}

LineBreaker::~LineBreaker() = default;

GameManager* LineBreaker::GM() const { return QKVUtils::GM; }

LineBreakerEffect* LineBreaker::View() const {
  rt::GameObject* go = breaker_.get();
  return go ? go->GetComponent<LineBreakerEffect>() : nullptr;
}

LineBreaker::Rays LineBreaker::RaysOf(TYPE type) {
  using D = QKV_DIRECTION;
  // The order of the rays is the order in which Fire hits them. Two rays send a shock wave of
  // radius 3, four or eight one of radius 5; the diagonal and mixed kinds leave ownStickSide at
  // its default.
  Rays r;
  auto add = [&r](std::initializer_list<D> rays) {
    for (D d : rays) r.ray[r.count++] = d;
  };
  switch (type) {
    case TYPE::Horizontal: add({D::LEFT, D::RIGHT}); r.ownStickSide = D::RIGHT; r.shockRadius = 3.f; break;
    case TYPE::Vertical: add({D::UP, D::DOWN}); r.ownStickSide = D::UP; r.shockRadius = 3.f; break;
    case TYPE::DiagonalLeft: add({D::UPLEFT, D::DOWNRIGHT}); r.shockRadius = 3.f; break;
    case TYPE::DiagonalRight: add({D::UPRIGHT, D::DOWNLEFT}); r.shockRadius = 3.f; break;
    case TYPE::Cross: add({D::LEFT, D::RIGHT, D::UP, D::DOWN}); r.shockRadius = 5.f; break;
    case TYPE::X: add({D::UPLEFT, D::DOWNRIGHT, D::UPRIGHT, D::DOWNLEFT}); r.shockRadius = 5.f; break;
    case TYPE::All:
      add({D::LEFT, D::RIGHT, D::UP, D::DOWN, D::UPLEFT, D::DOWNRIGHT, D::UPRIGHT, D::DOWNLEFT});
      r.shockRadius = 5.f;
      break;
    case TYPE::None: break;
  }
  return r;
}

// ---- Creation ----

void LineBreaker::Reset(TYPE type, bool isCreateEffect) {
  if (isGuide_) {
    SetGuide(type);
    return;
  }
  type_ = type;
  if (const GameManager* gm = GM()) velocity = gm->startVelocity;
  state_ = STATE::WAIT;
  // A view held from before would otherwise stay on the board with nobody to give it back.
  ReleaseView();
  rt::GameObject* view = QVPool::GetItem("LineBreaker", nullptr);
  if (view)
    if (GameManager* gm = GM()) view->transform()->SetParent(gm->transform(), true);
  // The view is parented before it is placed, because SetPosition shifts it in its parent's space,
  // and it is stored before Init, because View() finds the effect through it.
  SetGO(view);
  if (LineBreakerEffect* effect = View()) effect->Init(type, isCreateEffect);
}

void LineBreaker::SetGuide(TYPE type) {
  type_ = type;
  ReleaseView();
  rt::GameObject* view = QVPool::GetItem("LineBreaker", nullptr);
  if (view)
    if (GameManager* gm = GM()) view->transform()->SetParent(gm->transform(), true);
  SetGO(view);
  if (LineBreakerEffect* effect = View()) effect->FadeIn(type);
}

// ---- Placement ----

void LineBreaker::SetGO(rt::GameObject* view) {
  breaker_.Reset(view);
  if (view && owner_) SetPosition(owner_->Position());
}

rt::Vector3 LineBreaker::Position() const {
  // The answer includes the shift towards the front that SetPosition adds, so passing it back to
  // SetPosition would move the view forward once more. Without a view it is the origin.
  rt::GameObject* go = breaker_.get();
  return go ? go->transform()->position() : rt::Vector3{};
}

void LineBreaker::SetPosition(const rt::Vector3& p) {
  rt::GameObject* go = breaker_.get();
  if (!go) return;
  rt::Transform* t = go->transform();
  t->SetPosition(p);
  rt::Vector3 local = t->localPosition();
  local.z -= kFrontOfPiece;
  t->SetLocalPosition(local);
}

// ---- Firing ----

void LineBreaker::PerformPower() {
  ++firedCount_;
  GameManager* gm = GM();
  Board* bd = owner_;
  // With no cell or no manager there is nothing to fire at, so the token is marked removed at once
  // instead of waiting for a firing step that would not come.
  if (!bd || !gm) {
    Remove();
    return;
  }
  bd->SetState(Board::STATE::WAIT_DESTROY);
  // Fire runs only while this is set. Remove clears it, so a token taken away during the pause
  // hits nothing even if its sequence still runs out.
  firing_ = true;
  if (const float radius = RaysOf(type_).shockRadius; radius > 0.f) gm->ShootShockWave(bd->PT, radius, 1.f, 0.5f);
  // The firing step runs after a short pause; it is the move's, so a level reset stops it.
  tw::NewSequence()
      ->AppendInterval(kFireDelay)
      ->AppendCallback([this] { Fire(); })
      ->SetId(MatchResolution::MoveTweenId(gm))
      ->SetTarget(gm);
  MatchResolution::PlaySoundSequence(gm, "destroy_normal", kFiringSoundCount, gm->sequenceDelay * kFiringSoundSpacing,
                                     kFiringSoundVolume);
}

void LineBreaker::Fire() {
  if (!firing_) return;
  Board* bd = owner_;
  const Rays rays = RaysOf(type_);
  // A token of kind None has no power: no beam and no "linebreaker" sound.
  if (rays.count > 0) ShowBeam(bd);
  // Every ray is taken before any cell is hit.
  static_assert(kMaxRay >= GameManager::WIDTH - 1 && kMaxRay >= GameManager::HEIGHT - 1);
  for (int r = 0; r < rays.count; ++r) {
    RayCells& list = rayCells_[static_cast<size_t>(r)];
    list.count = 0;
    // The walk starts beside the token's cell and ends at the board's edge or at kMaxRay cells.
    // For a token in the third cell of a row of nine, LEFT takes two cells and RIGHT six.
    for (Board* b = (*bd)[rays.ray[r]]; b && list.count < kMaxRay; b = (*b)[rays.ray[r]])
      list.cells[static_cast<size_t>(list.count++)] = b;
  }
  // The own cell is hit at START_DELAY, one step ahead of the nearest cell of each ray.
  if (rays.count > 0) Destroy(bd, rays.ownStickSide);
  for (int r = 0; r < rays.count; ++r) {
    const RayCells& list = rayCells_[static_cast<size_t>(r)];
    DestroyBySequencial(std::span<Board* const>(list.cells.data(), static_cast<size_t>(list.count)), rays.ray[r]);
  }
  // A kind that fires nothing leaves its cell to its counters rather than waiting for ever.
  if (rays.count == 0) bd->SetDestroyCount(bd->DestroyCount());
  firing_ = false;
  // The view is given back only here because ShowBeam takes the beam's place from it.
  ReleaseView();
  removed_ = true;
  if (rays.count > 0) QVSoundHelper::Play("linebreaker", false, 1.f);
}

void LineBreaker::ShowBeam(Board* bd) {
  auto* beam = QVPool::GetItem<SpecialEffectJewel>("SpecialEffectJewel", nullptr);
  if (!beam) return;
  const rt::Vector3 at = breaker_.get() ? Position() : bd->Position();
  // The colour is read before Fire hits the cell, as a hit may leave it with another.
  const int color = bd->ColorIndex();
  switch (type_) {
    case TYPE::Horizontal: beam->ShowEffectHorizontal(at, color); break;
    case TYPE::Vertical: beam->ShowEffectVertical(at, color); break;
    case TYPE::DiagonalLeft: beam->ShowEffectDiagonalLeft(at, color); break;
    case TYPE::DiagonalRight: beam->ShowEffectDiagonalRight(at, color); break;
    case TYPE::Cross: beam->ShowEffectCross(at, color); break;
    case TYPE::X: beam->ShowEffectX(at, color); break;
    case TYPE::All: beam->ShowEffectAll(at, color); break;
    // Fire does not call this for None; the case hands the beam back so that it would not stay
    // taken.
    case TYPE::None: beam->Recycle(); break;
  }
}

void LineBreaker::Destroy(Board* bd, QKV_DIRECTION direction) {
  GameManager* gm = GM();
  // The package is scored before the hit, while the piece and the place of its view can still be
  // read.
  if (gm && bd->IsFilled() && bd->PD()->Is(PieceCode::PackagePiece)) {
    const rt::Vector3 view = bd->Piece()->Position();
    gm->IncreaseScore(kPackageScore, rt::Vector3{view.x, view.y, bd->Position().z}, 6);
  }
  bd->Hit(START_DELAY, true, kRayScore);
  bd->HitBlocker(direction, START_DELAY);
}

void LineBreaker::DestroyBySequencial(std::span<Board* const> list, QKV_DIRECTION direction) {
  GameManager* gm = GM();
  for (size_t i = 0; i < list.size(); ++i) {
    Board* b = list[i];
    // The hits are all issued in this one loop and differ only in the delay they carry: the first
    // cell gets START_DELAY plus one SEQUENCE_DELAY, the third START_DELAY plus three.
    const float delay = START_DELAY + SEQUENCE_DELAY * static_cast<float>(i + 1);
    if (gm && b->IsFilled() && b->PD()->Is(PieceCode::PackagePiece)) {
      const rt::Vector3 view = b->Piece()->Position();
      // The place is copied now because the piece may have gone by the time the score is given,
      // together with the delayed hit. The sequence carries the move's id, so whatever stops the
      // move's tweens stops this score too.
      const rt::Vector3 at{view.x, view.y, b->Position().z};
      tw::NewSequence()
          ->AppendInterval(delay)
          ->AppendCallback([at] {
            if (GameManager* m = QKVUtils::GM) m->IncreaseScore(kPackageScore, at, 6);
          })
          ->SetId(MatchResolution::MoveTweenId(gm))
          ->SetTarget(gm);
    }
    b->Hit(delay, true, kRayScore);
    b->HitBlocker(direction, delay);
    // A cage takes the hit and stops the ray; no piece kind does.
    if (b->PND() && b->PND()->Is(PanelCode::CagePanel)) break;
  }
}

// ---- Falling ----

void LineBreaker::Drop(Board* cell, Action onComplete) {
  rt::GameObject* go = breaker_.get();
  Debugger::Assert(go != nullptr, "LineBreaker.Drop GO is null.");
  GameManager* gm = GM();
  // A fall that cannot start still answers its caller, which would otherwise wait for a completion
  // that does not come.
  if (!go || !cell || !gm) {
    if (onComplete) onComplete();
    return;
  }
  tw::Kill(QKVUtils::ViewTweenId(go, kPush));
  // The speed is kept from one call to the next, so a token gathers pace over several cells up to
  // maxVelocity. With a gravity of 20 and a frame of 0.02 s, a speed of 5 becomes 5.4.
  velocity = std::min(gm->maxVelocity, velocity + rt::Time::deltaTime() * gm->gravity);
  rt::Transform* t = go->transform();
  // The cell and the callback wait in a slot of their own, so a fall that begins before another
  // has finished does not overwrite them, and the tween's callback carries just the token and the
  // slot number.
  const int slot = falls_.Acquire();
  falls_[slot].cell = cell;
  falls_[slot].onComplete = std::move(onComplete);
  // The target keeps the view's own z, so the token stays in front of the pieces while it falls.
  // Being speed based, the tween reads velocity as units per second and not as a duration.
  tw::DOMove(t, rt::Vector3{cell->Position().x, cell->Position().y, t->position().z}, velocity)
      ->SetSpeedBased()
      ->SetEase(tw::Ease::Linear)
      ->SetId(QKVUtils::ViewTweenId(go, kFall))
      ->OnComplete([this, slot] { FinishFall(slot); });
}

void LineBreaker::FinishFall(int slot) {
  Board* cell = falls_[slot].cell;
  // The callback is moved out and the slot released before it is called, because it may start the
  // next Drop, which takes a slot itself.
  Action done = std::move(falls_[slot].onComplete);
  falls_.Release(slot);
  if (breaker_.get() && cell) SetPosition(cell->Position());
  if (done) done();
}

// ---- Waiting, removal ----

void LineBreaker::WaitingDestroy(float delay) {
  GameManager* gm = GM();
  // The marker of an earlier call goes back first, so a second call does not leave two on the
  // board.
  if (rt::GameObject* old = specialBlockLink_.get()) QVPool::Abandon(old);
  specialBlockLink_.Reset();
  if (gm && owner_)
    if (rt::GameObject* marker = QVPool::GetItem("SpecialBlockLink", gm->transform())) {
      marker->transform()->SetPosition(owner_->Position());
      specialBlockLink_.Reset(marker);
    }
  if (LineBreakerEffect* effect = View()) {
    if (type_ == TYPE::All)
      effect->AnimateRotate2x(delay);
    else
      effect->AnimateShake();
  }
}

void LineBreaker::SinkIntoPortal(const rt::Vector3& from, const rt::Vector3& to) {
  rt::GameObject* go = breaker_.get();
  GameManager* gm = GM();
  if (!go || !gm) {
    Remove();
    return;
  }
  tw::Kill(QKVUtils::ViewTweenId(go, kPush));
  rt::Transform* t = go->transform();
  // The token jumps to the entrance, slightly in front of the given point, and sinks from there;
  // the target below keeps this z.
  t->SetPosition({from.x, from.y, from.z - kSinkDepth});
  velocity = std::min(gm->maxVelocity, velocity + rt::Time::deltaTime() * gm->gravity);
  const rt::Vector3 target{to.x, to.y, t->position().z};
  // The time is worked out here, not left to a speed-based tween, so that the shrinking ends
  // together with the move: a distance of 1 at speed 5 takes 0.2 s for both. A speed of 0 gives 0
  // s and avoids the division.
  const float seconds = velocity > 0.f ? (target - t->position()).magnitude() / velocity : 0.f;
  // Tagged as a fall: a release meanwhile (a level reset) completes it, and its end removes the token.
  tw::NewSequence()
      ->Append(tw::DOMove(t, target, seconds)->SetEase(tw::Ease::Linear))
      ->Join(tw::DOScale(t, rt::Vector3{kSinkScale, kSinkScale, kSinkScale}, seconds)->SetEase(tw::Ease::Linear))
      ->OnComplete([this] { Remove(); })
      ->SetId(QKVUtils::ViewTweenId(go, kFall))
      ->SetTarget(gm);
}

void LineBreaker::ScaleOut() {
  if (LineBreakerEffect* effect = View()) effect->ScaleOut();
}

void LineBreaker::Remove() {
  // Repeating this does no harm: with the view and marker already gone, ReleaseView finds nothing
  // to give back.
  firing_ = false;
  ReleaseView();
  removed_ = true;
}

void LineBreaker::ReleaseView() {
  rt::GameObject* view = breaker_.get();
  // Emptied before the tweens are completed, because their ends call FinishFall or Remove.
  // FinishFall then moves nothing, and a Remove from a sinking token does not release the same
  // view a second time.
  breaker_.Reset();
  if (view) {
    LineBreakerEffect* effect = view->GetComponent<LineBreakerEffect>();
    if (effect) effect->Remove();
    // A fall under way ends now: its completion snaps nothing (the view is gone) but answers its caller.
    tw::Complete(QKVUtils::ViewTweenId(view, kFall), true);
    // A push is killed and not completed, so the view is not carried to the push's end.
    tw::Kill(QKVUtils::ViewTweenId(view, kPush));
    // The view's recycler is its effect: asked once rather than by a component search per question.
    if (effect) {
      // A view that is already back in the pool is left alone, so it is not returned twice.
      if (effect->State == RECYCLE_STATE::OCCUPIED) QVPool::AbandonRecycler(effect);
    } else if (QVPool::IsOccupied(view)) {
      QVPool::Abandon(view);
    }
  }
  if (rt::GameObject* marker = specialBlockLink_.get()) {
    if (QVPool::IsOccupied(marker)) QVPool::Abandon(marker);
  }
  specialBlockLink_.Reset();
}
