/*
 * Drives small sprite effects over the board with tweens tagged by an id taken from their own
 * component. Through that id a reset, disable or release can kill a tween before the view is used
 * again. The shine and the guide line loop without end and depend on this, while the word ends by
 * itself and goes back to the pool when its sequence completes.
 */
#include "pieces/effects/BoardEffects.h"

#include <string>

#include "engine/PuzzleLog.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "pieces/effects/EffectTemplates.h"
#include "runtime/GameObject.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

// ---- WordEffect ----

const std::array<std::string_view, 7> WordEffect::WORDS = {"good", "great", "fantastic", "perfect",
                                                           "awesome", "crazy", "shuffling"};

// One id covers the whole show, because the rise and both fades sit in one sequence.
long long WordEffect::TweenId() const { return QKVUtils::ViewTweenId(this, 0); }

void WordEffect::Reset() {
  QVRecycler::Reset();
  tw::Kill(TweenId());
  transform()->SetLocalPosition(rt::Vector3::zero());
  if (image) image->color = rt::Color{1, 1, 1, 0};
}

void WordEffect::ShowWord(WORD_TYPE wordType) {
  const int w = static_cast<int>(wordType);
  if (w < 0 || w >= static_cast<int>(WORDS.size())) {
    PuzzleLog::ErrorOnce("WordEffect.ShowWord : no word " + std::to_string(w) + "; nothing is shown.");
    Recycle();
    return;
  }
  rt::Transform* t = transform();
  t->SetLocalPosition(rt::Vector3::zero());
  delay = 0.8f;
  wordMoveTime = 1.1f;
  if (image) {
    image->color = rt::Color{1, 1, 1, 0};
    image->SetSprite(PuzzlePrefabs::kEffectAtlas, WORDS[static_cast<size_t>(w)]);
  }
  if (wordType == WORD_TYPE::SHUFFLE) QVSoundHelper::Play("move5_alert", false, 1.f);
  tw::Sequence* seq = tw::NewSequence()->Append(tw::DOLocalMoveY(t, kRise, wordMoveTime)->SetEase(tw::Ease::OutQuad));
  if (image) {
    seq->Insert(0.f, tw::DOColor(image, rt::Color::white(), kFadeSeconds));
    // The fade out runs from 0.8 s to 1.1 s, so it ends together with the rise.
    seq->Insert(delay, tw::DOColor(image, rt::Color{1, 1, 1, 0}, kFadeSeconds));
  }
  seq->SetId(TweenId())->SetTarget(this)->OnComplete([this] { Recycle(); });
}

void WordEffect::Recycle() { QVPool::Abandon(gameObject()); }

// ---- Shining ----

void Shining::OnEnable() {
  rt::Transform* t = transform();
  // Enabling again must not stack a second endless turn on the first.
  tw::Kill(QKVUtils::ViewTweenId(this, 0));
  // A full turn at even speed ends at the angle it began with, so the restart of the loop does not
  // show.
  tw::DOLocalRotate(t, {0.f, 0.f, 360.f}, duration, tw::RotateMode::FastBeyond360)
      ->SetEase(tw::Ease::Linear)
      ->SetLoops(-1, tw::LoopType::Restart)
      ->SetId(QKVUtils::ViewTweenId(this, 0));
}

void Shining::OnDisable() { tw::Kill(QKVUtils::ViewTweenId(this, 0)); }

// ---- MagicStickParticle ----

void MagicStickParticle::OnEnable() {
  if (mainPs) mainPs->sortingOrder = 11;
  for (rt::ParticleSystem* p : ps)
    if (p) p->sortingOrder = 10;
}

// ---- GuideLine ----

void GuideLine::Reset() {
  QVRecycler::Reset();
  if (!line) return;
  tw::Kill(QKVUtils::ViewTweenId(this, 0));
  // The fade starts from the current alpha, so full white here makes the pulse swing between 1 and
  // 0.35; a line left dim by an earlier pulse would swing less.
  line->color = rt::Color::white();
  tw::DOFade(line, 0.35f, kPulseSeconds)
      ->SetEase(tw::Ease::InOutSine)
      ->SetLoops(-1, tw::LoopType::Yoyo)
      ->SetId(QKVUtils::ViewTweenId(this, 0));
}

void GuideLine::Release() {
  // The pulse has no end of its own and would go on fading the line after the release.
  tw::Kill(QKVUtils::ViewTweenId(this, 0));
  QVRecycler::Release();
}
