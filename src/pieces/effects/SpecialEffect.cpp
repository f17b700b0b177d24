/*
 * Switches on frost parts at a fixed depth and gives the object back to the pool on a timer. Each
 * show places the object, activates its parts and ends in RecycleAfter. The lines and the square
 * stay on until HideAll runs, from Release and again from Reset, so two shows within one use add
 * up.
 */
#include "pieces/effects/SpecialEffect.h"

#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "pieces/blockers/LayerPanels.h"
#include "runtime/GameObject.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

namespace {
constexpr float kEffectZ = -50.f;
constexpr float kLinesSeconds = 2.f;
constexpr float kBlockSeconds = 2.5f;
enum { kRecycle = 0, kFrost = 1 };
}  // namespace

long long SpecialEffect::TweenId(int offset) const { return QKVUtils::ViewTweenId(this, offset); }

void SpecialEffect::Place(const rt::Vector3& position) {
  transform()->SetPosition({position.x, position.y, kEffectZ});
}

void SpecialEffect::HideAll() {
  tw::Kill(TweenId(kFrost));
  if (FrostBlock* frost = frostBlock ? frostBlock->GetComponent<FrostBlock>() : nullptr) tw::Kill(frost);
  for (rt::GameObject* part : {frostBlock, frostLine, frostSquare})
    if (part) part->SetActive(false);
  for (rt::GameObject* line : frostLines)
    if (line) line->SetActive(false);
}

void SpecialEffect::RecycleAfter(float seconds) {
  // Stopping the running timer first lets the latest show decide: line shows at 0 s and at 1 s
  // return the object at 3 s, not at 2 s.
  tw::Kill(TweenId(kRecycle));
  tw::NewSequence()->AppendInterval(seconds)->AppendCallback([this] { Recycle(); })->SetId(TweenId(kRecycle))->SetTarget(this);
}

void SpecialEffect::ShowEffectBlock(const rt::Vector3& position, float startDelay, float destroyDelay) {
  Place(position);
  if (frostBlock) {
    frostBlock->SetActive(true);
    // The frost panel's own effect: fade in, stay, then hide and burst its shards.
    if (auto* frost = frostBlock->GetComponent<FrostBlock>()) frost->ShowEffect(startDelay, destroyDelay);
  }
  // Only startDelay lengthens the time: a startDelay of 0.5 gives 3 s in all, whatever
  // destroyDelay is.
  RecycleAfter(startDelay + kBlockSeconds);
}

void SpecialEffect::ShowLines(const rt::Vector3& position, unsigned mask) {
  Place(position);
  if (frostLine) frostLine->SetActive(true);
  for (size_t i = 0; i < frostLines.size(); ++i)
    if ((mask & (1u << i)) && frostLines[i]) frostLines[i]->SetActive(true);
  RecycleAfter(kLinesSeconds);
}

void SpecialEffect::ShowEffectHorizontal(const rt::Vector3& position) { ShowLines(position, 0x3); }
void SpecialEffect::ShowEffectVertical(const rt::Vector3& position) { ShowLines(position, 0xc); }
void SpecialEffect::ShowEffectCrossed(const rt::Vector3& position) { ShowLines(position, 0xf); }

void SpecialEffect::ShowEffectSquare(const rt::Vector3& position) {
  Place(position);
  if (frostSquare) frostSquare->SetActive(true);
  RecycleAfter(kLinesSeconds);
}

void SpecialEffect::Recycle() { QVPool::Abandon(gameObject()); }

void SpecialEffect::Release() {
  QVRecycler::Release();
  HideAll();
}

void SpecialEffect::Reset() {
  QVRecycler::Reset();
  // HideAll leaves the return timer alone, so it is stopped here; one still running from an
  // earlier use would recycle the object in the middle of its new one.
  tw::Kill(TweenId(kRecycle));
  HideAll();
}
