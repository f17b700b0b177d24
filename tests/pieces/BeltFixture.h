#pragma once
// Levels with conveyor belts laid through the level record (panel code and information text per cell),
// and one visit of the conveyor phase run by hand.
#include <string>

#include "engine/ControllerFixture.h"
#include "engine/phases/ConveyorPump.h"
#include "pieces/belts/Conveyor.h"
#include "pieces/belts/ConveyorPanel.h"

namespace puzzletest {

class BeltTest : public ControllerTest {
 protected:
  static std::string InfoText(const char* type, const char* in, const char* out, const char* image = "DEFAULT") {
    return std::string("{\"Type\":\"") + type + "\",\"In\":\"" + in + "\",\"Out\":\"" + out + "\",\"ImageType\":\"" +
           image + "\"}";
  }
  // A conveyor cell of the level.
  void Belt(int x, int y, const char* type, const char* in, const char* out, const char* image = "DEFAULT") {
    SetPanel(x, y, Data::PanelCode::ConveyorPanel);
    level->panelInfos[static_cast<size_t>(Data::ArrayIndex(x, y))] = InfoText(type, in, out, image);
  }
  // An open belt from (x, y) to the right over `length` cells.
  void BeltToTheRight(int x, int y, int length) {
    for (int i = 0; i < length; ++i)
      Belt(x + i, y, i == 0 ? "BEGIN" : i == length - 1 ? "END" : "MIDDLE", "LEFT", "RIGHT");
  }
  // The level laid, the turn loop held: the test runs the phase itself.
  void LayStill() {
    Lay();
    gm->SetState(QKV_GAMESTATE::PAUSE);
  }
  ConveyorPump* Pump() const { return gm->conveyorPump; }
  // One visit of the phase: the belts move, the moves play out, the visit ends. The phase that follows.
  GamePump* Visit() {
    GamePump* next = Pump()->Next();
    for (int i = 0; i < 120 && next == Pump(); ++i) {
      Frame();
      next = Pump()->Next();
    }
    return next;
  }
  Conveyor* ViewAt(int x, int y) const {
    BoardPanel* bp = Cell(x, y)->Panel();
    rt::GameObject* back = bp ? bp->Item(BoardPanel::TYPE::BACK) : nullptr;
    return back ? back->GetComponent<Conveyor>() : nullptr;
  }
};

}  // namespace puzzletest
