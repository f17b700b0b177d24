#pragma once
// Stand-ins for the kinds of the level data that are not built yet. Each is registered under the name
// of the kind it stands for, at that kind's code, so a level naming it lays out and plays: a piece
// stand-in behaves as the plain piece kind (it neither falls, links nor breaks), a panel stand-in
// answers the board's questions as its kind would and has no behaviour of its own. The first time one
// is laid on the board it says so in the log.
#include <string>

#include "engine/PieceDefinition.h"
#include "pieces/blockers/ConstantPanels.h"

class PlaceholderPiece : public PieceDefinition {
  RT_COMPONENT(PlaceholderPiece, PieceDefinition, "Puzzle.PlaceholderPiece")

 public:
  static constexpr const char* kSkin = "UnknownPiece";
  PlaceholderPiece();
  void StandIn(std::string_view className);
  void OnPieceCreate(GamePiece* gp) override;

 private:
  bool announced_ = false;
};

class PlaceholderPanel : public ConstantPanel {
  RT_COMPONENT(PlaceholderPanel, ConstantPanel, "Puzzle.PlaceholderPanel")

 public:
  PlaceholderPanel();
  void StandIn(std::string_view className);
  void OnPanelCreate(BoardPanel* bp) override;
  // Kinds that carry information get their text checked, so a bad level is reported already; the
  // stand-in keeps none.
  rt::Any ConvertToPanelInfo(std::string_view data) override;

 private:
  bool announced_ = false;
  bool carriesInfo_ = false;
};
