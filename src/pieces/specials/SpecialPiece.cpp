/*
 * Holds what the special kinds share: beams, scoring, timed hit walks, the change of a matched
 * cell into a special, and notes that recognise a piece later. A kind's Match hands its cells and
 * MatchSteps to BecomeSpecial, and its power passes cell lists to HitWalk. Hits are scheduled with
 * a delay, so walks return before the cells are struck. Routines belong to the current board and
 * are stopped when a new game is ready.
 */
#include "pieces/specials/SpecialPiece.h"

#include <iterator>
#include <string>

#include "engine/BlockCrash.h"
#include "engine/Board.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/effects/SpecialEffectJewel.h"

using Data::PieceCode;

// ---- Beams ----

PowerBeam PowerBeam::Take() {
  PowerBeam beam;
  beam.effect_ = QVPool::GetItem<SpecialEffectJewel>("SpecialEffectJewel");
  return beam;
}

void PowerBeam::Show(Shape shape, const rt::Vector3& position, int colorIndex) {
  // Without a pooled effect the beam is skipped, and the power that asked for it goes on.
  if (!effect_) return;
  switch (shape) {
    case Shape::Horizontal: effect_->ShowEffectHorizontal(position, colorIndex); break;
    case Shape::Vertical: effect_->ShowEffectVertical(position, colorIndex); break;
    case Shape::X: effect_->ShowEffectX(position, colorIndex); break;
    case Shape::Square: effect_->ShowEffectSquare(position); break;
  }
}

// ---- Slots ----

void SpecialPiece::OnPieceCreate(GamePiece*) {}

int SpecialPiece::OnPieceDestroy(GamePiece* gp, bool, int) {
  return destroyScore + LowerShaded(gp ? gp->Owner() : nullptr);
}

// ---- Tools ----

bool SpecialPiece::IsKind(const GamePiece* gp, PieceCode code) { return gp && gp->PD() && gp->PD()->Is(code); }

bool SpecialPiece::IsLineSpecial(const GamePiece* gp) {
  return IsKind(gp, PieceCode::HorizontalPiece) || IsKind(gp, PieceCode::VerticalPiece);
}

int SpecialPiece::DestroyScoreOf(const GamePiece* gp) { return gp && gp->PD() ? gp->PD()->destroyScore : 0; }

int SpecialPiece::LowerShaded(Board* bd) {
  // Durability 0 still counts and drops to -1, after which nothing is scored: a cell at 1 pays
  // shadedScore twice.
  if (!bd || bd->ShadedDurability() < 0) return 0;
  bd->SetShadedDurability(bd->ShadedDurability() - 1);
  const GameManager* gm = bd->GM();
  return gm ? gm->shadedScore : 0;
}

void SpecialPiece::PlayCrash(GamePiece* gp) {
  if (!gp) return;
  if (auto* crash = QVPool::GetItem<BlockCrash>("BlockCrash")) crash->Play(gp->Position(), gp->ColorIndex);
}

void SpecialPiece::AnimationNormalToSpecial(Board* bd, bool defaultSortingLayer) {
  rt::GameObject* view = bd && bd->Piece() ? bd->Piece()->GO() : nullptr;
  if (!view) return;
  if (auto* player = QVPool::GetItem<ParticlePlayer>("ConvertToSpecial", view->transform())) {
    player->transform()->SetLocalPosition(rt::Vector3::zero());
    player->Play(defaultSortingLayer);
  }
}

void SpecialPiece::CollectSpecialJewel(SJ_COMBINE_TYPE type) {
  if (GameManager* gm = QKVUtils::GM) gm->CollectSpecialJewel(type);
}

// Delays follow the index in the list, so null or ignored cells leave a gap in time: with start
// 0.1, step 0.05 and ignoreCount 2 the first hit comes after 0.2 s.
void SpecialPiece::HitWalk(const std::vector<Board*>& cells, float start, float step, bool isLiner, int ignoreCount,
                           bool noteKindFirst) {
  auto isKind = [](const PieceDefinition* pd, PieceCode code) { return pd && pd->Is(code); };
  for (size_t i = 0; i < cells.size(); ++i) {
    Board* cell = cells[i];
    if (!cell) continue;
    // Tested before ignoreCount, so a stone among the ignored cells also ends a liner's walk.
    if (isLiner && isKind(cell->PD(), PieceCode::StonePiece)) return;
    if (static_cast<int>(i) < ignoreCount) continue;
    const PieceDefinition* before = cell->PD();
    cell->Hit(start + step * static_cast<float>(i), true, 0);
    // Chooses whether spiral snow is recognised by the kind from before the hit or by what the
    // cell holds after it.
    const PieceDefinition* noted = noteKindFirst ? before : cell->PD();
    if (isLiner && isKind(noted, PieceCode::SpiralSnowPiece)) return;
  }
}

int SpecialPiece::BecomeSpecial(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY,
                                const MatchSteps& steps) {
  SwapFrogPiece(bd, &linkX, &linkY);
  if (Board* frog = FindFrogBoard(bd, &linkX, &linkY); frog && frog->Piece())
    if (rt::GameObject* view = frog->Piece()->GO())
      if (auto* eating = view->GetComponent<IFrogEating>()) {
        // Both lists are added whatever direction made the match, so a frog is fed the cells of
        // each.
        eating->AddEatingCount(static_cast<int>(linkX.size()));
        eating->AddEatingCount(static_cast<int>(linkY.size()));
      }
  if (steps.swapMystery) SwapMysteryPiece(bd, &linkX, &linkY);
  // Checked after the swaps, which work with bd as well; without a cell no special is laid and the
  // score is 0.
  if (!bd) return 0;
  // The colour must be read before the hit and the reset, which take the matched piece away.
  const int color = steps.keepColor ? bd->ColorIndex() : 0;
  int score = createScore;
  MakeMergeEffect(bd, steps.mergeX ? &linkX : nullptr, steps.mergeY ? &linkY : nullptr);
  // The hit on the old piece adds to createScore and has to come before the reset, or it would
  // strike the new special.
  score += bd->Hit(true, true);
  bd->ResetPiece(this, color, -1);
  AnimationNormalToSpecial(bd, steps.particlesOnDefaultLayer);
  return score;
}

SpecialPiece::NotedPiece SpecialPiece::NotedPiece::Of(GamePiece* gp) {
  NotedPiece note;
  note.piece = gp;
  if (gp) {
    note.kind = gp->PD();
    note.view.Reset(gp->GO());
  }
  return note;
}

bool SpecialPiece::NotedPiece::Current() const {
  // A piece object may meanwhile have another kind or view, so the pointer alone proves nothing. A
  // note taken without a view is never current.
  return piece && kind && piece->PD() == kind && view.get() && piece->GO() == view.get();
}

// ---- Skins ----

void SpecialPiece::UseColorSkins(const char* prefix) {
  skin.clear();
  // Skins follow the order of kSpecialColorNames, for example prefix, underscore, colour name; the
  // first one also stands for the mission.
  for (const char* color : kSpecialColorNames) skin.push_back(std::string(prefix) + "_" + color);
  missionSkin = skin.front();
}

void SpecialPiece::UseOneSkin(const char* templateName) {
  // The one name is repeated for every colour, so a lookup by colour index finds the same skin.
  skin.assign(std::size(kSpecialColorNames), templateName);
  missionSkin = templateName;
}

// ---- Lifecycle ----

void SpecialPiece::OnEnable() {
  // A level reset lays a new board: whatever a routine of the old one still waits for is gone.
  gameReadyHandler_ = QKVRelay::OnGameReady.Add([this] { StopAllCoroutines(); }, this);
}

void SpecialPiece::OnDisable() {
  // The handler captures this, so it must not stay registered once the component is disabled.
  QKVRelay::OnGameReady.Remove(gameReadyHandler_);
  gameReadyHandler_ = 0;
}
