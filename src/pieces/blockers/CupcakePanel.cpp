/*
 * Runs the cupcake tin through its stages and settles each finished cupcake. OnHit lowers the
 * durability; at -1 it resets the panel, which leads back into OnPanelDestroy, where the cupcake
 * is counted and sent either to the goal icon or to DestroyEffect. The running count lives in the
 * GameManager, not here, so it is shared by every tin on the board.
 */
#include "pieces/blockers/CupcakePanel.h"

#include "engine/BlockCrash.h"
#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/CellEffects.h"
#include "runtime/draw/Animator.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

namespace {
constexpr int kBlockCrashColor = 4;

// Looks on the front view itself first, then among its children. Null means no view or no
// animator, and OnHit then still counts the hit without showing a stage.
rt::Animator* StageAnimator(BoardPanel* bp) {
  rt::GameObject* view = bp->Item(BoardPanel::TYPE::FRONT);
  if (!view) return nullptr;
  if (auto* a = view->GetComponent<rt::Animator>()) return a;
  return view->GetComponentInChildren<rt::Animator>(true);
}
}  // namespace

CupcakePanel::CupcakePanel() : ConstantPanel(Data::PanelCode::CupcakePanel) {
  hasDefaultPanel = true;
  isFront = true;
  // One skin per stage, the fresh tin last (durability 2).
  skin = {"Cupcake1", "Cupcake2", "Cupcake3"};
}

// Three hits trace as 2 to 1 with "1st", 1 to 0 with "2nd", then 0 to -1, which plays no state and
// goes on to the reset. A panel already below 0 ignores the hit, so one cupcake cannot finish
// twice.
void CupcakePanel::OnHit(BoardPanel* bp, bool) {
  const int d = bp->Durability();
  if (d < 0) return;
  CellEffects::Sound("cupcake_hit");
  if (rt::Animator* stages = StageAnimator(bp)) {
    if (d == 2) stages->Play("1st");
    if (d == 1) stages->Play("2nd");
  }
  bp->SetDurability(d - 1);
  if (bp->Durability() >= 0) return;
  // Finished: the reset runs this kind's destroy handler for it, then shows a fresh tin.
  if (Board* cell = bp->Owner())
    cell->ResetPanel(this, kFresh, {});
  else
    bp->Reset(this, kFresh, {});
}

// The durability test lets only a finished tin count; a panel removed while it still stands at 0
// or more leaves the goal alone.
void CupcakePanel::OnPanelDestroy(BoardPanel* bp) {
  const Data::Level* level = CellEffects::Level();
  GameManager* gm = GM();
  if (!level || !level->isCupcakeGame || !gm || bp->Durability() >= 0) return;
  ++gm->CupcakeMatchCount;
  // With a goal of 10, the tenth cupcake gives 0 and still flies to the icon; the eleventh gives
  // -1 and goes to DestroyEffect.
  const int remain = level->numberOfCupcake - gm->CupcakeMatchCount;
  if (remain < 0) {
    DestroyEffect(bp);
    return;
  }
  QKVRelay::FireOnCollectCupcake(remain);
  Board* cell = bp->Owner();
  gm->AnimateGainCupcake(cell, remain);
  if (cell) cell->IsNeedDropCheck = true;
}

void CupcakePanel::DestroyEffect(BoardPanel* bp) {
  Board* cell = bp->Owner();
  rt::GameObject* cupcake = QVPool::GetItem("Cupcake", transform());
  if (!cupcake || !cell) {
    if (cupcake) QVPool::Abandon(cupcake);
    return;
  }
  rt::Transform* t = cupcake->transform();
  t->SetPosition(cell->Position() + rt::Vector3{0, 0, -10.f});
  QKVUtils::autoScale(cupcake);
  if (auto* a = cupcake->GetComponent<rt::Animator>()) a->Play("3rd");
  // Copied by value because the callback runs 1.4 s later and should not depend on the cell
  // pointer.
  const rt::Vector3 at = cell->Position();
  constexpr float kShrinkSeconds = 0.1f;
  tw::Sequence* run = tw::NewSequence()
                          ->AppendInterval(kOverGoalSeconds)
                          ->AppendCallback([at] {
                            if (auto* crash = QVPool::GetItem<BlockCrash>("BlockCrash")) crash->Play(at, kBlockCrashColor);
                          })
                          ->Append(tw::DOScale(t, rt::Vector3{0, 0, 0}, kShrinkSeconds)->SetEase(tw::Ease::InQuad));
  run->SetTarget(cupcake);
  // Back to the pool once shrunk, through the controller's kept slots (a handle in the sequence's own
  // callback would not fit in place).
  if (GameManager* gm = QKVUtils::GM) {
    gm->InertFlights().LandAfter(cupcake, kOverGoalSeconds + kShrinkSeconds, nullptr, cupcake);
    return;
  }
  // Without a controller the sequence returns the object itself. The handle and the occupied test
  // keep it from abandoning one that is gone or already back in the pool.
  rt::Ref<rt::GameObject> ref(cupcake);
  run->AppendCallback([ref] {
    if (rt::GameObject* go = ref.get(); go && QVPool::IsOccupied(go)) QVPool::Abandon(go);
  });
}
