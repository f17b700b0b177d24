/*
 * Runs the ghost's power as a coroutine and its farewell picture as a tween sequence. PerformPower
 * starts PerformGhostPower, which waits, filters the board through Candidates, draws some cells
 * through PickTargets, sends a bolt to each and turns its piece into a bomb. The bombs are kept as
 * notes while the board drops and matches, and those still current are then destroyed. GhostEffect
 * hands itself back to the pool when Play's sequence ends, so Reset has to make it ready for its
 * next use.
 */
#include "pieces/specials/GhostPiece.h"

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "framework/pool/QVPool.h"
#include "engine/RandomOrder.h"
#include "pieces/specials/BombPiece.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/specials/Lightning.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tween/Tweens.h"

using Data::PanelCode;
using Data::PieceCode;
namespace tw = rt::tw;

GhostPiece::GhostPiece() {
  // Scene values of the one instance.
  destroyScore = 80;
  isFallable = true;
  isDestroyable = true;
  UseOneSkin("GhostPiece");
}

int GhostPiece::GetColorIndex() { return 0; }

float GhostPiece::ShowDestroyEffect(GamePiece* gp) {
  if (auto* effect = QVPool::GetItem<GhostEffect>("GhostEffect")) {
    if (gp) effect->transform()->SetPosition(gp->Position());
    effect->Play();
  }
  return 0.f;
}

void GhostPiece::PerformPower(GamePiece* gp) { StartCoroutine(PerformGhostPower(gp)); }

bool GhostPiece::IsCombinable(GamePiece*, GamePiece* other) { return other && other->PD() && other->IsMatchable(); }

float GhostPiece::PerformCombinationPower(Board*, Board*, GamePiece* gp, GamePiece* other) {
  // The partner's cell is looked up before the ghost is hit, so nothing the hit does can change
  // which cell is emptied.
  Board* partner = other ? other->Owner() : nullptr;
  if (Board* ghost = gp ? gp->Owner() : nullptr) ghost->Hit();
  if (partner) partner->RemovePiece();
  return 2.f;
}

std::vector<Board*> GhostPiece::Candidates(const Board* ghostCell) const {
  std::vector<Board*> out;
  const GameManager* gm = GM();
  if (!gm) return out;
  for (Board* cell : gm->Boards()) {
    BoardPanel* panel = cell->Panel();
    if (cell == ghostCell || !panel || !panel->PND) continue;
    const bool panelTakes = panel->PND->Is(PanelCode::BasicPanel) || panel->IsDestroyable() || panel->IsFillable();
    const bool pieceTakes = !cell->IsFilled() || (cell->Piece()->IsDestroyable() && !cell->PD()->Is(PieceCode::GhostPiece));
    if (panelTakes && pieceTakes) out.push_back(cell);
  }
  return out;
}

std::vector<Board*> GhostPiece::PickTargets(const std::vector<Board*>& candidates) {
  std::vector<Board*> targets;
  if (candidates.empty()) return targets;
  // In the game's seeded order, so a level's seed decides which cells the bolts strike.
  RandomOrder::Visit(static_cast<int>(candidates.size()), [&](int i) {
    targets.push_back(candidates[static_cast<size_t>(i)]);
    // The answer tells the visit whether to go on: of ten candidates it stops after the fourth, of
    // two it takes both.
    return static_cast<int>(targets.size()) < CONVERT_COUNT;
  });
  return targets;
}

rt::Routine GhostPiece::PerformGhostPower(GamePiece* gp) {
  // The cell is kept before the wait, since the piece may have left it half a second later.
  Board* ghostCell = gp ? gp->Owner() : nullptr;
  co_yield rt::WaitForSeconds{kStartSeconds};
  GameManager* gm = GM();
  if (!gm || !ghostCell) co_return;
  auto* bomb = gm->GetPieceType<BombPiece>();
  auto* basic = gm->GetPanelType<BasicPanel>();
  std::vector<NotedPiece> bombs;
  for (Board* target : PickTargets(Candidates(ghostCell))) {
    if (auto* bolt = QVPool::GetItem<Lightning>("Lightning")) bolt->EmitLightning(ghostCell->Position(), target->Position(), kBoltSeconds);
    if (target->Panel() && target->Panel()->IsDestroyable() && basic) target->ResetPanel(basic, 0, {});
    if (!bomb) continue;
    target->ResetPiece(bomb, gm->GetRandomColorIndex(-1), -1);
    // Noted after the reset, so the note holds the new bomb and not the piece it replaced.
    bombs.push_back(NotedPiece::Of(target->Piece()));
  }
  // A bolt lasts 1 s and this wait 1.5 s, so the bolts are over before the board is polled, once a
  // frame.
  co_yield rt::WaitForSeconds{kSettleSeconds};
  while (!GM() || !GM()->IsFinishDropAndMatch()) co_yield nullptr;
  // Each note is asked just before its own destruction, because an earlier bomb of the loop may
  // have changed the board.
  for (const NotedPiece& note : bombs)
    if (note.Current()) note.piece->Destroy(false, true, 0, false, false, {});
}

// ---- The ghost picture ----

void GhostEffect::Awake() {
  if (!animator && sprite) animator = sprite->gameObject()->GetComponent<rt::Animator>();
}

void GhostEffect::Play() {
  rt::Transform* t = transform();
  if (animator) {
    animator->SetEnabled(true);
    if (animator->runtimeAnimatorController) animator->Play(animator->runtimeAnimatorController->defaultState());
  }
  // Growing for 0.5 s, holding for 1.5 s and shrinking for 0.2 s make up kSeconds; each Join runs
  // the colour beside the scaling appended before it.
  tw::Sequence* seq = tw::NewSequence();
  seq->Append(tw::DOScale(t, 2.f, 0.5f)->SetEase(tw::Ease::InOutCubic));
  if (sprite) seq->Join(tw::DOColor(sprite, rt::Color::white(), 0.5f));
  seq->AppendInterval(1.5f);
  seq->Append(tw::DOScale(t, 0.f, 0.2f)->SetEase(tw::Ease::InOutQuart));
  if (sprite) seq->Join(tw::DOColor(sprite, rt::Color{1, 1, 1, 0}, 0.2f));
  // Once the picture has gone it goes back to the pool (it used to stay taken, invisible, for good).
  seq->AppendCallback([this] {
    if (animator && animator->runtimeAnimatorController) {
      animator->Play(animator->runtimeAnimatorController->defaultState(), -1, 0.f);
      animator->SetEnabled(false);
    }
    QVPool::Abandon(gameObject());
  });
  seq->SetTarget(this);
}

void GhostEffect::Reset() {
  QVRecycler::Reset();
  if (sprite) sprite->color = rt::Color{1, 1, 1, 0};
  // The last Play shrank the picture to 0; the next one grows it from 1 to 2.
  transform()->SetLocalScale({1, 1, 1});
}
