#pragma once
// A greedy player for whole levels, for the tests of every shipped level (and of the level themes and
// piece kinds to come): it sets a level up as the play screen does, waits until the controller takes a
// link, asks the hint finder for the longest chain on the board, draws it with pointer events at the
// cells' screen positions (through the runtime's input, the piece views' trackers and the controller's
// link input, as a finger would) and repeats until the level is over. A frame cap stops a level that
// never ends. What the controller reported on the way is gathered for the test to check.
//
// It needs only the controller and the runtime (the benchmarks play levels with it too).
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/GameManager.h"
#include "engine/HintHandler.h"
#include "engine/QKVRelay.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"

namespace puzzletest {

class LevelPlayer {
 public:
  struct Result {
    bool ended = false;    // the level reached OVER within the frame cap
    int gameOvers = 0;     // OnGameOver events
    bool won = false;      // as the last OnGameOver said
    int grade = 0;         // as the last OnGameOver said
    std::int64_t score = 0;
    GAMEOVER_REASON reason = GAMEOVER_REASON::NONE;
    int moves = 0;         // moves counted by the controller (bonus time included)
    int links = 0;         // links the player drew
    int refused = 0;       // drawn links the controller did not take as a move
    int interrupted = 0;   // drawn links overtaken by the board: a cell of theirs changed meanwhile (a coin
                           // landed), the board destroyed pieces meanwhile (a jam jar's beams landed), or
                           // the level ended before their release was decided
    int shuffles = 0;
    int frames = 0;
    std::string Text() const {
      return std::string(ended ? (won ? "won" : "lost") : "NOT ENDED") + " reason " + std::to_string(static_cast<int>(reason)) +
             " grade " + std::to_string(grade) + " score " + std::to_string(score) + " moves " + std::to_string(moves) +
             " links " + std::to_string(links) + " refused " + std::to_string(refused) + " interrupted " +
             std::to_string(interrupted) + " frames " + std::to_string(frames);
    }
  };

  // Frames run at this step (seconds) unless the player is made with another: coarser than a display's,
  // the same game.
  static constexpr double kStep = 1.0 / 30.0;

  // Called around every frame the player runs, so a benchmark can time the engine's frames alone and a
  // test can count what they allocate (the player's own hint search and input are outside).
  std::function<void()> beforeFrame, afterFrame;

  // Uses the scene's main camera, or makes one that sees the whole board.
  explicit LevelPlayer(GameManager* gm, double step = kStep) : gm_(gm), step_(step) {
    cam_ = rt::Camera::main();
    if (!cam_) {
      auto* go = rt::GameObject::Create("LevelPlayerCamera");
      go->SetTag("MainCamera");
      go->transform()->SetPosition({0, 0, -20});
      cam_ = go->AddComponent<rt::Camera>();
      cam_->orthographicSize = 12;
    }
  }

  // A seed that leaves the game's generator as it is (seeded or not), as a play screen that sets no seed.
  static constexpr int kGeneratorAsItIs = std::numeric_limits<int>::min();

  // Plays the level on that seed until it is over or `frameCap` frames have run (0: a cap from the
  // level's limit).
  Result Play(const Data::Level* level, int seed, int frameCap = 0) {
    Result r;
    if (!level) return r;  // nothing to play: not ended
    const int overId = QKVRelay::OnGameOver.Add([&r](bool isWin, int grade, std::int64_t score) {
      ++r.gameOvers;
      r.won = isWin;
      r.grade = grade;
      r.score = score;
      return 0;
    });
    const int shuffleId = QKVRelay::OnShuffle.Add([&r] { ++r.shuffles; });
    // Pieces the board destroys while a link is drawn or its release waits (a jam jar's beams land a few
    // seconds after its move, whatever the player does meanwhile): a link they overtake is interrupted.
    int destroyedMeanwhile = 0;
    const int destroyId = QKVRelay::OnPieceDestroy.Add([&destroyedMeanwhile](GamePiece*) { ++destroyedMeanwhile; });
    // As the play screen sets a level up: the seed first (QVTool.Rand follows it), then the reset.
    if (seed != kGeneratorAsItIs) QVCommon::QVTool::SetSeed(seed);
    gm_->Reset(level, false);
    gm_->StartGame();
    if (frameCap <= 0) frameCap = FrameCap(*level, step_);
    for (; r.frames < frameCap && gm_->State() != QKV_GAMESTATE::OVER; ++r.frames) {
      if (ReadyForALink()) {
        // The longest chain on the board as it is now: a hint found before late hits refilled cells
        // may no longer be a link.
        gm_->Hints()->GetHintPieces();
        if (!gm_->Hints()->IsFindedHint()) {
          Step();
          continue;
        }
        const int before = gm_->Moves();
        const std::vector<Board*> cells = gm_->Hints()->Hint();
        std::vector<int> colours;
        for (const Board* b : cells) colours.push_back(b->ColorIndex());
        destroyedMeanwhile = 0;
        Draw(cells, r);
        ++r.links;
        // A release made while the board still settles is decided later, by the idle phase.
        for (; gm_->HasPendingRelease() && r.frames < frameCap && gm_->State() == QKV_GAMESTATE::PLAY; ++r.frames) Step();
        if (gm_->Moves() == before) {
          bool changed = gm_->State() != QKV_GAMESTATE::PLAY || destroyedMeanwhile > 0;
          for (size_t i = 0; i < cells.size(); ++i) changed = changed || cells[i]->ColorIndex() != colours[i];
          ++(changed ? r.interrupted : r.refused);
        }
        // A link refused again and again would draw for ever; the cap ends it.
        if (r.refused + r.interrupted > 10) break;
        continue;
      }
      Step();
    }
    r.ended = gm_->State() == QKV_GAMESTATE::OVER;
    r.reason = gm_->GameoverReason;
    r.moves = gm_->Moves();
    QKVRelay::OnGameOver.Remove(overId);
    QKVRelay::OnShuffle.Remove(shuffleId);
    QKVRelay::OnPieceDestroy.Remove(destroyId);
    return r;
  }

  // Enough frames for every move to settle and for bonus time, with room to spare.
  static int FrameCap(const Data::Level& level, double step = kStep) {
    const double seconds = level.isTimerGame ? level.givenTime * 2.0 + 120.0 : level.allowedMoves * 12.0 + 120.0;
    return static_cast<int>(seconds / step);
  }

 private:
  void Step() {
    if (beforeFrame) beforeFrame();
    rt::Application::Step(step_);
    if (afterFrame) afterFrame();
  }

  // The controller takes a press and knows a hint.
  bool ReadyForALink() const {
    return gm_->CanMove() && gm_->IsIdlePump() && gm_->IsStable() && gm_->SelectedBoard().empty() &&
           gm_->Hints()->CanShowHint();
  }

  rt::Vector2 At(const Board* b) const { return cam_->WorldToScreenPoint(b->Position()); }

  // Press on the first cell, move through the others, release on the last: one frame per event.
  void Draw(std::vector<Board*> cells, Result& r) {
    if (cells.empty()) return;
    rt::Input::InjectTouch(0, rt::TouchPhase::Began, At(cells.front()));
    Step();
    for (size_t i = 1; i < cells.size(); ++i) {
      rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At(cells[i]));
      Step();
    }
    rt::Input::InjectTouch(0, rt::TouchPhase::Ended, At(cells.back()));
    Step();
    r.frames += static_cast<int>(cells.size()) + 1;
  }

  GameManager* gm_;
  double step_;
  rt::Camera* cam_ = nullptr;
};

}  // namespace puzzletest
