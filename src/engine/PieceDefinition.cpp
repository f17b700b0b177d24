/*
 * Supplies the inert defaults that piece kinds override, the colour and skin lookups, and static
 * helpers that work on cells and links. The lookups fall back to a usable value when an index does
 * not fit the skins. The swap helpers exchange pointers between the caller's cell and a link,
 * leaving the board as it is. The merge trail runs from MakeMergeEffect through AnimateMerge,
 * where IsMergeEffect picks out the cells to pass over.
 */
#include "engine/PieceDefinition.h"

#include <algorithm>
#include <utility>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "pieces/effects/BlockTraceEffect.h"

using Data::PanelCode;
using Data::PieceCode;

void PieceDefinition::OnHit(GamePiece*) {}
void PieceDefinition::OnSplashHit(GamePiece*) {}
void PieceDefinition::OnPieceClick(GamePiece*) {}
void PieceDefinition::OnPieceCreate(GamePiece*) {}
int PieceDefinition::OnPieceDestroy(GamePiece*, bool, int) { return 0; }
void PieceDefinition::OnPieceDestroyed(Board*, int) {}

int PieceDefinition::GetColorIndex() {
  GameManager* gm = GM();
  const int drawn = gm ? gm->GetRandomColorIndex(-1) : 0;
  // Held at 0 or more so that the clamp's bounds stay in order when there are no skins. With 5
  // skins a drawn 6 becomes 4; with none the result is 0.
  const int last = std::max(0, static_cast<int>(skin.size()) - 1);
  return std::clamp(drawn, 0, last);
}

float PieceDefinition::ShowDestroyEffect(GamePiece*) { return 0.f; }
bool PieceDefinition::IsChanceOfSpawn() { return false; }
bool PieceDefinition::IsChanceOfSpawn(Point) { return false; }
PieceDefinition* PieceDefinition::GetSpawnableDefinition(Point) { return nullptr; }
void PieceDefinition::PerformPower(GamePiece*) {}
bool PieceDefinition::IsCombinable(GamePiece*, GamePiece*) { return false; }
float PieceDefinition::PerformCombinationPower(Board*, Board*, GamePiece*, GamePiece*) { return 0.f; }
bool PieceDefinition::Match(Board*&, std::vector<Board*>&, std::vector<Board*>&, int& score) {
  // Written even though nothing matches, so a caller that passed an unset score reads 0.
  score = 0;
  return false;
}
bool PieceDefinition::Link(GamePiece*, std::vector<Board*>&) { return false; }
bool PieceDefinition::IsSwitchableHorizontal(GamePiece*) { return true; }
bool PieceDefinition::IsSwitchableVertical(GamePiece*) { return true; }

GameManager* PieceDefinition::GM() const { return QKVUtils::GM; }

int PieceDefinition::FireOnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) {
  const int score = OnPieceDestroy(gp, isByMatch, colorIndex);
  // The score is already fixed here, so what the relay's listeners do cannot change the returned
  // value.
  QKVRelay::FireOnPieceDestroy(gp);
  return score;
}

const std::string& PieceDefinition::GetMold(int index) const {
  // Static because a reference is returned; an ordinary local string would be destroyed on return.
  static const std::string kNone;
  if (HasSkin(index)) return skin[static_cast<size_t>(index)];
  // Must be tested before front() below, which needs at least one element. With 3 skins, index 3
  // or -1 gets past this test and yields skin 0.
  if (skin.empty()) {
    PuzzleLog::ErrorOnce("PieceDefinition.GetMold : " + std::string(ClassName()) + " has no skin.");
    return kNone;
  }
  PuzzleLog::ErrorOnce("PieceDefinition.GetMold : Color index is wrong. " + std::string(ClassName()) + " has no skin " +
                       std::to_string(index) + "; the first one is shown.");
  return skin.front();
}

// ---- Frog and mystery swaps ----

Board* PieceDefinition::FindFrogBoard(Board* bd, const std::vector<Board*>* linkX, const std::vector<Board*>* linkY) {
  // IsFilled is asked before PD() is used, so an empty cell is simply not a frog. Null cells are
  // accepted too.
  auto isFrog = [](const Board* b) { return b && b->IsFilled() && b->PD()->Is(PieceCode::FrogPiece); };
  if (isFrog(bd)) return bd;
  for (const auto* link : {linkX, linkY})
    if (link)
      for (Board* b : *link)
        if (isFrog(b)) return b;
  return nullptr;
}

bool PieceDefinition::SearchAndSwap(Board*& bd, std::vector<Board*>& link) {
  // The loop variable refers to the list's own entry, so the swap changes both the caller's bd and
  // the list. With bd = A and link {B, C}, where B is the first normal piece, the result is bd = B
  // and link {A, C}. A plain copy would leave A out of the list.
  for (Board*& b : link) {
    if (b && b->IsFilled() && b->PD()->Is(PieceCode::NormalPiece)) {
      std::swap(bd, b);
      return true;
    }
  }
  return false;
}

namespace {
bool SwapIfKind(Board*& bd, std::vector<Board*>* linkX, std::vector<Board*>* linkY, PieceCode kind) {
  // A cell of another kind leaves bd and both lists untouched.
  if (!bd || !bd->IsFilled() || !bd->PD()->Is(kind)) return false;
  // Returning here keeps it to one trade; a second would move bd on again. When neither list has a
  // normal piece the result is false and nothing has changed.
  if (linkX && PieceDefinition::SearchAndSwap(bd, *linkX)) return true;
  return linkY && PieceDefinition::SearchAndSwap(bd, *linkY);
}
}  // namespace

bool PieceDefinition::SwapFrogPiece(Board*& bd, std::vector<Board*>* linkX, std::vector<Board*>* linkY) {
  return SwapIfKind(bd, linkX, linkY, PieceCode::FrogPiece);
}

bool PieceDefinition::SwapMysteryPiece(Board*& bd, std::vector<Board*>* linkX, std::vector<Board*>* linkY) {
  return SwapIfKind(bd, linkX, linkY, PieceCode::MysteryPiece);
}

// ---- Merge trail ----

void PieceDefinition::MakeMergeEffect(Board* bd, const std::vector<Board*>* linkX, const std::vector<Board*>* linkY) {
  if (linkX) AnimateMerge(bd, *linkX);
  if (linkY) AnimateMerge(bd, *linkY);
}

void PieceDefinition::AnimateMerge(Board*, const std::vector<Board*>& link) {
  for (Board* b : link) {
    // A true IsMergeEffect leaves the cell out. The piece is tested as well, because the trail
    // starts from its position.
    if (!b || IsMergeEffect(b) || !b->Piece()) continue;
    if (auto* trace = QVPool::GetItem<BlockTraceEffect>("BlockTraceEffect")) trace->PlayWithStartPosition(b->Piece()->Position());
  }
}

// True means that no trail starts from this cell. Null counts as true, so AnimateMerge can rely on
// it to pass over missing cells.
bool PieceDefinition::IsMergeEffect(Board* bd) {
  if (!bd) return true;
  if (IsSpecialPiece(bd)) return true;
  if (bd->IsFilled()) {
    PieceDefinition* pd = bd->PD();
    if (pd->Is(PieceCode::PenguinPiece) || pd->Is(PieceCode::FairyPiece) || pd->Is(PieceCode::FrogPiece)) return true;
  }
  // Asked for empty cells too, since a cage or lock belongs to the panel and not to the piece.
  PanelDefinition* pnd = bd->PND();
  return pnd && (pnd->Is(PanelCode::CagePanel) || pnd->Is(PanelCode::LockedPanel));
}

bool PieceDefinition::IsSpecialPiece(Board* bd) {
  // Must come first, as PD() is used below without a null test.
  if (!bd || !bd->IsFilled()) return false;
  PieceDefinition* pd = bd->PD();
  return pd->Is(PieceCode::SpecialFive) || pd->Is(PieceCode::BombPiece) || pd->Is(PieceCode::VerticalPiece) ||
         pd->Is(PieceCode::HorizontalPiece) || pd->Is(PieceCode::XPiece);
}

// Looks only at the two lists, so a caller that also cares about its own cell has to test that
// separately. Null lists, null cells and cells without a panel kind are passed over.
bool PieceDefinition::IsCageOrLockedPanel(const std::vector<Board*>* linkX, const std::vector<Board*>* linkY) {
  for (const auto* link : {linkX, linkY})
    if (link)
      for (Board* b : *link) {
        PanelDefinition* pnd = b ? b->PND() : nullptr;
        if (pnd && (pnd->Is(PanelCode::CagePanel) || pnd->Is(PanelCode::LockedPanel))) return true;
      }
  return false;
}
