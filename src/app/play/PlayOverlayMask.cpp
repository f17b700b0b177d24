// The board mask with its cell windows, the placing of the instruction and the Use button, and the two
// notices the overlay shows by itself: the shuffle word and the frog's instruction.
#include "app/play/PlayOverlayHandler.h"
#include "app/play/UIMask.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "pieces/effects/BoardEffects.h"
#include "runtime/GameObject.h"
#include "runtime/tk/TextMesh.h"

using Pallomir::Diagnostics::Debugger;

// Hides the Use button whether the mask goes on or off, so a caller that wants the button must
// show it after this call.
void PlayOverlayHandler::ShowBoardMask(bool enable) {
  if (boardMask) boardMask->SetActive(enable);
  if (useItemBtn) useItemBtn->SetActive(false);
}

// Rebuilds the windows from nothing: the old ones go back to the pool, then each board whose panel
// is neither empty nor an invisible obstruction gets one. A board without a panel definition gets
// one too.
void PlayOverlayHandler::UpdateMaskPositionAndSize(rt::Vector3 camPos) {
  // A window the pool no longer counts as occupied is skipped, so none is given back twice.
  for (UIMask* m : masks)
    if (m && QVPool::IsOccupied(m->gameObject())) QVPool::Abandon(m->gameObject());
  masks.clear();
  GameManager* gm = GM();
  if (gm)
    for (Board* b : gm->Boards()) {
      const PanelDefinition* pnd = b->PND();
      if (pnd && (pnd->Is(Data::PanelCode::EmptyPanel) || pnd->Is(Data::PanelCode::InvisibleObstructionPanel))) continue;
      if (UIMask* m = MakeMaskFor(b)) masks.push_back(m);
    }
  // The root moves against the camera: a camera at (1.5, -2) puts it at (-1.5, 2).
  if (maskRoot) maskRoot->SetLocalPosition({-camPos.x, -camPos.y, 0.f});
  const float rootY = maskRoot ? maskRoot->localPosition().y : 0.f;
  // The windows' heights are relative to the root, so rootY is added: with rootY 2 and the last
  // window at 3, the text sits at 6. The button hangs 2 units under the first window, so both
  // places depend on the order of Boards().
  if (itemText && !masks.empty())
    itemText->transform()->SetLocalPosition({0.f, rootY + masks.back()->transform()->localPosition().y + 1.f, -1.f});
  if (useItemBtn && !masks.empty())
    useItemBtn->transform()->SetLocalPosition({0.f, rootY + masks.front()->transform()->localPosition().y - 2.f, -1.f});
  BoardMaskMesh::MarkAllDirty();
}

UIMask* PlayOverlayHandler::MakeMaskFor(Board* board) {
  Debugger::Assert(board != nullptr, "PlayOverlayHandler.MakeMaskFor : board is null");
  if (!board) return nullptr;
  // A null from the pool is passed on, and the caller leaves that cell out of the list.
  auto* m = QVPool::GetItem<UIMask>("mask2", maskRoot);
  if (!m) return nullptr;
  const float size = GM() ? GM()->Size() : QKVUtils::kDefaultSize;
  m->SetSize({size, size});
  const rt::Vector3 p = board->LocalPosition();
  m->transform()->SetLocalPosition({p.x, p.y, 0.f});
  m->RebuildMesh();
  return m;
}

void PlayOverlayHandler::UpdateMaskPosition(float height) {
  if (!boardMask) return;
  boardMask->transform()->SetLocalPosition(orgMaskPos + rt::Vector3{0.f, height, 0.f});
  // The background takes the opposite shift, which cancels the height its parent has just gained.
  if (rt::Transform* bg = boardMask->transform()->Find("Background"))
    bg->SetLocalPosition(orgMaskPos + rt::Vector3{0.f, -height, 0.f});
}

void PlayOverlayHandler::OnShuffle() {
  if (auto* word = QVPool::GetItem<WordEffect>("WordEffect", effects)) {
    word->transform()->SetLocalPosition({0.f, 0.f, -2.f});
    word->ShowWord(WORD_TYPE::SHUFFLE);
  }
}

void PlayOverlayHandler::OnEnableFrogJump(bool enabled) {
  if (itemText) {
    itemText->SetText("PICK MY LANDING SQUARE.\n I'M ABOUT TO SMASH SOME JEWEL!");
    itemText->Commit();
  }
  // This also hides the Use button, so none shows while the frog waits for a cell.
  ShowBoardMask(enabled);
}
