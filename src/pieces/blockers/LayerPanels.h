#pragma once
// The layered panel kinds that hits wear down one layer at a time: the waffle (SnowPanel) and the
// caramel (SnowmanPanel), which fill their cell, and the ice (FrostPanel), husk (LockedPanel) and
// chocolate cage (CagePanel) over a piece. A panel of durability d shows its kind's skin d; when the
// last layer goes the cell becomes a BasicPanel. Their answers to the board's questions are the
// constant table's rows; this file adds the hit effects, sounds and goal reports, and their views.
//
// Every hit that reaches the panel runs ShowHitEffect (before the durability falls, so the goal counts
// still include the cell being cleared), then OnHit. A hit through the cell tells the kind of the hit
// first as well (the cell's destroy step), so a direct hit on a caramel runs its OnHit twice.
#include <string_view>
#include <vector>

#include "engine/Panel.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/CountedView.h"

namespace rt {
class ParticleSystem;
class SpriteRenderer;
}  // namespace rt

// What the five kinds share: a checkerboard tile under them, a skin per layer named after the kind,
// and a sound when their last layer goes during play.
class LayerPanel : public ConstantPanel {
  RT_COMPONENT(LayerPanel, ConstantPanel, "Puzzle.LayerPanel")

 public:
  void OnPanelDestroy(BoardPanel* bp) override;

 protected:
  // Skins "<skinName>1" .. "<skinName><layers>".
  LayerPanel(Data::PanelCode code, const char* skinName, int layers, bool front, const char* destroySound);

 private:
  const char* destroySound_;
};

class SnowPanel : public LayerPanel {
  RT_COMPONENT(SnowPanel, LayerPanel, "Puzzle.SnowPanel")

 public:
  SnowPanel();
  // The waffle crumbs of the layer that breaks; the last layer of a snow-goal level reports the goal.
  float ShowHitEffect(BoardPanel* bp, int matchColor) override;
  // Tells the goal display how many waffles stand.
  void OnPanelCreate(BoardPanel* bp) override;
  // "WaffleCrash{n}" for a layer of durability d before the hit: n is d + 1, except 2 for d 3 and 3
  // for d 4 (and beyond).
  static int CrashNumber(int durability);
};

class SnowmanPanel : public LayerPanel {
  RT_COMPONENT(SnowmanPanel, LayerPanel, "Puzzle.SnowmanPanel")

 public:
  // How often a caramel's hit handler ran since the snowman phase last looked; only whether it is
  // above 0 matters (a snowman spreads after a turn in which none was hit).
  static int DestroyedCount;
  static void ResetDestroyedCount() { DestroyedCount = 0; }

  SnowmanPanel();
  float ShowHitEffect(BoardPanel* bp, int matchColor) override;
  void OnHit(BoardPanel* bp, bool isSpecialAttack) override;
  // Both report the snowmen left (snowman and honey-bread views shown).
  void OnPanelCreate(BoardPanel* bp) override;
  void OnPanelDestroy(BoardPanel* bp) override;
};

class FrostPanel : public LayerPanel {
  RT_COMPONENT(FrostPanel, LayerPanel, "Puzzle.FrostPanel")

 public:
  FrostPanel();
  float ShowHitEffect(BoardPanel* bp, int matchColor) override;
};

class LockedPanel : public LayerPanel {
  RT_COMPONENT(LockedPanel, LayerPanel, "Puzzle.LockedPanel")

 public:
  LockedPanel();
  // The husk's animated crack, fitted to the cell; it goes back to the pool when its animation ends.
  float ShowHitEffect(BoardPanel* bp, int matchColor) override;
};

class CagePanel : public LayerPanel {
  RT_COMPONENT(CagePanel, LayerPanel, "Puzzle.CagePanel")

 public:
  CagePanel();
  // "CageCrash" for the last layer, else "ChocoCrash"; the last layer of a cage-goal level reports the
  // goal.
  float ShowHitEffect(BoardPanel* bp, int matchColor) override;
};

// ---- Views ----

// The waffle's and the caramel's views, each counting its views shown.
class Snow : public CountedView<Panel, Snow> {
  RT_COMPONENT(Snow, Panel, "Puzzle.Snow")
};

class Snowman : public CountedView<Panel, Snowman> {
  RT_COMPONENT(Snowman, Panel, "Puzzle.Snowman")
};

// The husk and the cage lie over the piece but take no touch: a tap reaches the piece's view.
class Lock : public Panel {
  RT_COMPONENT(Lock, Panel, "Puzzle.Lock")

 public:
  void UpdatePanel(const rt::Any& info) override;
};

class Cage : public Panel {
  RT_COMPONENT(Cage, Panel, "Puzzle.Cage")

 public:
  void UpdatePanel(const rt::Any& info) override;
};

// The frozen-block picture of the special-piece effect: fades in, holds, then breaks in particles.
class FrostBlock : public rt::Behaviour {
  RT_COMPONENT(FrostBlock, rt::Behaviour, "Puzzle.FrostBlock")

 public:
  rt::SpriteRenderer* sprite = nullptr;
  std::vector<rt::ParticleSystem*> particles;

  // Transparent white, then after startDelay opaque in 0.3 s; destroyDelay later the sprite hides and
  // every particle system restarts.
  void ShowEffect(float startDelay, float destroyDelay);
};
