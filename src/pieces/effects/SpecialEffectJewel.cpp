#include "pieces/effects/SpecialEffectJewel.h"

#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "runtime/GameObject.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

namespace {
constexpr unsigned kHorizontal = 0x03, kVertical = 0x0c, kDiagonalLeft = 0x30, kDiagonalRight = 0xc0;
constexpr float kEffectZ = -50.f;
}  // namespace

long long SpecialEffectJewel::BeamTweenId(const rt::GameObject* beam) { return QKVUtils::ViewTweenId(beam, 0); }
long long SpecialEffectJewel::RecycleTweenId() const { return QKVUtils::ViewTweenId(this, 0); }

void SpecialEffectJewel::Place(const rt::Vector3& position) {
  transform()->SetPosition({position.x, position.y, kEffectZ});
}

void SpecialEffectJewel::AnimateLine(int index) {
  rt::GameObject* beam = lines[static_cast<size_t>(index)];
  if (!beam) return;
  tw::Complete(BeamTweenId(beam), true);
  beam->transform()->SetLocalPosition(rt::Vector3::zero());
  beam->SetActive(true);
  tw::NewSequence()
      ->Append(tw::DOLocalMove(beam->transform(), {0.f, kBeamReach, 0.f}, kBeamSeconds)->SetEase(tw::Ease::InQuad))
      ->SetId(BeamTweenId(beam))
      ->SetTarget(beam);
}

void SpecialEffectJewel::ShowBeams(const rt::Vector3& position, unsigned mask) {
  Place(position);
  if (lineRoot) lineRoot->SetActive(true);
  for (int i = 0; i < kBeams; ++i)
    if (mask & (1u << i)) AnimateLine(i);
  if (circle) circle->Play();
  RecycleAfter(kLineSeconds);
}

void SpecialEffectJewel::ShowEffectHorizontal(const rt::Vector3& p, int) { ShowBeams(p, kHorizontal); }
void SpecialEffectJewel::ShowEffectVertical(const rt::Vector3& p, int) { ShowBeams(p, kVertical); }
void SpecialEffectJewel::ShowEffectDiagonalLeft(const rt::Vector3& p, int) { ShowBeams(p, kDiagonalLeft); }
void SpecialEffectJewel::ShowEffectDiagonalRight(const rt::Vector3& p, int) { ShowBeams(p, kDiagonalRight); }
void SpecialEffectJewel::ShowEffectCross(const rt::Vector3& p, int) { ShowBeams(p, kHorizontal | kVertical); }
void SpecialEffectJewel::ShowEffectX(const rt::Vector3& p, int) { ShowBeams(p, kDiagonalLeft | kDiagonalRight); }
void SpecialEffectJewel::ShowEffectAll(const rt::Vector3& p, int) { ShowBeams(p, 0xff); }

void SpecialEffectJewel::ShowEffectCrossed(const rt::Vector3& position) {
  Place(position);
  if (lineRoot) lineRoot->SetActive(true);
  for (rt::GameObject* beam : lines)
    if (beam) beam->SetActive(true);
  RecycleAfter(kLineSeconds);
}

void SpecialEffectJewel::ShowEffectSquare(const rt::Vector3& position) {
  Place(position);
  RecycleAfter(kSquareSeconds);
}

void SpecialEffectJewel::ShowEffectBlock(const rt::Vector3& position, float startDelay, float) {
  Place(position);
  RecycleAfter(startDelay + kBlockSeconds);
}

void SpecialEffectJewel::RecycleAfter(float seconds) {
  // A second show before the first one's time is up keeps the effect for the later show's time.
  tw::Kill(RecycleTweenId());
  tw::NewSequence()->AppendInterval(seconds)->AppendCallback([this] { Recycle(); })->SetId(RecycleTweenId())->SetTarget(this);
}

void SpecialEffectJewel::Recycle() { QVPool::Abandon(gameObject()); }

void SpecialEffectJewel::Reset() {
  // The beams are hidden while the effect is still inactive, so that waking it does not wake the beams
  // of its last show only to put them to sleep again.
  if (lineRoot) lineRoot->SetActive(false);
  for (rt::GameObject* beam : lines) {
    if (!beam) continue;
    tw::Kill(BeamTweenId(beam));
    beam->transform()->SetLocalPosition(rt::Vector3::zero());
    beam->SetActive(false);
  }
  QVRecycler::Reset();
  // An effect given back early (a level reset) must not be recycled again by its old timer once reused.
  tw::Kill(RecycleTweenId());
}
