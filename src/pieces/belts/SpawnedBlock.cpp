/*
 * Keeps one running total per kind code: Reset enters a view in the total of its kind, and Release
 * or OnDestroy takes it out again.
 */
#include "pieces/belts/SpawnedBlock.h"

#include "runtime/Reset.h"

std::array<int, Data::kPieceKindCount> SpawnedBlock::totals_{};
static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "SpawnedBlock", &SpawnedBlock::ResetStatics);

void SpawnedBlock::ResetStatics() { totals_.fill(0); }

int SpawnedBlock::TotalCount(Data::PieceCode code) {
  const int i = static_cast<int>(code);
  return i >= 0 && i < Data::kPieceKindCount ? totals_[static_cast<size_t>(i)] : 0;
}

void SpawnedBlock::Reset() {
  Block::Reset();
  const int i = static_cast<int>(countAs);
  if (counted_ >= 0 || i < 0 || i >= Data::kPieceKindCount) return;
  counted_ = i;
  ++totals_[static_cast<size_t>(i)];
}

void SpawnedBlock::Release() {
  Uncount();
  Block::Release();
}

void SpawnedBlock::OnDestroy() {
  Uncount();
  Block::OnDestroy();
}

void SpawnedBlock::Uncount() {
  // The decrement uses the code stored at Reset, not countAs, so a changed countAs still lowers
  // the right total; -1 makes a second call do nothing.
  if (counted_ < 0) return;
  --totals_[static_cast<size_t>(counted_)];
  counted_ = -1;
}
