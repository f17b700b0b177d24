#pragma once
// A controller with a level laid through Reset (the level-data fixture's level unless the test edits
// it first), on the manual clock and a fixed seed, with helpers to edit the level's cells and to watch
// the turn loop's phases.
#include <string>
#include <vector>

#include "PuzzleFixture.h"
#include "ShippedLevels.h"
#include "engine/HintHandler.h"
#include "engine/IBonusRibbon.h"
#include "engine/phases/Phases.h"
#include "leveldata/Kinds.h"

namespace puzzletest {

// A ribbon that stays open until the test closes it.
struct HeldRibbon : IBonusRibbon {
  std::function<void()> onClose;
  int shown = 0;
  void ShowRibbonBonusPopup(std::function<void()> close) override {
    ++shown;
    onClose = std::move(close);
  }
  void Close() {
    if (auto f = std::exchange(onClose, nullptr)) f();
  }
};

// A hint finder with a chosen answer.
struct ChosenHints : HintHandler {
  bool hint = true;
  int searches = 0, shows = 0, stops = 0;
  bool IsFindedHint() const override { return false; }
  void GetHintPieces() override { ++searches; }
  bool CanShowHint() const override { return hint; }
  void CoHint(float) override { ++shows; }
  void StopHint() override { ++stops; }
};

class ControllerTest : public PuzzleTest {
 protected:
  static constexpr int kSeed = 7;

  void SetUp() override {
    PuzzleTest::SetUp();
    nibtest::UseMemoryFs();
    QVCommon::QVTool::SetSeed(kSeed);
  }

  // The level's entry of a per-cell array for the cell (x, y).
  static int& At(std::vector<int>& cells, int x, int y) { return cells[static_cast<size_t>(Data::ArrayIndex(x, y))]; }
  void SetPanel(int x, int y, Data::PanelCode code, int strength = 1) {
    At(level->panels, x, y) = static_cast<int>(code);
    At(level->strengths, x, y) = strength;
  }
  void SetPiece(int x, int y, Data::PieceCode code, int colorCode = 0) {
    At(level->pieces, x, y) = static_cast<int>(code);
    At(level->colors, x, y) = colorCode;
  }
  // Every cell of the level given a fixed colour, in a pattern without runs of three.
  void FixAllColours() {
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) At(level->colors, x, y) = 1 + (x + 2 * y) % 4;
  }

  void Lay() { SetUpLevel(gm, level.get(), kSeed); }
  void Play() {
    Lay();
    gm->StartGame();
  }
  PUMP_STATE Phase() const { return gm->Pump()->State(); }
  // Runs frames until the phase is the one asked for (at most `frames`); true when it got there.
  bool RunUntil(PUMP_STATE phase, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (Phase() == phase) return true;
      Frame();
    }
    return Phase() == phase;
  }
  // The distinct phases the loop went through over `frames` frames, in order.
  std::vector<PUMP_STATE> PhasesOver(int frames) {
    std::vector<PUMP_STATE> seen{Phase()};
    for (int i = 0; i < frames; ++i) {
      Frame();
      if (Phase() != seen.back()) seen.push_back(Phase());
    }
    return seen;
  }
  // No run of three matchable cells of one colour in a row or a column (a run of cells whose colours
  // the level fixes stays: only cells of random colour are changed).
  bool NoReadyMatch(const Data::Level* laid = nullptr) const {
    auto fixed = [laid](const Board* b) {
      if (!laid) return false;
      const size_t i = static_cast<size_t>(Data::ArrayIndex(b->X(), b->Y()));
      return i < laid->colors.size() && laid->colors[i] > 0;
    };
    for (Board* b : gm->Boards()) {
      if (!b->IsMatchable()) continue;
      const int c = b->ColorIndex();
      for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        Board* n1 = gm->Item(b->X() + dx, b->Y() + dy);
        Board* n2 = gm->Item(b->X() + 2 * dx, b->Y() + 2 * dy);
        if (n1 && n2 && n1->IsMatchable() && n2->IsMatchable() && n1->ColorIndex() == c && n2->ColorIndex() == c &&
            !(fixed(b) && fixed(n1) && fixed(n2)))
          return false;
      }
    }
    return true;
  }
  int FilledCount() const {
    int n = 0;
    for (Board* b : gm->Boards()) n += b->IsFilled() ? 1 : 0;
    return n;
  }
};

inline const char* Name(PUMP_STATE s) {
  static const char* kNames[] = {"IDLE",     "WAIT",     "SHUFFLE",      "MATCH",        "PUZZLE",
                                 "DROP",     "TIMEBOMB", "SNOWMAN",      "CONVEYOR",     "COLORCHANGER",
                                 "PENGUIN_JUMP", "PENGUIN_SPAWN", "CANDYJAR", "CLEAR", "FAIL"};
  return kNames[static_cast<int>(s)];
}

inline std::string Names(const std::vector<PUMP_STATE>& phases) {
  std::string out;
  for (PUMP_STATE s : phases) out += std::string(out.empty() ? "" : " ") + Name(s);
  return out;
}

}  // namespace puzzletest
