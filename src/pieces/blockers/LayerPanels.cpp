/*
 * Gives the layered panels their hit effects, last-layer sounds and goal reports. Each
 * ShowHitEffect reads the durability before the hit is taken off, so 0 there means the last layer
 * is breaking, and the goal counts still include that cell and need one subtracted. The effects
 * come from the pool by name, and most are placed through CellEffects. The views at the end switch
 * off their touch or play the frozen-block picture.
 */
#include "pieces/blockers/LayerPanels.h"

#include <string>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/CellEffects.h"
#include "pieces/effects/ParticlePlayer.h"
#include "runtime/Reset.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/tween/Tweens.h"

using Data::PanelCode;
namespace tw = rt::tw;

int SnowmanPanel::DestroyedCount = 0;

namespace {
// These counters are static and outlive the panels and views they count, so they have to be
// cleared together; a new static counter in this file belongs here too.
void ResetLayerStatics() {
  SnowmanPanel::ResetDestroyedCount();
  Snow::ResetCount();
  Snowman::ResetCount();
}
// The constant exists for its initializer, which registers the reset during static initialization;
// nothing reads the value.
const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "LayerPanels", &ResetLayerStatics);

Board* CellOf(BoardPanel* bp) { return bp ? bp->Owner() : nullptr; }
}  // namespace

// ---- Shared ----

LayerPanel::LayerPanel(PanelCode code, const char* skinName, int layers, bool front, const char* destroySound)
    : ConstantPanel(code), destroySound_(destroySound) {
  hasDefaultPanel = true;
  isFront = front;
  destroyScore = 100;
  // The skin of durability d is the name followed by d + 1.
  for (int d = 1; d <= layers; ++d) skin.push_back(skinName + std::to_string(d));
}

// A kind built with a null sound name stays silent here, and so does any panel destroyed outside
// play.
void LayerPanel::OnPanelDestroy(BoardPanel*) {
  if (destroySound_ && CellEffects::Playing()) CellEffects::Sound(destroySound_);
}

// ---- Waffle ----

SnowPanel::SnowPanel() : LayerPanel(PanelCode::SnowPanel, "Snow", 5, false, "destroy_waffle") {}

// Durabilities 0 to 4 give 1, 2, 3, 2, 3, and a negative one gives 1. The result stays within 1 to
// 3, the "WaffleCrash" effects that LayerTemplates.cpp registers, so a higher number here needs a
// new template as well.
int SnowPanel::CrashNumber(int durability) {
  if (durability >= 4) return 3;
  if (durability == 3) return 2;
  return durability < 0 ? 1 : durability + 1;
}

// On a snow-goal level a hit at durability 0 plays "CrashGoal" in place of "WaffleCrash1" and
// reports the goal. With five waffles standing, the cleared one is still among them, so the report
// says 4.
float SnowPanel::ShowHitEffect(BoardPanel* bp, int) {
  const int d = bp->Durability();
  const int n = CrashNumber(d);
  const Data::Level* level = CellEffects::Level();
  const bool goal = level && level->isSnowGame;
  Board* cell = CellOf(bp);
  CellEffects::PlayAt(n == 1 && goal ? std::string("CrashGoal") : "WaffleCrash" + std::to_string(n), cell, true);
  if (goal && d <= 0)
    if (GameManager* gm = GM()) {
      const int remain = gm->SnowCount() - 1;
      QKVRelay::FireOnCollectSnow(remain);
      gm->AnimateGainSnow(cell, remain);
    }
  return 0.f;
}

void SnowPanel::OnPanelCreate(BoardPanel*) { QKVRelay::FireOnCollectSnowForDisplay(Snow::TotalCount); }

// ---- Caramel ----

SnowmanPanel::SnowmanPanel() : LayerPanel(PanelCode::SnowmanPanel, "Snowman", 3, false, nullptr) {}

float SnowmanPanel::ShowHitEffect(BoardPanel* bp, int) {
  CellEffects::PlayAt("Crash_increaser", CellOf(bp), true);
  return 0.15f;
}

void SnowmanPanel::OnHit(BoardPanel*, bool) {
  ++DestroyedCount;
  CellEffects::Sound("destroy_caramel");
}

void SnowmanPanel::OnPanelCreate(BoardPanel*) {
  if (GameManager* gm = GM()) QKVRelay::onChangeRemainSnowman(gm->SnowmanCount());
}

// Replaces the shared handler without calling it; that loses nothing, because the caramel is built
// with no destroy sound and plays its own in OnHit.
void SnowmanPanel::OnPanelDestroy(BoardPanel*) {
  if (!CellEffects::Playing()) return;
  // The caramel's view is still shown, so it is still counted.
  if (GameManager* gm = GM()) QKVRelay::onChangeRemainSnowman(gm->SnowmanCount() - 1);
}

// ---- Ice ----

FrostPanel::FrostPanel() : LayerPanel(PanelCode::FrostPanel, "Frost", 3, true, "ice_destroy") {}

float FrostPanel::ShowHitEffect(BoardPanel* bp, int) {
  CellEffects::PlayAt("IceCrash", CellOf(bp), false);
  return 0.f;
}

// ---- Husk ----

LockedPanel::LockedPanel() : LayerPanel(PanelCode::LockedPanel, "Locked", 3, true, "destroy_husks") {}

// Places the crack itself instead of going through CellEffects, because it needs the object to
// learn how long its animation runs. Without a controller the crack has no parent and a tween
// gives it back.
float LockedPanel::ShowHitEffect(BoardPanel* bp, int) {
  GameManager* gm = GM();
  rt::GameObject* crack = QVPool::GetItem("PlasticCrash", gm ? gm->transform() : nullptr);
  if (!crack) return 0.f;
  if (Board* cell = CellOf(bp)) crack->transform()->SetLocalPosition(cell->LocalPosition());
  QKVUtils::autoScale(crack);
  float length = 0.f;
  // Read from the state the animator is in as the crack is taken. With no animator the length
  // stays 0 and the crack is due back at once.
  if (auto* animator = crack->GetComponent<rt::Animator>()) length = animator->GetCurrentAnimatorStateInfo().length;
  // Back to the pool when its animation is done, through the controller's kept slots (a handle in the
  // callback itself would not fit in place).
  if (gm) {
    gm->InertFlights().LandAfter(crack, length, nullptr, crack);
    return 0.f;
  }
  // The handle turns null if the crack is destroyed during the wait, and the occupied test skips
  // one that was already returned.
  rt::Ref<rt::GameObject> ref(crack);
  tw::NewSequence()->AppendInterval(length)->AppendCallback([ref] {
    if (rt::GameObject* go = ref.get(); go && QVPool::IsOccupied(go)) QVPool::Abandon(go);
  })->SetTarget(crack);
  return 0.f;
}

// ---- Cage ----

CagePanel::CagePanel() : LayerPanel(PanelCode::CagePanel, "Cage", 3, true, "destroy_cage") {}

// Durability 0 or below picks the final crash and, on a cage-goal level, the report. Of three
// cages, clearing one reports 2, since the count still includes it.
float CagePanel::ShowHitEffect(BoardPanel* bp, int) {
  const int d = bp->Durability();
  Board* cell = CellOf(bp);
  CellEffects::PlayAt(d <= 0 ? "CageCrash" : "ChocoCrash", cell, true);
  const Data::Level* level = CellEffects::Level();
  if (level && level->isCageGame && d <= 0)
    if (GameManager* gm = GM()) {
      const int remain = gm->CageCount() - 1;
      QKVRelay::FireOnCollectCage(remain);
      gm->AnimateGainCage(cell, remain);
    }
  return 0.f;
}

// ---- Views ----

void Lock::UpdatePanel(const rt::Any&) {
  if (BC) BC->SetEnabled(false);
}

void Cage::UpdatePanel(const rt::Any&) {
  if (BC) BC->SetEnabled(false);
}

void FrostBlock::ShowEffect(float startDelay, float destroyDelay) {
  if (!sprite) return;
  sprite->SetEnabled(true);
  sprite->color = rt::Color{1, 1, 1, 0};
  rt::Ref<FrostBlock> self(this);
  tw::NewSequence()
      ->AppendInterval(startDelay)
      ->Append(tw::DOColor(sprite, rt::Color::white(), 0.3f))
      ->AppendInterval(destroyDelay)
      ->AppendCallback([self] {
        FrostBlock* fb = self.get();
        if (!fb) return;
        if (fb->sprite) fb->sprite->SetEnabled(false);
        for (rt::ParticleSystem* ps : fb->particles)
          if (ps) {
            // Stopped first so that a system still running from an earlier use starts over.
            ps->Stop();
            ps->Play();
          }
      })
      ->SetTarget(this);
}
