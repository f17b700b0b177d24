// The shuffle: when no link of three is left on the board, the plain pieces are given new colours until
// one is, with a short flicker of random colours before the colouring found is set.
#include <string>
#include <utility>
#include <vector>

#include "engine/GameManager.h"
#include "engine/HintHandler.h"
#include "engine/QKVRelay.h"
#include "leveldata/Kinds.h"
#include "pieces/NormalPiece.h"

namespace {
constexpr int kCoinColor = 5;
constexpr int kFlickerSteps = 10;
constexpr float kFlickerStep = 0.05f;
constexpr float kShuffleWait = 1.f;
}  // namespace

void GameManager::Shuffle() { StartCoroutine(CoShuffle()); }

rt::Routine GameManager::CoShuffle() {
  state_ = QKV_GAMESTATE::SHUFFLE;
  QKVRelay::FireOnShuffle();
  co_yield rt::WaitForSeconds{kShuffleWait};

  PieceDefinition* normal = GetPieceType<NormalPiece>();
  std::vector<Board*> cells;
  std::vector<int> colors;
  bool found = Hints()->CanShowHint();
  if (!found && normal) {
    Hints()->StopHint();
    // Coins, kinds that cannot be linked and kinds kept out of the shuffle stay as they are; every
    // other piece becomes a plain piece of a drawn colour.
    for (Board* b : boards_) {
      if (!b->IsFilled() || !b->PD()->isMatchable || b->ColorIndex() == kCoinColor || b->PD()->ignoreShuffle) continue;
      cells.push_back(b);
      colors.push_back(GetRandomColorIndex(-1));
      b->ResetPiece(normal, colors.back(), -1);
    }
    // The further colourings are tried on a snapshot of the board: only colours change between them,
    // so the search sees what the board would show without a view being touched.
    HintBoard snapshot;
    snapshot.Read(*this);
    found = snapshot.HasHint();
    for (int tries = 0; !found && tries < shuffleTries; ++tries) {
      for (size_t k = 0; k < cells.size(); ++k) {
        colors[k] = GetRandomColorIndex(-1);
        snapshot.SetColor(cells[k]->X() + WIDTH * cells[k]->Y(), colors[k]);
      }
      found = snapshot.HasHint();
    }
  }

  for (int step = 0; step < kFlickerSteps; ++step) {
    for (Board* b : cells) b->ResetPiece(normal, GetRandomColorIndex(-1), -1);
    co_yield rt::WaitForSeconds{kFlickerStep};
  }

  // Ended only when no colouring offered a link (the last one tried counts too); the board keeps the
  // flicker's colours.
  if (!found) {
    EndGame(GAMEOVER_REASON::NO_MORE_TO_MATCH, false, 0);
    co_return;
  }
  for (size_t k = 0; k < cells.size(); ++k) cells[k]->ResetPiece(normal, colors[k], -1);
  Hints()->StopHint();
  // A pause taken meanwhile resumes into play.
  if (state_ == QKV_GAMESTATE::PAUSE)
    pausedFrom_ = QKV_GAMESTATE::PLAY;
  else
    state_ = QKV_GAMESTATE::PLAY;
}

// ---- The older swap suggestions and the board dump ----

namespace {
constexpr QKV_DIRECTION kSwapOrder[] = {QKV_DIRECTION::UP, QKV_DIRECTION::DOWN, QKV_DIRECTION::LEFT, QKV_DIRECTION::RIGHT};

bool LetsSwitch(const Board* bd) { return bd->Panel() && bd->Panel()->IsSwitchable(); }
}  // namespace

std::vector<Board*> GameManager::GetCandidatesOfMatch(Board* bd) {
  std::vector<Board*> out;
  if (!bd) return out;
  if (bd->IsMatchable()) {
    if (!LetsSwitch(bd)) return out;
    for (QKV_DIRECTION d : kSwapOrder)
      if (Board* nb = (*bd)[d]; nb && IsMatchableBoardByColor(nb, bd->ColorIndex(), nb->GetNeighborDirection(bd)))
        out.push_back(nb);
    return out;
  }
  for (QKV_DIRECTION d : kSwapOrder)
    if (Board* nb = (*bd)[d]; nb && IsCombinable(bd, nb)) out.push_back(nb);
  return out;
}

std::vector<std::pair<Board*, std::vector<Board*>>> GameManager::GetSuggestablePieces() {
  std::vector<std::pair<Board*, std::vector<Board*>>> out;
  for (Board* bd : boards_)
    if (auto candidates = GetCandidatesOfMatch(bd); !candidates.empty()) out.emplace_back(bd, std::move(candidates));
  return out;
}

std::vector<Board*> GameManager::GetCandidatesOfMatch2(Board* bd) {
  std::vector<Board*> out;
  if (!bd) return out;
  if (bd->IsMatchable()) {
    if (!LetsSwitch(bd)) return out;
    // The runs are gathered neighbour after neighbour until two cells would line up with this one.
    for (QKV_DIRECTION d : kSwapOrder) {
      Board* nb = (*bd)[d];
      if (!nb) continue;
      const auto run = MatchableBoardByColor(nb, bd->ColorIndex(), nb->GetNeighborDirection(bd));
      out.insert(out.end(), run.begin(), run.end());
      if (out.size() >= 2) {
        out.push_back(bd);
        return out;
      }
    }
    return out;
  }
  for (QKV_DIRECTION d : kSwapOrder)
    if (Board* nb = (*bd)[d]; nb && IsCombinable(bd, nb)) {
      out.push_back(bd);
      out.push_back(nb);
    }
  return out;
}

std::vector<Board*> GameManager::GetSuggestablePieces2() {
  for (Board* bd : boards_)
    if (auto found = GetCandidatesOfMatch2(bd); !found.empty()) return found;
  return {};
}

std::string GameManager::ToString() const {
  std::string out;
  for (int y = HEIGHT - 1; y >= 0; --y) {
    for (int x = 0; x < WIDTH; ++x) {
      const Board* b = Item(x, y);
      if (!b) continue;
      if (b->PND() && b->PND()->Is(Data::PanelCode::EmptyPanel))
        out += '9';
      else if (b->IsFilled())
        out += std::to_string(b->ColorIndex());
    }
    out += '\n';
  }
  return out;
}
