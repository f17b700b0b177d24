#include "Measure.h"

#include <algorithm>
#include <climits>

#include "LevelPlayer.h"
#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/HintHandler.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/QKVRelay.h"
#include "framework/util/QVTool.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/MemoryFileSystem.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"

namespace levelgen {
namespace {

// The level as the game reads it from its resource: every cell array present, checked and repaired.
std::unique_ptr<Data::Level> AsShipped(const Data::Level& level) {
  auto clone = level.CloneDefinition();
  Data::LevelChecker::FillAbsentCellArrays(*clone);
  if (clone->key.empty()) clone->key = "levelgen";
  return clone;
}

std::string ErrorsOf(const rt::LogCapture& capture) {
  std::string out;
  for (const auto& line : capture.Lines())
    if (line.type == rt::LogType::Error || line.type == rt::LogType::Exception) {
      out += (out.empty() ? "" : "; ") + line.text;
      if (out.size() > 400) break;
    }
  return out;
}

// A straight run of three matchable cells of one colour, not all three fixed by the level.
bool ReadyMatch(GameManager* gm, const Data::Level& laid) {
  auto fixed = [&laid](const Board* b) {
    const size_t i = static_cast<size_t>(Data::ArrayIndex(b->X(), b->Y()));
    return i < laid.colors.size() && laid.colors[i] > 0;
  };
  for (Board* b : gm->Boards()) {
    if (!b->IsMatchable()) continue;
    const int c = b->ColorIndex();
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
      Board* n1 = gm->Item(b->X() + dx, b->Y() + dy);
      Board* n2 = gm->Item(b->X() + 2 * dx, b->Y() + 2 * dy);
      if (n1 && n2 && n1->IsMatchable() && n2->IsMatchable() && n1->ColorIndex() == c && n2->ColorIndex() == c &&
          !(fixed(b) && fixed(n1) && fixed(n2)))
        return true;
    }
  }
  return false;
}

int RoundScore(double v) { return std::max(100, static_cast<int>(v / 100.0 + 0.5) * 100); }

}  // namespace

Measurer::Measurer(const std::string& resources) {
  rt::Log::SetStderr(false);
  rt::ResetAll();
  rt::Resources::SetRoot(resources);
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::MemoryFileSystem>());
  gm_ = PuzzlePrefabs::CreatePuzzleBoard();
}

Measurer::~Measurer() { rt::ResetAll(); }

std::string Measurer::Check(const Data::Level& level) {
  auto shipped = AsShipped(level);
  for (const auto& p : Data::LevelChecker::CheckAndRepair(*shipped)) return "the level checker refuses it: " + p.text;
  for (const auto& p : Data::LevelChecker::CheckInfoTexts(*shipped)) return "the level checker refuses it: " + p.text;
  if (!gm_) return "no level controller";
  // As the content tests set every shipped level up: it settles, fills every cell that takes a piece, has
  // no ready-made run of random colours, logs no error and waits for the first move.
  for (int seed : {1, 7, 42}) {
    rt::LogCapture capture;
    QVCommon::QVTool::SetSeed(seed);
    gm_->Reset(shipped.get(), false);
    if (ReadyMatch(gm_, *shipped)) return "its set-up leaves a ready-made run of three (seed " + std::to_string(seed) + ")";
    gm_->StartGame();
    rt::Application::StepFrames(300, 1.0 / 60.0);
    if (gm_->State() != QKV_GAMESTATE::PLAY || !gm_->IsIdlePump() || !gm_->CanMove())
      return "its set-up does not settle into play (seed " + std::to_string(seed) + ")";
    for (Board* b : gm_->Boards())
      if (!b->IsFilled() && b->Panel() && b->Panel()->IsFillable())
        return "its set-up leaves the cell (" + std::to_string(b->X()) + ", " + std::to_string(b->Y()) + ") empty";
    const std::string errors = ErrorsOf(capture);
    if (!errors.empty()) return "its set-up logs an error: " + errors;
  }
  return "";
}

std::array<int, 5> Measurer::MovesToClear(const Data::Level& level) {
  auto shipped = AsShipped(level);
  Data::LevelChecker::CheckAndRepair(*shipped);
  shipped->allowedMoves = kMeasureMoves;
  // The level player's own play (the longest hinted link, drawn by pointer events at the cells), stopped at
  // the clear: bonus time, which the budget does not change, is left out.
  puzzletest::LevelPlayer player(gm_);  // makes the camera it draws through
  rt::Camera* cam = rt::Camera::main();
  auto at = [cam](const Board* b) { return cam->WorldToScreenPoint(b->Position()); };
  auto step = [] { rt::Application::Step(puzzletest::LevelPlayer::kStep); };
  std::array<int, 5> needed{};
  for (size_t s = 0; s < kSeeds.size(); ++s) {
    rt::LogCapture quiet;
    QVCommon::QVTool::SetSeed(kSeeds[s]);
    gm_->Reset(shipped.get(), false);
    gm_->StartGame();
    const int cap = puzzletest::LevelPlayer::FrameCap(*shipped);
    int stuck = 0;
    for (int frame = 0; frame < cap; ++frame) {
      const QKV_GAMESTATE state = gm_->State();
      if (state != QKV_GAMESTATE::PLAY && state != QKV_GAMESTATE::SHUFFLE && state != QKV_GAMESTATE::PAUSE) break;
      const bool ready = gm_->CanMove() && gm_->IsIdlePump() && gm_->IsStable() && gm_->SelectedBoard().empty() &&
                         gm_->Hints()->CanShowHint();
      if (!ready) {
        step();
        continue;
      }
      gm_->Hints()->GetHintPieces();  // the longest chain on the board as it is now, as the level player asks
      const int before = gm_->Moves();
      const std::vector<Board*> cells = gm_->Hints()->IsFindedHint() ? gm_->Hints()->Hint() : std::vector<Board*>{};
      if (cells.empty()) {
        step();
        continue;
      }
      rt::Input::InjectTouch(0, rt::TouchPhase::Began, at(cells.front()));
      step();
      for (size_t i = 1; i < cells.size(); ++i) {
        rt::Input::InjectTouch(0, rt::TouchPhase::Moved, at(cells[i]));
        step();
      }
      rt::Input::InjectTouch(0, rt::TouchPhase::Ended, at(cells.back()));
      step();
      frame += static_cast<int>(cells.size()) + 1;
      for (; gm_->HasPendingRelease() && frame < cap && gm_->State() == QKV_GAMESTATE::PLAY; ++frame) step();
      if (gm_->Moves() == before && ++stuck > 10) break;
    }
    const QKV_GAMESTATE state = gm_->State();
    const bool over = state != QKV_GAMESTATE::PLAY && state != QKV_GAMESTATE::SHUFFLE && state != QKV_GAMESTATE::PAUSE;
    needed[s] = over && gm_->IsClearedLevel(*shipped) ? gm_->Moves() : -1;
  }
  return needed;
}

bool Measurer::Tune(Data::Level& level, const Band& band, bool nearest, Measurement& out, std::string& why, bool* tooShort) {
  if (tooShort) *tooShort = false;
  out = Measurement{};
  out.needed = MovesToClear(level);
  const int seeds = static_cast<int>(kSeeds.size());
  // The wins the band allows: at least one, as a shipped level must be won on one of the seeds.
  const int kLo = std::max(1, (band.lo * seeds + 99) / 100);
  const int kHi = std::max(kLo, band.hi * seeds / 100);
  std::vector<int> sorted;
  for (int n : out.needed) sorted.push_back(n < 0 ? INT_MAX : n);
  std::sort(sorted.begin(), sorted.end());
  auto describe = [&] {
    std::string s = "moves to clear on the seeds:";
    for (int n : out.needed) {
      s += ' ';  // appended piece by piece: GCC 12 misreports " " + std::string
      s += n < 0 ? std::string("-") : std::to_string(n);
    }
    return s;
  };
  if (sorted[0] == INT_MAX) {
    why = "the level player clears it on no seed within " + std::to_string(kMeasureMoves) + " moves";
    return false;
  }
  int lo = sorted[static_cast<size_t>(kLo - 1)];
  int hi = kHi < seeds ? (sorted[static_cast<size_t>(kHi)] == INT_MAX ? kMeasureMoves : sorted[static_cast<size_t>(kHi)] - 1) : kMeasureMoves;
  if (lo == INT_MAX || lo > hi) {
    if (!nearest) {
      why = std::string("no budget gives a win rate in band ") + band.letter + " (" + std::to_string(band.lo) + "–" +
            std::to_string(band.hi) + " %); " + describe();
      return false;
    }
    // The nearest reachable rate: as many wins as the band asks where the seeds tie, else all there are.
    int best = 0;
    for (int n : sorted)
      if (n != INT_MAX) best = n;
    lo = hi = lo == INT_MAX ? best : lo;
  }
  const int fewest = nearest ? kFewestMoves : FewestMoves(band);
  if (lo < fewest) {
    if (tooShort) *tooShort = true;
    why = "the level player clears it in " + std::to_string(lo) + " moves; a level of band " + std::string(1, band.letter) +
          " asks at least " + std::to_string(fewest);
    return false;
  }
  // Easy bands get room above the measured need (the greedy player links the longest chain, a person
  // seldom does): a quarter more on the easiest, a tenth on the next; the harder ones get none.
  const int slack = band.rank == 0 ? std::max(3, lo / 4) : (band.rank == 1 ? std::max(1, lo / 10) : 0);
  int budget = std::min(hi, lo + slack);
  budget = std::max(budget, std::min(hi, fewest));

  // The level player's own plays at the budget decide: the rate must fall in the band (a move more or less
  // when the play at the limit differs from the measured one).
  auto shipped = AsShipped(level);
  Data::LevelChecker::CheckAndRepair(*shipped);
  puzzletest::LevelPlayer player(gm_);
  for (int round = 0; round < 4; ++round) {
    shipped->allowedMoves = budget;
    int wins = 0, used = 0;
    bool trivial = true;
    std::vector<std::int64_t> scores;
    for (int seed : kSeeds) {
      rt::LogCapture capture;
      // The moves a won play took are those made when bonus time starts (none left when it has none).
      int atBonus = -1;
      const int bonusId = QKVRelay::OnStartBonus.Add([&atBonus, this] { atBonus = gm_->Moves(); });
      const auto r = player.Play(shipped.get(), seed);
      QKVRelay::OnStartBonus.Remove(bonusId);
      const std::string errors = ErrorsOf(capture);
      if (!r.ended || r.gameOvers != 1 || r.refused != 0 || !errors.empty()) {
        why = "the level player's play on seed " + std::to_string(seed) + " goes wrong: " + r.Text() + (errors.empty() ? "" : " " + errors);
        return false;
      }
      if (r.won) {
        ++wins;
        const int moves = atBonus >= 0 ? std::min(atBonus, budget) : budget;
        used += moves;
        scores.push_back(r.score);
        trivial = trivial && moves * 3 < budget;
      } else {
        trivial = false;
      }
    }
    if (trivial && !nearest) {
      why = "the level player wins it in under a third of its moves on every seed";
      return false;
    }
    if (wins < kLo && budget < kMeasureMoves && round < 3) {
      ++budget;
      continue;
    }
    if (wins > kHi && budget > kFewestMoves && round < 3) {
      --budget;
      continue;
    }
    if ((wins < kLo || wins > kHi) && !nearest) {
      why = "at " + std::to_string(budget) + " moves the level player wins " + std::to_string(wins) + " of 5 seeds, outside band " +
            band.letter + "; " + describe();
      return false;
    }
    if (wins == 0) {
      why = "the level player wins it on no seed at " + std::to_string(budget) + " moves; " + describe();
      return false;
    }
    out.budget = budget;
    out.wins = wins;
    out.movesUsed = used;
    std::sort(scores.begin(), scores.end());
    const double least = static_cast<double>(scores.front()), middle = static_cast<double>(scores[scores.size() / 2]),
                 most = static_cast<double>(scores.back());
    // One star for any win, two for a middling play, three for the best play the measurement saw.
    out.stars[0] = RoundScore(least * 0.4);
    out.stars[1] = std::max(out.stars[0] + 100, RoundScore(middle * 0.8));
    out.stars[2] = std::max(out.stars[1] + 100, RoundScore(most));
    level.allowedMoves = budget;
    level.scoreToReach = {out.stars[0], out.stars[1], out.stars[2]};
    return true;
  }
  why = "no budget settles";
  return false;
}

}  // namespace levelgen
