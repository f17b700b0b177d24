#pragma once
// The boss's block of board cells: solid cells that never hold a piece and are never destroyed. Every
// hit that reaches one lowers the boss's health (the controller's BossHealth) by 1, or by the
// controller's bossSpecialAttackDamage for a special attack; each boss cell hit counts. A boss of
// type 1 heals bossHealCount (never above the level's full health) after bossActionPerMove turns in a
// row without a hit. The cell with Index 0 places the boss figure (Boss.h).
//
// The count of turns without a hit starts again with every level, so a healing boss never heals early
// because of the level before.
#include <memory>
#include <vector>

#include "engine/Panel.h"
#include "pieces/blockers/ConstantPanels.h"

namespace rt {
class Sprite;
class SpriteRenderer;
}  // namespace rt

class BossPanel : public ConstantPanel {
  RT_COMPONENT(BossPanel, ConstantPanel, "Puzzle.BossPanel")

 public:
  // The cell's place in the boss block; 0 places the figure, and it picks the cell's picture.
  struct Info {
    int Index = 0;
  };

  // A boss cell was hit since the last end of turn; ends of turn in a row without such a hit.
  static bool HitThisTurn;
  static int StraightNotHitCount;
  static void ResetStatics();

  BossPanel();
  rt::Any ConvertToPanelInfo(std::string_view data) override;
  // The damage of one hit.
  void OnHit(BoardPanel* bp, bool isSpecialAttack) override;
  // The end of a turn: counts a turn without a hit, and a healing boss heals after enough of them.
  void OnBoardStable();
  // A new level: the counts start again; a boss level without a boss figure is logged.
  void OnGameReady();

  void OnEnable() override;
  void OnDisable() override;
};

// A boss cell's view: its picture by Index (the healing boss's four later), and for Index 0 the figure.
class BossBG : public Panel {
  RT_COMPONENT(BossBG, Panel, "Puzzle.BossBG")

 public:
  // Where the figure stands, in cells from the centre of the Index 0 cell, and how far in front.
  static constexpr float kFigureRight = 0.5f;
  static constexpr float kFigureUp = 0.6f;
  static constexpr float kFigureFront = 10.f;
  // The healing boss's pictures follow the plain ones.
  static constexpr int kHealingSprites = 4;

  rt::SpriteRenderer* sprite = nullptr;
  std::vector<std::shared_ptr<rt::Sprite>> sprites;

  void Init() override;
  void UpdatePanel(const rt::Any& info) override;
};
