#include "pieces/KindTable.h"

#include <functional>
#include <string>

#include "framework/diagnostics/Debugger.h"
#include "leveldata/Kinds.h"
#include "pieces/blockers/BlockerPieces.h"
#include "pieces/specials/BombPiece.h"
#include "pieces/rockets/BossPanel.h"
#include "pieces/blockers/CakePanels.h"
#include "pieces/blockers/CandyJarPanel.h"
#include "pieces/rockets/CavePanel.h"
#include "pieces/creatures/ChameleonPiece.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/belts/ConveyorPanel.h"
#include "pieces/belts/CreatorPanel.h"
#include "pieces/blockers/CupcakePanel.h"
#include "pieces/creatures/FairyPiece.h"
#include "pieces/creatures/FrogPiece.h"
#include "pieces/specials/GhostPiece.h"
#include "pieces/creatures/JamJarPiece.h"
#include "pieces/blockers/LayerPanels.h"
#include "pieces/specials/LineSpecials.h"
#include "pieces/creatures/MysteryPiece.h"
#include "pieces/NormalPiece.h"
#include "pieces/creatures/PackagePiece.h"
#include "pieces/creatures/PenguinPiece.h"
#include "pieces/PlaceholderKinds.h"
#include "pieces/belts/PortalPanels.h"
#include "pieces/rockets/RocketBombPiece.h"
#include "pieces/specials/SpecialFive.h"
#include "pieces/blockers/SpiralSnowPiece.h"
#include "pieces/blockers/StonePiece.h"
#include "pieces/blockers/TimeBombPiece.h"
#include "pieces/creatures/TreasurePieces.h"
#include "pieces/specials/XPiece.h"

namespace KindTable {
namespace {

// A plain function pointer rather than std::function, which lets the tables below be constexpr.
template <class Base>
using Adder = Base* (*)(rt::GameObject&);

// Returns the new component as its base, so that instantiations for different kinds share one
// signature and fit in one table column. T must derive from Base, or the conversion does not
// compile.
template <class Base, class T>
Base* Add(rt::GameObject& go) {
  return go.AddComponent<T>();
}

// One table line: the name the level data uses and the function that adds that kind. The name is a
// view, so it must refer to text that outlives the table, as the literals below do.
template <class Base>
struct Entry {
  std::string_view className;
  Adder<Base> add;
};

// ---- The built kinds: one line per kind ----
constexpr Entry<PieceDefinition> kPieceKinds[] = {
    {"NormalPiece", &Add<PieceDefinition, NormalPiece>},
    {"TimeBombPiece", &Add<PieceDefinition, TimeBombPiece>},
    {"MagicBubblePiece", &Add<PieceDefinition, MagicBubblePiece>},
    {"HoneyBreadPiece", &Add<PieceDefinition, HoneyBreadPiece>},
    {"HorizontalPiece", &Add<PieceDefinition, HorizontalPiece>},
    {"VerticalPiece", &Add<PieceDefinition, VerticalPiece>},
    {"XPiece", &Add<PieceDefinition, XPiece>},
    {"BombPiece", &Add<PieceDefinition, BombPiece>},
    {"SpecialFive", &Add<PieceDefinition, SpecialFive>},
    {"GhostPiece", &Add<PieceDefinition, GhostPiece>},
    {"PenguinPiece", &Add<PieceDefinition, PenguinPiece>},
    {"StonePiece", &Add<PieceDefinition, StonePiece>},
    {"FrogPiece", &Add<PieceDefinition, FrogPiece>},
    {"PackagePiece", &Add<PieceDefinition, PackagePiece>},
    {"IcePopPiece", &Add<PieceDefinition, IcePopPiece>},
    {"IcecreamConePiece", &Add<PieceDefinition, IcecreamConePiece>},
    {"FairyPiece", &Add<PieceDefinition, FairyPiece>},
    {"ChameleonPiece", &Add<PieceDefinition, ChameleonPiece>},
    {"SpiralSnowPiece", &Add<PieceDefinition, SpiralSnowPiece>},
    {"MysteryPiece", &Add<PieceDefinition, MysteryPiece>},
    {"JamJarPiece", &Add<PieceDefinition, JamJarPiece>},
    {"RocketBombPiece", &Add<PieceDefinition, RocketBombPiece>},
    {"YetiBallPiece", &Add<PieceDefinition, YetiBallPiece>},
};
// The order of lines here does not set the codes, since the lookup is by name and the codes follow
// Data::kPanelClassNames. A line can therefore go anywhere in the table, but its text must match
// the level data's name exactly.
constexpr Entry<PanelDefinition> kPanelKinds[] = {
    {"BasicPanel", &Add<PanelDefinition, BasicPanel>},
    {"EmptyPanel", &Add<PanelDefinition, EmptyPanel>},
    {"FactoryPanel", &Add<PanelDefinition, FactoryPanel>},
    {"ColorChangerPanel", &Add<PanelDefinition, ColorChangerPanel>},
    {"InvisibleObstructionPanel", &Add<PanelDefinition, InvisibleObstructionPanel>},
    {"BlockerPanel", &Add<PanelDefinition, BlockerPanel>},
    {"ConveyorPanel", &Add<PanelDefinition, ConveyorPanel>},
    {"PortalA", &Add<PanelDefinition, PortalA>},
    {"PortalB", &Add<PanelDefinition, PortalB>},
    {"CreatorPanel", &Add<PanelDefinition, CreatorPanel>},
    {"CreatorBombPanel", &Add<PanelDefinition, CreatorBombPanel>},
    {"CreatorSpiralPanel", &Add<PanelDefinition, CreatorSpiralPanel>},
    {"CreatorIcecreamPanel", &Add<PanelDefinition, CreatorIcecreamPanel>},
    {"CreatorSpiralBombPanel", &Add<PanelDefinition, CreatorSpiralBombPanel>},
    {"CreatorIcecreamBombPanel", &Add<PanelDefinition, CreatorIcecreamBombPanel>},
    {"CreatorIcecreamSpiralPanel", &Add<PanelDefinition, CreatorIcecreamSpiralPanel>},
    {"CreatorChameleonPanel", &Add<PanelDefinition, CreatorChameleonPanel>},
    {"SnowPanel", &Add<PanelDefinition, SnowPanel>},
    {"FrostPanel", &Add<PanelDefinition, FrostPanel>},
    {"LockedPanel", &Add<PanelDefinition, LockedPanel>},
    {"SnowmanPanel", &Add<PanelDefinition, SnowmanPanel>},
    {"CagePanel", &Add<PanelDefinition, CagePanel>},
    {"CakePanelA", &Add<PanelDefinition, CakePanelA>},
    {"CakePanelB", &Add<PanelDefinition, CakePanelB>},
    {"CakePanelC", &Add<PanelDefinition, CakePanelC>},
    {"CakePanelD", &Add<PanelDefinition, CakePanelD>},
    {"CandyJarPanel", &Add<PanelDefinition, CandyJarPanel>},
    {"CupcakePanel", &Add<PanelDefinition, CupcakePanel>},
    {"RocketBombBoxPanel", &Add<PanelDefinition, RocketBombBoxPanel>},
    {"CavePanel", &Add<PanelDefinition, CavePanel>},
    {"BossPanel", &Add<PanelDefinition, BossPanel>},
};

// Adds one component to the manager for each name in codeOrder. Base and Stand are given by the
// caller, while N and M are deduced from the two arrays, so the name list and the table may differ
// in length. Names without a table line still get a component, which keeps the following kinds at
// their own positions.
template <class Base, class Stand, size_t N, size_t M>
void AddAll(rt::GameObject& manager, const std::array<std::string_view, N>& codeOrder, const Entry<Base> (&table)[M],
            const std::function<Base*(rt::GameObject&, std::string_view)>& replace = {}) {
  for (std::string_view name : codeOrder) {
    // An empty std::function tests false, so the default argument simply skips this step; calling
    // it would throw. A null result from a replacement means the name falls through to the table.
    Base* kind = replace ? replace(manager, name) : nullptr;
    // The test on kind keeps a replacement from being joined by the table's kind for the same
    // name. It also means that the first of two lines with the same name wins, and no second
    // component is added.
    for (const auto& e : table)
      if (!kind && e.className == name) kind = e.add(manager);
    if (!kind) {
      Stand* stand = manager.AddComponent<Stand>();
      stand->StandIn(name);
      kind = stand;
    }
    // A table line whose class answers another name would shift every later code.
    Pallomir::Diagnostics::Debugger::Assert(kind->ClassName() == name,
                                            "KindTable : " + std::string(name) + " is registered as " +
                                                std::string(kind->ClassName()) + ".");
  }
}

}  // namespace

// Passes no replacement, so the kinds come from the table or from PlaceholderPiece.
void AddPieceKinds(rt::GameObject& pieceManager) {
  AddAll<PieceDefinition, PlaceholderPiece>(pieceManager, Data::kPieceClassNames, kPieceKinds);
}

// The replacement is asked for names with a table line and names without one alike. The kind it
// returns must answer to the requested class name, or the assertion in AddAll fails.
void AddPieceKinds(rt::GameObject& pieceManager, const PieceReplacement& replace) {
  AddAll<PieceDefinition, PlaceholderPiece>(pieceManager, Data::kPieceClassNames, kPieceKinds, replace);
}

// Panels have no replacement hook; names without a line in kPanelKinds become PlaceholderPanel.
void AddPanelKinds(rt::GameObject& panelManager) {
  AddAll<PanelDefinition, PlaceholderPanel>(panelManager, Data::kPanelClassNames, kPanelKinds);
}

// Searches the two tables and not the managers, so it can be asked before any kinds are added, and
// a kind supplied through a replacement does not affect the answer. A name found in neither table
// gives false.
bool IsBuilt(std::string_view className) {
  for (const auto& e : kPieceKinds)
    if (e.className == className) return true;
  for (const auto& e : kPanelKinds)
    if (e.className == className) return true;
  return false;
}

}  // namespace KindTable
