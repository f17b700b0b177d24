#include "pieces/belts/CreatorPanel.h"

#include <string>

CreatorPanel::CreatorPanel() : CreatorPanel(Data::PanelCode::CreatorPanel) {}

CreatorPanel::CreatorPanel(Data::PanelCode code) : ConstantPanel(code) {
  // Drawn in front of the cell, one skin per creator kind, with no checkerboard tile under it.
  isFront = true;
  skin = {std::string(Data::kPanelClassNames[static_cast<size_t>(code)]) + "1"};
}
