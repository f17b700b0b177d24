/*
 * Passes blocks from cell to cell and makes new ones at the generators. UpdateCell runs the held
 * block, whose UpdateBlock may call back into Drop to hand it to the next cell. The link has two
 * ends, the cell's block and the block's cell, and Block sets both when it is given a block.
 */
#include "editor/prototype/ZVXCell.h"

#include "editor/prototype/ZVXBlock.h"
#include "editor/prototype/ZVXBoard.h"
#include "framework/pool/QVPool.h"
#include "runtime/GameObject.h"
#include "runtime/Transform.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/physics/Collider.h"

void ZVXCell::Awake() { boxCollider = gameObject()->GetComponent<rt::BoxCollider>(); }

void ZVXCell::Initialize(ZVXBoard* board, int x, int y, float size) {
  Board = board;
  X = x;
  Y = y;
  Size = size;
  if (rt::BoxCollider* box = boxCollider.get()) box->size = {size, size, 1.f};
  // The background fills exactly size × size world units.
  if (rt::SpriteRenderer* bg = background.get(); bg && bg->sprite()) {
    // A sprite 200 pixels wide at 100 per unit is 2 units wide, so size 1 needs a scale of 0.5.
    const rt::Sprite& s = *bg->sprite();
    bg->transform()->SetLocalScale(
        {s.pixelsPerUnit() / s.rect().width * size, s.pixelsPerUnit() / s.rect().height * size, 1.f});
  }
}

void ZVXCell::Type(ZVX_CELL_TYPE type) {
  cellType = type;
  rt::SpriteRenderer* bg = background.get();
  if (!bg) return;
  if (type == ZVX_CELL_TYPE::NORMAL || type == ZVX_CELL_TYPE::GENERATOR)
    bg->gameObject()->SetActive(true);
  else if (type == ZVX_CELL_TYPE::EMPTY)
    bg->gameObject()->SetActive(false);
}

void ZVXCell::Block(ZVXBlock* b) {
  block = b;
  if (!b) return;
  b->transform()->SetParent(transform(), true);
  b->cell = this;
}

ZVXCell* ZVXCell::Neighbour(ZVX_DIRECTION direction) const {
  // Indexed by the direction's enum value, so both tables must keep its order: DOWN is 6 and gives
  // (0, -1).
  static constexpr int kDx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  static constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  const ZVXBoard* board = Board.get();
  const int d = static_cast<int>(direction);
  if (!board || d < 0 || d > 7) return nullptr;
  return board->Cell(X + kDx[d], Y + kDy[d]);
}

bool ZVXCell::CanDrop() const {
  const ZVXCell* next = Next();
  return next && !next->IsFilled();
}

void ZVXCell::Drop() {
  ZVXCell* next = Next();
  ZVXBlock* b = block.get();
  if (!next || !b) return;
  next->Block(b);
  block = nullptr;
}

void ZVXCell::UpdateCell() {
  if (ZVXBlock* b = block.get()) b->UpdateBlock();
  // UpdateBlock may just have dropped the block, so a generator can refill in the same frame.
  if (cellType != ZVX_CELL_TYPE::GENERATOR || IsFilled()) return;
  ZVXBlock* fresh = QVPool::GetItem<ZVXBlock>(ZVXBoard::kBlockPool, transform());
  if (!fresh) return;
  // One pitch above the centre, so the block falls into its own cell first.
  fresh->transform()->SetLocalPosition({0.f, Size + ZVXCFG::CellPadding(), -1.f});
  // A block made above a falling one falls with it, so a column falls as a train.
  if (const ZVXCell* next = Next(); next && next->IsFilled()) fresh->speed = next->Block()->speed;
  Block(fresh);
}

void ZVXCell::RemoveBlock() {
  ZVXBlock* b = block.get();
  if (!b || b->State != ZVX_BLOCK_STATE::STABLE) return;
  QVPool::Abandon(b->gameObject());
  block = nullptr;
}

void ZVXCell::OnPointerPressed() {
  // Neighbours off the board are null: a press in a corner tries three cells.
  ZVXCell* plus[5] = {Up(), Left(), this, Right(), Down()};
  for (ZVXCell* c : plus)
    if (c) c->RemoveBlock();
}
