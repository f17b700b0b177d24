/*
 * Turns the destroy of a blocker layer into sound, goal count, crumbs and, for the honey bread, a
 * new panel under it. Both kinds send their OnPieceDestroy through DestroyLayer, while
 * ShowDestroyEffect picks the crash by the piece's durability. On a doughnut level the doughnut
 * also sends its numbers to the goal display through the relay.
 */
#include "pieces/blockers/BlockerPieces.h"

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/CellEffects.h"
#include "pieces/blockers/LayerPanels.h"
#include "runtime/tween/Tweens.h"

using Data::PanelCode;
namespace tw = rt::tw;

namespace {
bool DoughnutLevel() {
  const Data::Level* level = CellEffects::Level();
  return level && level->isDoughnutGame;
}
}  // namespace

// ---- Base ----

BlockerPiece::BlockerPiece() {
  isFallable = true;
  isDestroyable = true;
  isSplashHitable = true;
  ignoreShuffle = true;
}

int BlockerPiece::OnPieceDestroy(GamePiece*, bool, int) { return destroyScore; }

int BlockerPiece::DestroyLayer(GamePiece* gp, const char* sound) {
  if (CellEffects::Playing()) CellEffects::Sound(sound);
  GameManager* gm = GM();
  // The goal is reported whether or not the game is playing; only the sound depends on that. A
  // piece without a cell still scores but reports nothing.
  if (gm && gp && gp->Owner()) gm->CollectBlocker(this, gp->Owner()->PT);
  return destroyScore;
}

// ---- Doughnut ----

MagicBubblePiece::MagicBubblePiece() {
  destroyScore = 100;
  skin = {"MagicBubble1", "MagicBubble2", "MagicBubble3", "MagicBubble4"};
  missionSkin = "MagicBubble1";
}

void MagicBubblePiece::OnPieceCreate(GamePiece*) {
  if (DoughnutLevel()) QKVRelay::FireOnCollectDoughnutForDisplay(MagicBubble::TotalCount());
}

int MagicBubblePiece::OnPieceDestroy(GamePiece* gp, bool, int) { return DestroyLayer(gp, "destroy_doughnut"); }

const char* MagicBubblePiece::CrashName(int durability, bool doughnutLevel) {
  if (durability >= 3) return "WaffleCrash3";
  if (durability == 2) return "DoughnutCrash2";
  if (durability == 1) return "WaffleCrash2";
  // Only exactly 0 gives the goal crash; a durability below 0 ends at "DoughnutCrash" on every
  // level.
  return doughnutLevel && durability == 0 ? "CrashGoal" : "DoughnutCrash";
}

float MagicBubblePiece::ShowDestroyEffect(GamePiece* gp) {
  if (!gp) return 0.f;
  const int d = gp->Durability();
  const bool goal = DoughnutLevel();
  Board* cell = gp->Owner();
  CellEffects::PlayAt(CrashName(d, goal), cell, true);
  if (goal && d <= 0)
    if (GameManager* gm = GM()) {
      // The count is lowered only in this local value: when DoughnutCount() answers 5, the display
      // and the animation both get 4.
      const int remain = gm->DoughnutCount() - 1;
      QKVRelay::FireOnCollectDoughnut(remain);
      gm->AnimateGainDoughnut(cell, remain);
    }
  return 0.f;
}

void MagicBubblePiece::OnRemovedPieceByConveyor(GamePiece* gp) {
  // The relay reports pieces of other kinds too, so the kind is compared before the display is
  // refreshed.
  if (DoughnutLevel() && gp && gp->PD() == this) QKVRelay::FireOnCollectDoughnutForDisplay(MagicBubble::TotalCount());
}

void MagicBubblePiece::OnEnable() {
  SpawningPiece::OnEnable();
  QKVRelay::OnRemovedPieceByConveyor.Add([this](GamePiece* gp) { OnRemovedPieceByConveyor(gp); }, this);
}

void MagicBubblePiece::OnDisable() {
  SpawningPiece::OnDisable();
  QKVRelay::OnRemovedPieceByConveyor.RemoveOwner(this);
}

// ---- Honey bread ----

HoneyBreadPiece::HoneyBreadPiece() {
  destroyScore = 100;
  skin = {"HoneyBread1", "HoneyBread2", "HoneyBread3"};
  missionSkin = "HoneyBread1";
}

int HoneyBreadPiece::OnPieceDestroy(GamePiece* gp, bool, int) { return DestroyLayer(gp, "destroy_honeybread"); }

void HoneyBreadPiece::OnPieceDestroyed(Board* bd, int) {
  GameManager* gm = GM();
  if (!bd || !gm || !bd->PND() || !bd->PND()->Is(PanelCode::BasicPanel)) return;
  PanelDefinition* caramel = gm->GetPanelType<SnowmanPanel>();
  if (!caramel) return;
  // The panel is replaced before its view is looked up, so the growth below runs on the caramel's
  // view and not on that of the old panel.
  bd->ResetPanel(caramel, 0, {});
  rt::GameObject* view = bd->Panel() ? bd->Panel()->Item(BoardPanel::TYPE::BACK) : nullptr;
  if (!view) return;
  rt::Transform* t = view->transform();
  // The full scale must be read before the view is shrunk, as it is the tween's target: a view of
  // scale 1 starts at 0.25, overshoots 1 a little and settles there after half a second.
  const rt::Vector3 full = t->localScale();
  t->SetLocalScale(full * 0.25f);
  tw::DOScale(t, full, kGrowSeconds)->SetEase(tw::Ease::OutBack);
}

float HoneyBreadPiece::ShowDestroyEffect(GamePiece* gp) {
  CellEffects::PlayAt("HoneyBreadCrash", gp ? gp->Owner() : nullptr, true);
  return 0.f;
}
