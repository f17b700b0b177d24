#pragma once
// The panel kinds whose behaviour is nothing but their answers to the board's ten questions, and the
// table of those answers for every panel kind of the level data (kinds with behaviour of their own
// answer from the same table).
#include <array>

#include "engine/PanelDefinition.h"
#include "leveldata/Kinds.h"

// One row of answers, in the order of the predicates.
struct PanelAnswers {
  bool solid, fallable, fillable, matchable, stealable, switchable, destroyable, splashHitable, destroyablePiece,
      reducibleDurability;
};

// The row of a panel code (every code of leveldata/Kinds.h). Where an answer depends on the cell (a
// cake quarter's durability, the portals' paired cell) the row gives the answer of a standing panel.
const PanelAnswers& PanelAnswersOf(Data::PanelCode code);

// A kind answering from one constant row, whatever the panel record says.
class ConstantPanel : public PanelDefinition {
  RT_COMPONENT(ConstantPanel, PanelDefinition, "Puzzle.ConstantPanel")

 public:
  bool IsSolid(BoardPanel*) override { return answers_.solid; }
  bool IsFallable(BoardPanel*) override { return answers_.fallable; }
  bool IsFillable(BoardPanel*) override { return answers_.fillable; }
  bool IsMatchable(BoardPanel*) override { return answers_.matchable; }
  bool IsStealable(BoardPanel*) override { return answers_.stealable; }
  bool IsSwitchable(BoardPanel*) override { return answers_.switchable; }
  bool IsDestroyable(BoardPanel*) override { return answers_.destroyable; }
  bool IsSplashHitable(BoardPanel*) override { return answers_.splashHitable; }
  bool IsDestroyablePiece(BoardPanel*) override { return answers_.destroyablePiece; }
  bool IsReducibleDurability(BoardPanel*) override { return answers_.reducibleDurability; }

 protected:
  explicit ConstantPanel(Data::PanelCode code) : answers_(PanelAnswersOf(code)) {}
  void UseAnswers(const PanelAnswers& answers) { answers_ = answers; }

 private:
  PanelAnswers answers_;
};

// The ordinary cell; a layered panel whose last layer goes becomes one.
class BasicPanel : public ConstantPanel {
  RT_COMPONENT(BasicPanel, ConstantPanel, "Puzzle.BasicPanel")
 public:
  BasicPanel();
};

// A hole: pieces fall across it, the board's outline leaves it out.
class EmptyPanel : public ConstantPanel {
  RT_COMPONENT(EmptyPanel, ConstantPanel, "Puzzle.EmptyPanel")
 public:
  EmptyPanel();
};

// Answers as a hole; nothing treats it specially.
class FactoryPanel : public ConstantPanel {
  RT_COMPONENT(FactoryPanel, ConstantPanel, "Puzzle.FactoryPanel")
 public:
  FactoryPanel();
};

// An ordinary cell whose normal piece gets a new colour after each turn.
class ColorChangerPanel : public ConstantPanel {
  RT_COMPONENT(ColorChangerPanel, ConstantPanel, "Puzzle.ColorChangerPanel")
 public:
  ColorChangerPanel();
};

// Looks like a hole but is not looked past: the cells below are fed only from the side.
class InvisibleObstructionPanel : public ConstantPanel {
  RT_COMPONENT(InvisibleObstructionPanel, ConstantPanel, "Puzzle.InvisibleObstructionPanel")
 public:
  InvisibleObstructionPanel();
};

// Holds a piece that may be neither matched, moved nor leave, and shields it: every hit goes to the
// panel; direct hits (never splashes) wear it down until the cell becomes a BasicPanel.
class BlockerPanel : public ConstantPanel {
  RT_COMPONENT(BlockerPanel, ConstantPanel, "Puzzle.BlockerPanel")
 public:
  BlockerPanel();
};
