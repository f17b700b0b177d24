/*
 * Finds the four quarters of a cake from any one of them and uses that to choose the hit effect.
 * Every lookup goes through the root cell: GetRootCake steps from the panel's own quarter to A,
 * and GetCake steps from there to the quarter asked for. No link between the quarters is stored,
 * so the answers hold only while the four cells lie as the layout rule says.
 */
#include "pieces/blockers/CakePanels.h"

#include <string>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "framework/diagnostics/Debugger.h"
#include "pieces/effects/CellEffects.h"

using Data::PanelCode;
using Pallomir::Diagnostics::Debugger;

namespace {
// The layers of a quarter, the plate with crumbs (durability 0) first.
constexpr int kCakeLayers = 4;

// Builds the names in rising order, so quarter 'A' gets "CakeA1" to "CakeA4", with "CakeA1" at
// index 0.
std::vector<std::string> QuarterSkins(char quarter) {
  std::vector<std::string> out;
  for (int d = 1; d <= kCakeLayers; ++d) out.push_back(std::string("Cake") + quarter + std::to_string(d));
  return out;
}

// A cell without a panel answers -1, which the callers' test for "above 0" treats like an eaten
// quarter.
int DurabilityOf(const Board* b) { return b && b->Panel() ? b->Panel()->Durability() : -1; }
}  // namespace

CakePanel::CakePanel(PanelCode code) : ConstantPanel(code) {
  hasDefaultPanel = true;
  destroyScore = 100;
}

bool CakePanel::IsDestroyable(BoardPanel* bp) { return bp && bp->Durability() > 0; }

float CakePanel::ShowHitEffect(BoardPanel* bp, int) {
  // The own durability is tested here because IsCakeDestroyable looks at the other three only: 1
  // here and 0, 0, 0 there is the cake's last layer.
  const bool last = bp->Durability() == 1 && IsCakeDestroyable(bp);
  CellEffects::PlayAt(last ? "CakePanelCrash" : "SnowCrash", bp->Owner(), false);
  return 0.f;
}

bool CakePanel::IsCakeDestroyable(BoardPanel* bp) {
  // The other quarters walked in place: this is asked on every hit of a cake.
  int others = 0;
  bool destroyable = true;
  for (CAKE_TYPE t : {CAKE_TYPE::A, CAKE_TYPE::B, CAKE_TYPE::C, CAKE_TYPE::D}) {
    if (t == Type()) continue;
    if (Board* b = GetCake(bp, t)) {
      ++others;
      if (DurabilityOf(b) > 0) destroyable = false;
    }
  }
  // A quarter whose cell is not found trips this check but does not itself turn the answer to
  // false.
  Debugger::Assert(others == 3, "CakePanel.GetOtherCakes : Cake set is wrong.");
  return destroyable;
}

Board* CakePanel::GetRootCake(BoardPanel* bp) {
  Board* cell = bp ? bp->Owner() : nullptr;
  if (!cell) return nullptr;
  switch (Type()) {
    case CAKE_TYPE::B: {
      Board* l = cell->Left();
      Debugger::Assert(l != nullptr, "CakePanel.GetRootCake : L board is null.");
      return l;
    }
    case CAKE_TYPE::C: {
      Board* b = cell->Bottom();
      Debugger::Assert(b != nullptr, "CakePanel.GetRootCake : B board is null.");
      return b;
    }
    case CAKE_TYPE::D: {
      // The step down is checked before the step left, since a D on the bottom edge has no cell
      // below it.
      Board* bl = cell->Bottom() ? cell->Bottom()->Left() : nullptr;
      Debugger::Assert(bl != nullptr, "CakePanel.GetRootCake : BL board is null.");
      return bl;
    }
    default:
      return cell;
  }
}

// From quarter D, a request for B goes down and left to A, then right to B. Without a root cell
// the answer is null.
Board* CakePanel::GetCake(BoardPanel* bp, CAKE_TYPE targetType) {
  Board* root = GetRootCake(bp);
  if (!root) return nullptr;
  switch (targetType) {
    case CAKE_TYPE::A: return root;
    case CAKE_TYPE::B: return root->Right();
    case CAKE_TYPE::C: return root->Top();
    case CAKE_TYPE::D: return root->Top() ? root->Top()->Right() : nullptr;
    default:
      Debugger::LogError("CakePanel.GetCake : Type is wrong.");
      return bp->Owner();
  }
}

std::vector<Board*> CakePanel::GetOtherCakes(BoardPanel* bp) {
  std::vector<Board*> out;
  for (CAKE_TYPE t : {CAKE_TYPE::A, CAKE_TYPE::B, CAKE_TYPE::C, CAKE_TYPE::D}) {
    if (t == Type()) continue;
    if (Board* b = GetCake(bp, t)) out.push_back(b);
  }
  Debugger::Assert(out.size() == 3, "CakePanel.GetOtherCakes : Cake set is wrong.");
  return out;
}

CakePanelA::CakePanelA() : CakePanel(PanelCode::CakePanelA) { skin = QuarterSkins('A'); }
CakePanelB::CakePanelB() : CakePanel(PanelCode::CakePanelB) { skin = QuarterSkins('B'); }
CakePanelC::CakePanelC() : CakePanel(PanelCode::CakePanelC) { skin = QuarterSkins('C'); }
CakePanelD::CakePanelD() : CakePanel(PanelCode::CakePanelD) { skin = QuarterSkins('D'); }

// The empty override keeps the inherited handler from running for quarter A; B, C and D do not
// override it.
void CakePanelA::OnPanelDestroy(BoardPanel*) {}
