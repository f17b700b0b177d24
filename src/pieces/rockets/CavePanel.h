#pragma once
// The yeti cave: a block of solid board cells that never hold a piece and are never destroyed; the
// coin bag (CoinBag.h) stands on the block's cell with Index 0. Every hit that reaches a cave cell,
// splash hits included, makes the bag throw coins onto the board: one, or the controller's
// coinSpecialAttackEarn for a special attack. The yeti balls and the yeti's attack ball belong here
// too; nothing in the game spawns or throws them.
#include <vector>

#include "engine/Block.h"
#include "engine/Panel.h"
#include "engine/PieceDefinition.h"
#include "framework/pool/QVRecycler.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/CountedView.h"
#include "runtime/Math.h"

namespace rt {
class Sprite;
class SpriteRenderer;
}  // namespace rt

class CavePanel : public ConstantPanel {
  RT_COMPONENT(CavePanel, ConstantPanel, "Puzzle.CavePanel")

 public:
  // The cell's place in the cave block; 0 carries the coin bag.
  struct Info {
    int Index = 0;
  };

  CavePanel();
  // {"Index":n}; a text that gives no usable index is logged and the cell stands without it.
  rt::Any ConvertToPanelInfo(std::string_view data) override;
  void OnHit(BoardPanel* bp, bool isSpecialAttack) override;
};

// A cave cell's view; the one with Index 0 places the coin bag when it receives its information.
class YetiCave : public Panel {
  RT_COMPONENT(YetiCave, Panel, "Puzzle.YetiCave")

 public:
  // Where the bag stands, in cells from the centre of the Index 0 cell, and how far in front.
  static constexpr float kBagRight = 0.5f;
  static constexpr float kBagDown = 0.12f;
  static constexpr float kBagFront = 3.f;

  rt::SpriteRenderer* sprite = nullptr;
  std::vector<std::shared_ptr<rt::Sprite>> sprites;

  void Init() override;
  void UpdatePanel(const rt::Any& info) override;
};

// A snowball piece: behaves by its settings alone.
class YetiBallPiece : public PieceDefinition {
  RT_COMPONENT(YetiBallPiece, PieceDefinition, "Puzzle.YetiBallPiece")

 public:
  YetiBallPiece();
};

class YetiBall : public CountedView<Block, YetiBall> {
  RT_COMPONENT(YetiBall, Block, "Puzzle.YetiBall")
};

// The snowball the yeti throws at the bag: it counts a coin and bursts on the bag.
class YetiAttackBall : public QVRecycler {
  RT_COMPONENT(YetiAttackBall, QVRecycler, "Puzzle.YetiAttackBall")

 public:
  rt::SpriteRenderer* sprite = nullptr;
  std::vector<std::shared_ptr<rt::Sprite>> sprites;
  void Play(const rt::Vector3& scale, int index);
};
