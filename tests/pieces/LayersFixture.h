#pragma once
// What the tests of the layered kinds share: a controller with an ordinary empty board, the kinds by
// class, which crash effect a hit played, and how many times a clip sounded.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/PuzzleFixture.h"
#include "pieces/blockers/BlockerPieces.h"
#include "pieces/blockers/CakePanels.h"
#include "pieces/blockers/CandyJarPanel.h"
#include "pieces/blockers/CupcakePanel.h"
#include "pieces/blockers/LayerPanels.h"
#include "pieces/blockers/TimeBombPiece.h"
#include "runtime/audio/Audio.h"

namespace puzzletest {

using LogType = rt::LogType;

class LayersTest : public PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    LayBasicBoard();
  }

  template <class Kind>
  Kind* PanelKind() const {
    return gm->GetPanelType<Kind>();
  }
  template <class Kind>
  Kind* PieceKind() const {
    return gm->GetPieceType<Kind>();
  }
  // A panel of that kind and durability on (x, y), over a normal piece when given a colour.
  Board* Lay(PanelDefinition* kind, int x, int y, int durability, int pieceColor = -1) {
    Board* b = pieceColor >= 0 ? LayNormal(x, y, pieceColor) : Cell(x, y);
    b->ResetPanel(kind, durability, {});
    return b;
  }

  // The effects among `names` that are out of the pool now, in the order given.
  static std::vector<std::string> Shown(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* n : names)
      for (int i = InUse(n); i > 0; --i) out.emplace_back(n);
    return out;
  }
  // Voices of the clip playing now.
  static int Sounding(const std::string& clip) {
    int n = 0;
    for (const auto& v : rt::Audio::Voices()) n += v.clip == clip ? 1 : 0;
    return n;
  }
};

}  // namespace puzzletest
