#include "engine/HintHandler.h"

#include <algorithm>
#include <bitset>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/LineHandler.h"
#include "engine/LinkRules.h"
#include "engine/PieceDefinition.h"
#include "engine/QKVUtils.h"
#include "leveldata/Kinds.h"

namespace {

int IndexOf(const Board* b) { return b->X() + 9 * b->Y(); }

}  // namespace

bool HintData::IsContain(const Board* board) const {
  return std::find(pieceList.begin(), pieceList.end(), board) != pieceList.end();
}

// ---- The snapshot and its search ----

void HintBoard::Read(const GameManager& gm) {
  // Most boards have no stick at all: then no step is cut and the link rules need not be asked.
  const bool sticks = std::any_of(gm.Boards().begin(), gm.Boards().end(), [](const Board* b) {
    return b->BlockerHDurability() >= 0 || b->BlockerVDurability() >= 0;
  });
  for (const Board* b : gm.Boards()) {
    const size_t i = static_cast<size_t>(IndexOf(b));
    std::uint8_t f = 0;
    const bool filled = b->IsFilled();
    const bool switchable = b->Panel() && b->Panel()->IsSwitchable();
    if (filled && switchable && b->PD()->Is(Data::PieceCode::NormalPiece)) f |= kStart;
    if (filled && b->IsMatchable()) f |= kJoin;
    if (!switchable) f |= kEnds;
    if (filled && b->PD()->Is(Data::PieceCode::PackagePiece)) f |= kPackage;
    if (filled && b->PD()->Is(Data::PieceCode::JamJarPiece)) f |= kJamJar;
    flags_[i] = f;
    color_[i] = static_cast<std::int8_t>(b->ColorIndex());
    std::uint8_t n = 0;
    for (const Board* nb : b->Neighbours())
      if (!sticks || !LinkRules::IsBlocked(b, nb)) next_[i][n++] = static_cast<std::int8_t>(IndexOf(nb));
    nextCount_[i] = n;
  }
}

bool HintBoard::Walk(int start, std::vector<int>& chain) const {
  chain.clear();
  std::bitset<kCells> in;
  chain.push_back(start);
  in.set(static_cast<size_t>(start));
  int last = start;
  // No backtracking: the first neighbour that qualifies is taken and the walk goes on from it.
  while (!(flags_[static_cast<size_t>(last)] & kEnds)) {
    const size_t l = static_cast<size_t>(last);
    int taken = -1;
    for (std::uint8_t k = 0; k < nextCount_[l]; ++k) {
      const int n = next_[l][k];
      const size_t ni = static_cast<size_t>(n);
      if (in.test(ni) || !(flags_[ni] & kJoin) || color_[ni] != color_[l]) continue;
      taken = n;
      break;
    }
    if (taken < 0) break;
    chain.push_back(taken);
    in.set(static_cast<size_t>(taken));
    last = taken;
  }
  if (static_cast<int>(chain.size()) < kMinChain) return false;
  // A chain of packages only, or of jam jars only, is no link.
  auto all = [&](std::uint8_t flag) {
    return std::all_of(chain.begin(), chain.end(), [&](int c) { return (flags_[static_cast<size_t>(c)] & flag) != 0; });
  };
  return !all(kPackage) && !all(kJamJar);
}

int HintBoard::Search(std::vector<std::vector<int>>& out) const {
  // Every list used here keeps its storage for the next search (the idle phase searches after each
  // move): the chain, and the lists `out` no longer needs, which wait in spare_.
  std::bitset<kCells> taken;
  size_t count = 0;
  std::vector<int>& chain = chain_;
  chain.reserve(kCells);
  // Room for every chain a board can hold, and every list room for the longest chain: the sort below
  // moves lists between places, so any of them may take any chain next time.
  out.reserve(kCells);
  spare_.reserve(kCells);
  for (int i = 0; i < kCells; ++i) {
    if (!(flags_[static_cast<size_t>(i)] & kStart) || taken.test(static_cast<size_t>(i))) continue;
    if (!Walk(i, chain)) continue;
    for (int c : chain) taken.set(static_cast<size_t>(c));
    if (out.size() <= count) {
      out.emplace_back();
      if (!spare_.empty()) {
        out.back().swap(spare_.back());
        spare_.pop_back();
      }
      out.back().reserve(kCells);
    }
    out[count++].assign(chain.begin(), chain.end());
  }
  while (out.size() > count) {
    spare_.push_back(std::move(out.back()));
    out.pop_back();
  }
  // Longest first, equal lengths in the order found: an insertion sort (stable, and with no buffer
  // of its own, unlike std::stable_sort); a board holds at most 27 chains.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j - 1].size() < out[j].size(); --j) out[j - 1].swap(out[j]);
  return static_cast<int>(count);
}

bool HintBoard::HasHint() const {
  std::vector<int>& chain = chain_;
  chain.reserve(kCells);
  // Cells of a rejected chain may still start or join a later one; only a found chain ends the search.
  for (int i = 0; i < kCells; ++i)
    if ((flags_[static_cast<size_t>(i)] & kStart) && Walk(i, chain)) return true;
  return false;
}

// ---- The finder ----

HintHandler::~HintHandler() = default;

GameManager* HintHandler::GM() const { return gm_ ? gm_ : QKVUtils::GM; }

void HintHandler::GetHintPieces() {
  GameManager* gm = GM();
  while (!candidates_.empty()) {
    spareCandidates_.push_back(std::move(candidates_.back()));
    candidates_.pop_back();
  }
  isPlaying_ = false;
  if (!gm || gm->Boards().size() != static_cast<size_t>(HintBoard::kCells)) {
    isFindedHint_ = false;
    return;
  }
  board_.Read(*gm);
  board_.Search(found_);
  const auto& cells = gm->Boards();
  // Room for every chain a board can hold, each list and the hint room for the longest: a search that
  // finds more or longer chains than any before (one move in forty or so) then grows nothing.
  if (candidates_.capacity() < static_cast<size_t>(HintBoard::kCells)) {
    candidates_.reserve(HintBoard::kCells);
    spareCandidates_.reserve(HintBoard::kCells);
    hint_.reserve(HintBoard::kCells);
  }
  // The candidates' lists are kept for the next search, those not needed now in spareCandidates_.
  for (const auto& chain : found_) {
    HintData& data = candidates_.emplace_back();
    if (!spareCandidates_.empty()) {
      data.pieceList.swap(spareCandidates_.back().pieceList);
      spareCandidates_.pop_back();
    }
    data.pieceList.clear();
    data.pieceList.reserve(HintBoard::kCells);
    for (int c : chain) data.pieceList.push_back(cells[static_cast<size_t>(c)]);
    data.pieceCount = static_cast<int>(data.pieceList.size());
  }
  isFindedHint_ = !candidates_.empty();
  // The hint is what this search found: with nothing found there is none (an older one would name cells
  // that are no link any more, and keep the board from its shuffle).
  if (isFindedHint_)
    hint_ = candidates_.front().pieceList;
  else
    hint_.clear();
}

bool HintHandler::IsContain(const Board* board) const {
  return std::any_of(candidates_.begin(), candidates_.end(), [board](const HintData& d) { return d.IsContain(board); });
}

std::vector<Board*> HintHandler::FindHints(const Board* piece) const {
  for (const HintData& d : candidates_)
    if (!d.pieceList.empty() && d.pieceList.front() == piece) return d.pieceList;
  return {};
}

void HintHandler::CoHint(float delay) {
  GameManager* gm = GM();
  if (!gm || hint_.empty()) return;
  if (routine_.IsRunning()) gm->StopCoroutine(routine_);
  routine_ = gm->StartCoroutine(Animate(hint_, delay));
}

rt::Routine HintHandler::Animate(std::vector<Board*> cells, float delay) {
  isPlaying_ = true;
  LineHandler* line = GM() ? GM()->lineHandler : nullptr;
  if (line) line->MakeLineFadeIn(cells, delay);
  co_yield rt::WaitForSeconds{delay * static_cast<float>(cells.size()) + 1.f};
  if (line) line->ResetLineFadeOut(cells);
  isPlaying_ = false;
}

void HintHandler::StopHint() {
  hint_.clear();
  isFindedHint_ = false;
  isPlaying_ = false;
  GameManager* gm = GM();
  if (!gm) return;
  if (routine_.IsRunning()) gm->StopCoroutine(routine_);
  routine_ = {};
  if (LineHandler* line = gm->lineHandler) {
    line->StopLineRoutine();
    line->ResetLine();
  }
}
