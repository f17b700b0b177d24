#include "pieces/blockers/ConstantPanels.h"

namespace {

constexpr bool Y = true;
constexpr bool N = false;

// By panel code (leveldata/Kinds.h order).
constexpr std::array<PanelAnswers, Data::kPanelKindCount> kAnswers = {{
    // solid fall  fill  match steal switch destr splash dPiece reduce
    {N, Y, Y, Y, Y, Y, N, N, Y, Y},  // BasicPanel
    {Y, N, N, N, N, N, N, N, N, N},  // EmptyPanel
    {N, N, N, N, Y, N, N, N, N, N},  // CreatorPanel
    {Y, N, N, N, N, N, N, N, N, N},  // InvisibleObstructionPanel
    {Y, N, N, N, N, N, Y, Y, N, Y},  // SnowPanel
    {Y, N, Y, N, N, N, Y, Y, N, Y},  // FrostPanel
    {Y, N, Y, Y, N, Y, Y, N, N, Y},  // LockedPanel
    {Y, N, N, N, N, N, Y, Y, N, Y},  // SnowmanPanel
    {Y, N, Y, Y, N, N, Y, N, N, Y},  // CagePanel
    {N, Y, Y, Y, Y, Y, N, N, Y, Y},  // ColorChangerPanel
    {N, Y, Y, Y, Y, Y, N, N, Y, Y},  // ConveyorPanel
    {Y, Y, Y, Y, Y, Y, N, N, Y, N},  // PortalA (falling depends on the paired cell)
    {N, Y, Y, Y, Y, Y, N, N, Y, N},  // PortalB (falling depends on the paired cell)
    {Y, N, Y, N, N, N, Y, N, N, Y},  // BlockerPanel
    {Y, N, N, N, N, N, N, N, N, N},  // FactoryPanel
    {N, N, N, N, Y, N, N, N, N, N},  // CreatorBombPanel
    {N, N, N, N, Y, N, N, N, N, N},  // CreatorSpiralPanel
    {N, N, N, N, Y, N, N, N, N, N},  // CreatorIcecreamPanel
    {N, N, N, N, Y, N, N, N, N, N},  // CreatorSpiralBombPanel
    {N, N, N, N, Y, N, N, N, N, N},  // CreatorIcecreamBombPanel
    {N, N, N, N, Y, N, N, N, N, N},  // CreatorIcecreamSpiralPanel
    {N, N, N, N, Y, N, N, N, N, N},  // CreatorChameleonPanel
    {Y, N, N, N, N, N, Y, Y, Y, Y},  // CakePanelA (destroyable while the quarter stands)
    {Y, N, N, N, N, N, Y, Y, Y, Y},  // CakePanelB
    {Y, N, N, N, N, N, Y, Y, Y, Y},  // CakePanelC
    {Y, N, N, N, N, N, Y, Y, Y, Y},  // CakePanelD
    {Y, N, N, N, N, N, Y, Y, N, N},  // CandyJarPanel
    {Y, N, N, N, N, N, Y, Y, N, N},  // CupcakePanel
    {Y, N, N, N, N, N, Y, Y, N, Y},  // RocketBombBoxPanel
    {Y, N, N, N, N, N, N, Y, N, N},  // CavePanel
    {Y, N, N, N, N, N, N, Y, N, N},  // BossPanel
}};

}  // namespace

const PanelAnswers& PanelAnswersOf(Data::PanelCode code) {
  const int i = static_cast<int>(code);
  return kAnswers[static_cast<size_t>(i >= 0 && i < Data::kPanelKindCount ? i : 0)];
}

// The constructors give each kind's scene values.

BasicPanel::BasicPanel() : ConstantPanel(Data::PanelCode::BasicPanel) {
  hasNoSkin = true;
  hasDefaultPanel = true;
}

EmptyPanel::EmptyPanel() : ConstantPanel(Data::PanelCode::EmptyPanel) { hasNoSkin = true; }

FactoryPanel::FactoryPanel() : ConstantPanel(Data::PanelCode::FactoryPanel) { hasNoSkin = true; }

ColorChangerPanel::ColorChangerPanel() : ConstantPanel(Data::PanelCode::ColorChangerPanel) {
  hasDefaultPanel = true;
  skin = {"ColorChangerPanel1"};
}

InvisibleObstructionPanel::InvisibleObstructionPanel() : ConstantPanel(Data::PanelCode::InvisibleObstructionPanel) {
  hasNoSkin = true;
}

BlockerPanel::BlockerPanel() : ConstantPanel(Data::PanelCode::BlockerPanel) {
  hasDefaultPanel = true;
  isFront = true;
  destroyScore = 100;
  skin = {"BlockerPanel1", "BlockerPanel2", "BlockerPanel3"};
}
