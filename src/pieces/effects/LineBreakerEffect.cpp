/*
 * Animates the view of a line-breaking token: it lights the glows that belong to the token's type,
 * bobs or pulses them, and can spin, shake or shrink the whole view. Init and FadeIn store the
 * type and call ActiveGlow, which runs Remove before it lights the new glows; the motion is added
 * after that. Started tweens are noted as bits in ownTweens_ and glowTweens_, and Remove uses
 * those bits to find what to stop. The flag removed_ lets a repeated Remove return at once, and
 * MoveGlow and FadeInOutGlow lower it again.
 */
#include "pieces/effects/LineBreakerEffect.h"

#include "engine/QKVUtils.h"
#include "runtime/GameObject.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;
using TYPE = LineBreaker::TYPE;

namespace {

// Each value is both an offset for the tween id and a bit number in ownTweens_, so kScale is bit
// 0x4. The spin, the shake and the repeated turn share kOwn because all of them set the view's
// angle.
enum ViewTween { kOwn = 0, kTurn = 1, kScale = 2 };
enum GlowTween { kBob = 0, kPulse = 1 };

rt::SpriteRenderer* SpriteOf(rt::GameObject* go) {
  if (!go) return nullptr;
  if (auto* s = go->GetComponent<rt::SpriteRenderer>()) return s;
  return go->GetComponentInChildren<rt::SpriteRenderer>(true);
}

void SetAngle(rt::Transform* t, float degrees) { t->SetLocalRotation(rt::Quaternion::Euler(0.f, 0.f, degrees)); }

}  // namespace

// Bit i lights glow i. Horizontal is 0x00c, bits 2 and 3, the glows turned to 90 and 270 degrees.
// Cross joins the two straight pairs (0x003 | 0x00c = 0x00f), X the two diagonal ones, and All has
// bit 8 alone. None lights nothing.
unsigned LineBreakerEffect::GlowMask(TYPE type) {
  switch (type) {
    case TYPE::Horizontal: return 0x00c;
    case TYPE::Vertical: return 0x003;
    case TYPE::DiagonalLeft: return 0x030;
    case TYPE::DiagonalRight: return 0x0c0;
    case TYPE::Cross: return 0x00f;
    case TYPE::X: return 0x0f0;
    case TYPE::All: return 0x100;
    case TYPE::None: break;
  }
  return 0;
}

// How far a glow moves out along its own ray, the diagonals farther than the straight ones. The 0
// for All has no effect, since MoveGlow spins the view and returns before it asks.
float LineBreakerEffect::BobOffset(TYPE type) {
  switch (type) {
    case TYPE::Horizontal:
    case TYPE::Vertical:
    case TYPE::Cross: return 0.3f;
    case TYPE::DiagonalLeft:
    case TYPE::DiagonalRight:
    case TYPE::X: return 0.4f;
    default: return 0.f;
  }
}

void LineBreakerEffect::StopOwnTweens() {
  SetAngle(transform(), 0.f);
  if (!ownTweens_) return;  // nothing to complete turns the view again
  for (int offset : {kOwn, kTurn, kScale}) {
    if (!(ownTweens_ & (1u << offset))) continue;
    // Endless loops have no end to complete to; killing them is what stops them.
    tw::Complete(QKVUtils::ViewTweenId(this, offset), false);
    tw::Kill(QKVUtils::ViewTweenId(this, offset));
  }
  ownTweens_ = 0;
  // Completing a tween can turn the view once more, so the angle is cleared a second time.
  SetAngle(transform(), 0.f);
}

void LineBreakerEffect::Remove() {
  if (removed_) return;
  StopOwnTweens();
  for (int i = 0; i < kGlows; ++i) {
    rt::GameObject* g = glow[static_cast<size_t>(i)];
    if (!g) continue;
    g->SetActive(false);
    g->transform()->SetLocalPosition(rt::Vector3::zero());
    // Glow i has bit i for its bob and bit kPulseBit + i for its pulse, so kPulseBit must not be
    // smaller than kGlows or the two ranges would overlap.
    const unsigned bits = (1u << i) | (1u << (kPulseBit + i));
    if (!(glowTweens_ & bits)) continue;  // no tween of this glow to complete and move it again
    for (int offset : {kBob, kPulse}) {
      if (!(glowTweens_ & (1u << (offset == kBob ? i : kPulseBit + i)))) continue;
      tw::Complete(QKVUtils::ViewTweenId(g, offset), false);
      tw::Kill(QKVUtils::ViewTweenId(g, offset));
    }
    // Completing the bob writes the glow's height again, so it is sent home once more after the
    // tweens are gone.
    g->transform()->SetLocalPosition(rt::Vector3::zero());
  }
  glowTweens_ = 0;
  removed_ = true;
}

void LineBreakerEffect::ActiveGlow() {
  // Remove returns at once while the flag is up, so it is lowered to make the clean-up run here.
  removed_ = false;
  Remove();
  const unsigned mask = GlowMask(type);
  for (int i = 0; i < kGlows; ++i) {
    rt::GameObject* g = glow[static_cast<size_t>(i)];
    if (!g) continue;
    g->SetActive((mask & (1u << i)) != 0);
    // A pulse may have left the glow dim or transparent; white makes it opaque again.
    if (rt::SpriteRenderer* s = SpriteOf(g)) s->color = rt::Color::white();
  }
}

void LineBreakerEffect::Init(TYPE t, bool isCreateEffect) {
  removed_ = false;
  type = t;
  ActiveGlow();
  rt::Transform* tr = transform();
  if (!isCreateEffect) {
    tr->SetLocalScale({1, 1, 1});
    MoveGlow(false);
    return;
  }
  // A newly created token first eases from kPopScale to full size, and its glows begin to move
  // only when that has finished.
  tr->SetLocalScale({kPopScale, kPopScale, kPopScale});
  ownTweens_ |= 1u << kScale;
  tw::DOScale(tr, rt::Vector3{1, 1, 1}, kPopSeconds)
      ->SetEase(tw::Ease::OutSine)
      ->SetId(QKVUtils::ViewTweenId(this, kScale))
      ->OnComplete([this] { MoveGlow(false); });
}

void LineBreakerEffect::FadeIn(TYPE t) {
  removed_ = false;
  type = t;
  ActiveGlow();
  transform()->SetLocalScale({1, 1, 1});
  FadeInOutGlow();
  // Each half of the bob now lasts kGuideSeconds, the same as each half of the pulse, so a bobbing
  // glow is brightest at the far end of its way and fades as it comes back.
  MoveGlow(true);
}

void LineBreakerEffect::MoveGlow(bool isGuide) {
  removed_ = false;
  if (type == TYPE::All) {
    rt::Transform* tr = transform();
    SetAngle(tr, 0.f);
    ownTweens_ |= 1u << kOwn;
    tw::NewSequence()
        ->Append(tw::DOLocalRotate(tr, {0.f, 0.f, -360.f}, kSpinSeconds, tw::RotateMode::FastBeyond360)->SetEase(tw::Ease::Linear))
        ->SetLoops(-1)
        ->SetId(QKVUtils::ViewTweenId(this, kOwn))
        ->SetTarget(this)
        ->OnComplete([tr] { SetAngle(tr, 0.f); });
    return;
  }
  const float offset = BobOffset(type);
  const float d = isGuide ? kGuideSeconds : MOVESEC;
  for (int i = 0; i < kGlows; ++i) {
    rt::GameObject* g = glow[static_cast<size_t>(i)];
    // Only glows lit by ActiveGlow move, so the type's glows must be chosen before this runs.
    if (!g || !g->activeSelf()) continue;
    glowTweens_ |= 1u << i;
    rt::Transform* gt = g->transform();
    // The bob rests wherever the glow stands now, which is why it must start from home: from 0.2 a
    // straight glow would climb to 0.5 and settle at 0.2 again.
    const rt::Vector3 p = gt->localPosition();
    tw::NewSequence()
        ->Append(tw::DOLocalMoveY(gt, p.y + offset, d)->SetEase(tw::Ease::OutSine))
        ->Append(tw::DOLocalMoveY(gt, p.y, d)->SetEase(tw::Ease::Linear))
        ->SetLoops(-1)
        ->SetId(QKVUtils::ViewTweenId(g, kBob))
        ->SetTarget(g)
        ->OnComplete([gt, restY = p.y] {
          rt::Vector3 at = gt->localPosition();
          at.y = restY;
          gt->SetLocalPosition(at);
        });
  }
}

void LineBreakerEffect::FadeInOutGlow() {
  removed_ = false;
  for (int i = 0; i < kGlows; ++i) {
    rt::GameObject* g = glow[static_cast<size_t>(i)];
    if (!g || !g->activeSelf()) continue;
    rt::SpriteRenderer* s = SpriteOf(g);
    if (!s) continue;
    glowTweens_ |= 1u << (kPulseBit + i);
    // The pulse begins transparent, so the glow fades in first.
    s->color = rt::Color{1, 1, 1, 0};
    tw::NewSequence()
        ->Append(tw::DOFade(s, 1.f, kGuideSeconds)->SetEase(tw::Ease::Linear))
        ->Append(tw::DOFade(s, 0.f, kGuideSeconds)->SetEase(tw::Ease::Linear))
        ->SetLoops(-1)
        ->SetId(QKVUtils::ViewTweenId(g, kPulse))
        ->SetTarget(g)
        ->OnComplete([s] { s->color = rt::Color::white(); });
  }
}

void LineBreakerEffect::AnimateShake() {
  removed_ = false;
  rt::Transform* tr = transform();
  tw::Kill(QKVUtils::ViewTweenId(this, kOwn));
  // From an upright view the shake starts at +kShakeDegrees, swings to the negative angle and
  // comes back, so each loop begins where the last one ended.
  SetAngle(tr, tr->localEulerAngles().z + kShakeDegrees);
  ownTweens_ |= 1u << kOwn;
  tw::NewSequence()
      ->Append(tw::DOLocalRotate(tr, {0.f, 0.f, -kShakeDegrees}, kShakeSeconds))
      ->Append(tw::DOLocalRotate(tr, {0.f, 0.f, kShakeDegrees}, kShakeSeconds))
      ->SetLoops(-1)
      ->SetId(QKVUtils::ViewTweenId(this, kOwn))
      ->SetTarget(this)
      ->OnComplete([tr] { SetAngle(tr, 0.f); });
}

void LineBreakerEffect::AnimateRotate2x(float delay) {
  removed_ = false;
  rt::Transform* tr = transform();
  // The loop killed here may have stopped partway through a turn, so the angle is cleared before
  // the new one starts.
  tw::Kill(QKVUtils::ViewTweenId(this, kOwn));
  SetAngle(tr, 0.f);
  // Each loop waits `delay` and then turns once. The turn is part of the tagged loop, so the loop never
  // has zero length and Remove stops a turn under way with it.
  ownTweens_ |= 1u << kOwn;
  tw::NewSequence()
      ->AppendInterval(delay)
      ->Append(tw::DOLocalRotate(tr, {0.f, 0.f, -360.f}, kTurnSeconds, tw::RotateMode::FastBeyond360)->SetEase(tw::Ease::Linear))
      ->SetLoops(-1)
      ->SetId(QKVUtils::ViewTweenId(this, kOwn))
      ->SetTarget(this)
      ->OnComplete([tr] { SetAngle(tr, 0.f); });
}

void LineBreakerEffect::ScaleOut() {
  removed_ = false;
  // A pop still under way is killed, not completed, so that two scale tweens do not pull at the
  // view together.
  tw::Kill(QKVUtils::ViewTweenId(this, kScale));
  ownTweens_ |= 1u << kScale;
  tw::DOScale(transform(), rt::Vector3::zero(), kScaleOutSeconds)->SetEase(tw::Ease::OutSine)->SetId(QKVUtils::ViewTweenId(this, kScale));
}

void LineBreakerEffect::Release() {
  Remove();
  QVRecycler::Release();
}

void LineBreakerEffect::Reset() {
  QVRecycler::Reset();
  Remove();
  // ScaleOut leaves the view at size zero, so the full size is put back for the next use.
  transform()->SetLocalScale({1, 1, 1});
  type = TYPE::None;
}
