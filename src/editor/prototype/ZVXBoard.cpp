/*
 * Lays out a grid of pooled cells, gives each a type and runs them every frame. Start calls
 * Invalidate, which fills the cells list, and then Load, which only walks that list, so their
 * order matters. Update, and the cells seeking a neighbour, look cells up by coordinates and get
 * null outside the grid.
 */
#include "editor/prototype/ZVXBoard.h"

#include <string>

#include "editor/prototype/ZVXCell.h"
#include "editor/prototype/ZVXSetting.h"
#include "framework/pool/QVPool.h"
#include "framework/pool/QVRecycler.h"
#include "runtime/GameObject.h"
#include "runtime/Transform.h"

namespace {
// The centre of cell i of n along one axis, with the board centred on its origin.
float Along(int i, int n) {
  // The first two terms give the centre of cell 0. With size 1, padding 0 and n = 9, cell 0 lies
  // at 0.5 - 4.5 = -4 and cell 8 at 4.
  const float size = ZVXCFG::CellSize(), pad = ZVXCFG::CellPadding();
  return size / 2.f - (size * static_cast<float>(n) + pad * static_cast<float>(n - 1)) / 2.f +
         (size + pad) * static_cast<float>(i);
}
}  // namespace

ZVXCell* ZVXBoard::Cell(int index) const {
  return index >= 0 && index < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(index)].get() : nullptr;
}

ZVXCell* ZVXBoard::Cell(int x, int y) const {
  const int w = ZVXCFG::Width(), h = ZVXCFG::Height();
  // Without the test of x, (-1, 1) on a board 9 wide would give index 8, the right end of the row
  // below.
  if (x < 0 || x >= w || y < 0 || y >= h) return nullptr;
  return Cell(x + w * y);
}

void ZVXBoard::ClearCells() {
  for (const auto& ref : cells) {
    ZVXCell* c = ref.get();
    if (!c) continue;
    // Cells with a recycler go back to the pool; others are destroyed.
    if (c->gameObject()->GetComponent<QVRecycler>())
      QVPool::Abandon(c->gameObject());
    else
      rt::Destroy(c->gameObject());
  }
  cells.clear();
}

void ZVXBoard::Invalidate() {
  ClearCells();
  const int w = ZVXCFG::Width(), h = ZVXCFG::Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      ZVXCell* c = QVPool::GetItem<ZVXCell>(kCellPool, transform());
      if (!c) return;
      c->gameObject()->SetName("Cell " + std::to_string(x) + "x" + std::to_string(y));
      c->transform()->SetLocalPosition({Along(x, w), Along(y, h), 0.f});
      c->Initialize(this, x, y, ZVXCFG::CellSize());
      cells.push_back(rt::Ref<ZVXCell>(c));
    }
}

void ZVXBoard::Load() {
  const int top = ZVXCFG::Height() - 1;
  for (const auto& ref : cells)
    if (ZVXCell* c = ref.get()) c->Type(c->Y == top ? ZVX_CELL_TYPE::GENERATOR : ZVX_CELL_TYPE::NORMAL);
}

void ZVXBoard::Start() {
  Invalidate();
  Load();
}

void ZVXBoard::Update() {
  // Rows from the bottom up: a block that drops into a lower cell waits for the next frame.
  const int w = ZVXCFG::Width(), h = ZVXCFG::Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ZVXCell* c = Cell(x, y)) c->UpdateCell();
}
