#pragma once
// The hint finder and its animation. The idle phase asks it for a hint when none is known (GetHintPieces),
// sends the board to the shuffle when there is none, and after suggestionTimer idle seconds shows it
// (CoHint): the link line drawn through the chain cell by cell and faded out again. The hint is dropped
// (StopHint) whenever the board may have changed under it: a press on a piece, a move, a booster, input
// switched off, the shuffle, a new level.
//
// The search is one greedy walk per start cell over a snapshot of the board (HintBoard): the shuffle
// tries up to a thousand colourings in one frame on the same snapshot without touching a view.
//
// The controller owns one finder (GameManager::Hints()); tests may install another through
// GameManager::hintHandler and override the virtual operations.
#include <array>
#include <cstdint>
#include <vector>

#include "runtime/Routine.h"

class Board;
class GameManager;

// One hint candidate: a chain of same-coloured cells the player could link, in chain order.
struct HintData {
  std::vector<Board*> pieceList;
  int pieceCount = 0;
  bool IsContain(const Board* board) const;
};

// What the hint search reads of the board, cell by cell. A chain starts on a cell that is filled, holds
// exactly a normal piece and whose panel lets it be switched; it grows from its last cell to the first
// neighbour (in the cell's neighbour order) not yet in it, not cut off by a stick, filled, matchable and
// of the same colour; a cell whose panel does not let its piece be switched ends it.
class HintBoard {
 public:
  static constexpr int kCells = 81;
  static constexpr int kMinChain = 3;

  // Reads every cell of the controller.
  void Read(const GameManager& gm);
  // The colour of a cell as the search sees it (a shuffle tries colourings this way).
  void SetColor(int cell, int colorIndex) { color_[static_cast<size_t>(cell)] = static_cast<std::int8_t>(colorIndex); }
  int Color(int cell) const { return color_[static_cast<size_t>(cell)]; }

  // Every candidate, longest first (chains of equal length in the order they were found), into `out`,
  // each as cell indices in chain order. Returns the number found.
  int Search(std::vector<std::vector<int>>& out) const;
  // Whether any chain of three or more exists (the search stops at the first).
  bool HasHint() const;

 private:
  enum Flag : std::uint8_t { kStart = 1, kJoin = 2, kEnds = 4, kPackage = 8, kJamJar = 16 };
  // Grows the chain from `start`; the cells land in `chain`. True when it is a candidate.
  bool Walk(int start, std::vector<int>& chain) const;

  std::array<std::uint8_t, kCells> flags_{};
  std::array<std::int8_t, kCells> color_{};
  // The open steps from each cell, in its neighour order (a stick cuts a step off).
  std::array<std::array<std::int8_t, 8>, kCells> next_{};
  std::array<std::uint8_t, kCells> nextCount_{};
  // The searches' working lists, kept so that a search allocates nothing once warm.
  mutable std::vector<int> chain_;
  mutable std::vector<std::vector<int>> spare_;
};

class HintHandler {
 public:
  explicit HintHandler(GameManager* gm = nullptr) : gm_(gm) {}
  virtual ~HintHandler();
  HintHandler(const HintHandler&) = delete;
  HintHandler& operator=(const HintHandler&) = delete;

  // The last search found a hint.
  virtual bool IsFindedHint() const { return isFindedHint_; }
  // Searches the whole board: every candidate, longest first (Candidates()); the longest becomes the hint.
  virtual void GetHintPieces();
  // A hint is known.
  virtual bool CanShowHint() const { return !hint_.empty(); }
  // The hint animation is running.
  virtual bool IsPlaying() const { return isPlaying_; }
  // Starts the hint animation with `delay` seconds between its cells.
  virtual void CoHint(float delay);
  // Drops the hint and stops its animation and line.
  virtual void StopHint();

  // The cells of the current hint in chain order (empty when none is known).
  const std::vector<Board*>& Hint() const { return hint_; }
  // The candidates of the last search, longest first.
  const std::vector<HintData>& Candidates() const { return candidates_; }
  // Whether any candidate of the last search holds the cell.
  bool IsContain(const Board* board) const;
  // The chain that starts at that cell, as the search grows it (empty when it is no candidate).
  std::vector<Board*> FindHints(const Board* piece) const;
  GameManager* GM() const;

 private:
  rt::Routine Animate(std::vector<Board*> cells, float delay);

  GameManager* gm_;
  std::vector<Board*> hint_;
  std::vector<HintData> candidates_;
  bool isFindedHint_ = false;
  bool isPlaying_ = false;
  rt::Coroutine routine_;
  HintBoard board_;
  std::vector<std::vector<int>> found_;
  std::vector<HintData> spareCandidates_;  // candidates' lists kept for the next search
};
