/*
 * Gives a coloured piece a second colour and swaps the two on request. Creation draws the next
 * colour and stores it in the view, while the current one stays in the piece record. Change
 * exchanges them at the midpoint of its animation, when the view has shrunk to nothing, so record
 * and sprite switch together.
 */
#include "pieces/creatures/ChameleonPiece.h"

#include <string>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/PuzzleLog.h"
#include "pieces/NormalPiece.h"
#include "pieces/specials/SpecialPiece.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

namespace {
Chameleon* ViewOf(const GamePiece* gp) {
  rt::GameObject* go = gp ? gp->GO() : nullptr;
  return go ? go->GetComponent<Chameleon>() : nullptr;
}
}  // namespace

ChameleonPiece::ChameleonPiece() {
  destroyScore = 60;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  isSplashHitable = false;
  skin = {"Chameleon_Red", "Chameleon_Yellow", "Chameleon_Green", "Chameleon_Blue", "Chameleon_Orange"};
  missionSkin = "Chameleon_Green";
}

void ChameleonPiece::OnPieceCreate(GamePiece* gp) {
  Chameleon* view = ViewOf(gp);
  GameManager* gm = GM();
  if (!view || !gm) return;
  const int next = gm->GetRandomColorIndex(gp->ColorIndex);
  if (next == gp->ColorIndex)
    PuzzleLog::ErrorOnce("ChameleonPiece : the level has one colour in play; a chameleon's next colour is its own.");
  view->SetNextIndex(next);
}

int ChameleonPiece::OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) {
  NormalPiece::CollectForColourGoal(GM(), gp, colorIndex);
  // A linked chameleon adds nothing itself and any other destruction adds 60; the shade's score
  // comes on top in both cases.
  const int score = isByMatch ? 0 : destroyScore;
  return score + SpecialPiece::LowerShaded(gp ? gp->Owner() : nullptr);
}

float ChameleonPiece::ShowDestroyEffect(GamePiece* gp) {
  SpecialPiece::PlayCrash(gp);
  return effectTime;
}

void ChameleonPiece::Change(GamePiece* gp, std::function<void(Board*)> onComplete) {
  Chameleon* view = ViewOf(gp);
  if (!view) {
    // With no view there is nothing to animate, but the callback still runs, at once, so a waiting
    // caller can go on.
    if (onComplete) onComplete(gp ? gp->Owner() : nullptr);
    return;
  }
  rt::Transform* t = view->transform();
  // Read before the shrink, as this is the size the view grows back to; the whole swap takes 0.3 +
  // 0.3 = 0.6 seconds.
  const rt::Vector3 scale = t->localScale();
  rt::Ref<rt::GameObject> shown(view->gameObject());
  tw::NewSequence()
      ->Append(tw::DOScale(t, rt::Vector3{0, 0, 0}, kSwapHalfSeconds)->SetEase(tw::Ease::InBack))
      ->AppendCallback([gp, shown] {
        // The record still shows this view: it turns to the next colour and keeps the old as next.
        Chameleon* v = shown.get() ? shown.get()->GetComponent<Chameleon>() : nullptr;
        // The view may have gone or been replaced on the piece during the shrink; then neither
        // colour is touched.
        if (!v || gp->GO() != shown.get()) return;
        // A piece of colour 0 with next colour 3 becomes 3 with next 0, so a second Change brings
        // the first colour back.
        const int current = gp->ColorIndex;
        const int next = v->NextIndex();
        v->ChangeColor(next);
        v->SetNextIndex(current);
        gp->ColorIndex = next;
      })
      ->Append(tw::DOScale(t, scale, kSwapHalfSeconds)->SetEase(tw::Ease::OutBack))
      ->SetTarget(t)
      ->OnComplete([gp, done = std::move(onComplete)] {
        if (done) done(gp->Owner());
      });
}

// ---- The view ----

void Chameleon::ChangeColor(int index) {
  if (!spriteRenderer || index < 0 || index >= static_cast<int>(sprites.size())) return;
  spriteRenderer->SetSprite(atlas, sprites[static_cast<size_t>(index)]);
}

void Chameleon::Reset() {
  SpawnedBlock::Reset();
  // A Change may have left another colour's sprite on the view, so reuse starts from the
  // template's own colour.
  ChangeColor(defaultIndex);
}

void Chameleon::OnEnable() {
  SpawnedBlock::OnEnable();
  if (!spriteRenderer) spriteRenderer = gameObject()->GetComponent<rt::SpriteRenderer>();
}
