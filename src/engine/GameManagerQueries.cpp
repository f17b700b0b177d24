// Questions about the board: counts of goal objects, whole-board waits, typed searches, straight
// colour runs, the cells of a picture, and the shock wave that pushes views away from a blast.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "engine/phases/Phases.h"
#include "framework/diagnostics/Debugger.h"
#include "pieces/blockers/BlockerPieces.h"
#include "pieces/blockers/LayerPanels.h"
#include "runtime/tween/Tweens.h"

using Data::PanelCode;
using Data::PieceCode;
using Pallomir::Diagnostics::Debugger;
namespace tw = rt::tw;

namespace {

bool PanelIs(const Board& b, PanelCode code) { return b.PND() && b.PND()->Is(code); }
bool PieceIs(const Board& b, PieceCode code) { return b.IsFilled() && b.PD()->Is(code); }
int PanelDurability(const Board& b) { return b.Panel() ? b.Panel()->Durability() : -1; }
int PieceDurability(const Board& b) { return b.IsFilled() ? b.Piece()->Durability() : -1; }

// The shock wave's push of one view: a pause (nearer cells start sooner), out with the offset, back.
constexpr int kShockTweenOffset = 4;
// A token view's push (its fall is offset 0).
constexpr int kTokenPushOffset = 1;

}  // namespace

// ---- Whole-board helpers ----

std::vector<Board*> GameManager::GetBoards(PanelCode code) const {
  return BoardsWhere([code](const Board& b) { return PanelIs(b, code); });
}

std::vector<Board*> GameManager::GetBoards(PieceCode code) const {
  return BoardsWhere([code](const Board& b) { return PieceIs(b, code); });
}

bool GameManager::IsIdlePump() const { return pump_ && pump_->State() == PUMP_STATE::IDLE; }

bool GameManager::IsAllBoardStable() const {
  return std::all_of(boards_.begin(), boards_.end(), [](const Board* b) { return b->IsStable(); });
}

bool GameManager::IsFinishAllBoardWaitDestroy() const {
  return std::none_of(boards_.begin(), boards_.end(),
                      [](const Board* b) { return b->State() == Board::STATE::WAIT_DESTROY; });
}

bool GameManager::IsAllBoardMoved() const {
  return std::none_of(boards_.begin(), boards_.end(),
                      [](const Board* b) { return b->IsFilled() && b->Piece()->TargetBoard != nullptr; });
}

// ---- Counts ----

int GameManager::ShadedCount() const {
  return CountWhere([](const Board& b) { return b.ShadedDurability() >= 0; });
}
int GameManager::PackageCount() const {
  return CountWhere([](const Board& b) { return PieceIs(b, PieceCode::PackagePiece) && PieceDurability(b) >= 0; });
}
int GameManager::PuzzleCount() const { return static_cast<int>(puzzlePump->puzzles.size()); }
int GameManager::SnowCount() const {
  return CountWhere([](const Board& b) { return PanelIs(b, PanelCode::SnowPanel) && PanelDurability(b) >= 0; });
}
int GameManager::DoughnutCount() const {
  return CountWhere([](const Board& b) { return PieceIs(b, PieceCode::MagicBubblePiece) && PieceDurability(b) >= 0; });
}
int GameManager::CandyJarCount() const {
  return CountWhere([](const Board& b) { return PanelIs(b, PanelCode::CandyJarPanel) && PanelDurability(b) >= 0; });
}
int GameManager::CageCount() const {
  return CountWhere([](const Board& b) { return PanelIs(b, PanelCode::CagePanel) && PanelDurability(b) >= 0; });
}
int GameManager::TimeBombCount() const {
  return CountWhere([](const Board& b) { return PieceIs(b, PieceCode::TimeBombPiece); });
}
// The caramel and honey-bread views shown: a caramel still counts while its last layer breaks.
int GameManager::SnowmanCount() const { return Snowman::TotalCount + HoneyBread::TotalCount(); }

std::vector<Board*> GameManager::GetProliferatableBoards(Board* bd) const {
  std::vector<Board*> out;
  GetProliferatableBoards(bd, out);
  return out;
}

void GameManager::GetProliferatableBoards(Board* bd, std::vector<Board*>& out) const {
  Debugger::Assert(bd != nullptr, "GameManager.GetProliferatableBoards : Board is null.");
  if (!bd) return;
  Debugger::Assert(PanelIs(*bd, PanelCode::SnowmanPanel), "GameManager.GetProliferatableBoards : Board is not Snowman.");
  // An ordinary cell with a normal piece, on a side no stick cuts off.
  auto plain = [](const Board* b) {
    return b && PanelIs(*b, PanelCode::BasicPanel) && PieceIs(*b, PieceCode::NormalPiece);
  };
  const std::pair<Board*, bool> sides[] = {{bd->Top(), bd->IsBlockedUp()},
                                           {bd->Bottom(), bd->IsBlockedDown()},
                                           {bd->Left(), bd->IsBlockedLeft()},
                                           {bd->Right(), bd->IsBlockedRight()}};
  for (const auto& [b, blocked] : sides)
    if (!blocked && plain(b)) out.push_back(b);
}

QKV_DIFFICULT GameManager::Difficult() const {
  if (ColorCount() >= 6) return QKV_DIFFICULT::HARD;
  if (ColorCount() == 5) return QKV_DIFFICULT::NORMAL;
  return QKV_DIFFICULT::EASY;
}

// ---- Runs ----

bool GameManager::IsMatchableBoard(const Board* bd, int colorIndex) const {
  return bd && bd->IsMatchable() && bd->ColorIndex() == colorIndex;
}

std::vector<Board*> GameManager::GetMatchableBoards(Board* start, int colorIndex, QKV_DIRECTION direction) {
  std::vector<Board*> out;
  Debugger::Assert(start != nullptr, "GameManager.GetMatchableBoards : Board is null.");
  if (!start) return out;
  if (start->IsFilled() && start->PD()->Is(PieceCode::StonePiece)) {
    const bool vertical = start->PD()->IsSwitchableVertical(start->Piece());
    const bool horizontal = start->PD()->IsSwitchableHorizontal(start->Piece());
    const bool alongColumn = direction == QKV_DIRECTION::UP || direction == QKV_DIRECTION::DOWN;
    const bool alongRow = direction == QKV_DIRECTION::LEFT || direction == QKV_DIRECTION::RIGHT;
    if (!vertical && !horizontal) return out;
    if (!vertical && alongColumn) return out;
    if (vertical && !horizontal && alongRow) return out;
  }
  for (Board* b = (*start)[direction]; b && IsMatchableBoard(b, colorIndex); b = (*b)[direction]) out.push_back(b);
  return out;
}

std::vector<Board*> GameManager::GetSameColorBoards(Board* start, int colorIndex, QKV_DIRECTION direction) {
  std::vector<Board*> out;
  Debugger::Assert(start != nullptr, "GameManager.GetSameColorBoards : Board is null.");
  if (!start) return out;
  for (Board* b = (*start)[direction]; b && IsMatchableBoard(b, colorIndex); b = (*b)[direction]) out.push_back(b);
  return out;
}

std::vector<Board*> GameManager::GetSameColorBoards(Board* start, QKV_DIRECTION direction) {
  return GetSameColorBoards(start, start ? start->ColorIndex() : 0, direction);
}

bool GameManager::CanBeMatched(Board* bd, int colorIndex, QKV_DIRECTION except) {
  auto run = [&](QKV_DIRECTION a, QKV_DIRECTION b) {
    size_t n = 0;
    if (except != a) n += GetSameColorBoards(bd, colorIndex, a).size();
    if (except != b) n += GetSameColorBoards(bd, colorIndex, b).size();
    return n;
  };
  return run(QKV_DIRECTION::LEFT, QKV_DIRECTION::RIGHT) >= 2 || run(QKV_DIRECTION::UP, QKV_DIRECTION::DOWN) >= 2;
}

bool GameManager::CanBeMatched(Board* bd, QKV_DIRECTION except) {
  return CanBeMatched(bd, bd ? bd->ColorIndex() : 0, except);
}

namespace {
bool Switchable(Board* bd) { return bd && bd->IsFilled() && bd->Panel() && bd->Panel()->IsSwitchable(); }
}  // namespace

bool GameManager::IsMatchableBoardByColor(Board* bd, int colorIndex, QKV_DIRECTION except) {
  if (!Switchable(bd)) return false;
  const bool vertical = except == QKV_DIRECTION::UP || except == QKV_DIRECTION::DOWN;
  const bool horizontal = except == QKV_DIRECTION::LEFT || except == QKV_DIRECTION::RIGHT;
  if (vertical && !bd->PD()->IsSwitchableVertical(bd->Piece())) return false;
  if (horizontal && !bd->PD()->IsSwitchableHorizontal(bd->Piece())) return false;
  return GetRowMatchableBoards(bd, colorIndex, except).size() > 1 || GetColMatchableBoards(bd, colorIndex, except).size() > 1;
}

std::vector<Board*> GameManager::MatchableBoardByColor(Board* bd, int colorIndex, QKV_DIRECTION except) {
  std::vector<Board*> out;
  if (!Switchable(bd)) return out;
  out = GetRowMatchableBoards(bd, colorIndex, except);
  auto col = GetColMatchableBoards(bd, colorIndex, except);
  out.insert(out.end(), col.begin(), col.end());
  return out;
}

bool GameManager::IsCombinable(Board* a, Board* b) const {
  auto ready = [](Board* c) { return Switchable(c) && c->IsStable(); };
  if (!ready(a) || !ready(b)) return false;
  return a->PD()->IsCombinable(a->Piece(), b->Piece()) || b->PD()->IsCombinable(b->Piece(), a->Piece());
}

// ---- Pictures ----

std::vector<Board*> GameManager::GetBoardsBelongedToPuzzle(const Board* anchor) const {
  std::vector<Board*> out;
  GetBoardsBelongedToPuzzle(anchor, out);
  return out;
}

void GameManager::GetBoardsBelongedToPuzzle(const Board* anchor, std::vector<Board*>& out) const {
  out.clear();
  if (!anchor || !anchor->PuzzleInfo()) return;
  using IMAGE = PuzzleControl::IMAGE_TYPE;
  int width = 0, height = 0;
  switch (anchor->PuzzleInfo()->ImageType) {
    case IMAGE::PUZZLE1x1: width = 1, height = 1; break;
    case IMAGE::PUZZLE2x1: width = 2, height = 1; break;
    case IMAGE::PUZZLE1x2: width = 1, height = 2; break;
    case IMAGE::PUZZLE2x2: width = 2, height = 2; break;
    case IMAGE::PUZZLE3x2: width = 3, height = 2; break;
    case IMAGE::PUZZLE2x3: width = 2, height = 3; break;
  }
  // The anchor is the picture's top-left cell: rows go down, columns right. Cells beyond the board are
  // left out rather than listed as none.
  for (int dy = 0; dy < height; ++dy)
    for (int dx = 0; dx < width; ++dx)
      if (Board* b = Item(anchor->X() + dx, anchor->Y() - dy)) out.push_back(b);
}

// ---- Shock waves ----

namespace {

// Pushes each filled cell's piece view away from the centre and back; views already moving are left
// alone. Only views move: no state of the game changes.
void PushViews(const Board& centre, const std::vector<Board*>& cells, float radius, float force, float duration,
               bool splash) {
  for (Board* b : cells) {
    if (!b || b == &centre || !b->IsFilled()) continue;
    rt::GameObject* view = b->Piece()->GO();
    if (!view || tw::IsTweening(view) || tw::IsTweening(view->transform())) continue;
    const rt::Vector3 v = b->Position() - centre.Position();
    const float reach = std::max(0.f, (radius - v.magnitude()) / radius);
    const float k = reach * reach;
    rt::Transform* t = view->transform();
    const rt::Vector3 home{b->Position().x, b->Position().y, t->position().z};
    const float wait = (splash ? 0.7f : 0.2f) * duration * (1.f - k);
    auto* out = tw::DOMove(t, home + v * (force * k), (splash ? 0.7f : 0.2f) * duration)
                    ->SetEase(splash ? tw::Ease::InSine : tw::Ease::OutCubic);
    auto* back = tw::DOMove(t, home, (splash ? 0.3f : 0.8f) * duration)->SetEase(splash ? tw::Ease::OutSine : tw::Ease::InCubic);
    tw::NewSequence()->AppendInterval(wait)->Append(out)->Append(back)->SetId(QKVUtils::ViewTweenId(view, kShockTweenOffset));
    rt::GameObject* token = b->Breaker() ? b->Breaker()->GO() : nullptr;
    if (!token || tw::IsTweening(QKVUtils::ViewTweenId(token, kTokenPushOffset))) continue;
    // The token's push ends where it began, z included. The step that would then move the view 10 units
    // nearer the camera is left out on purpose: nothing moves it back, so every wave a token sat through
    // would add 10 more, and a few waves (bonus time fires many) would carry it past the board camera's
    // near plane and out of sight; the view already stands in front of its piece (LineBreaker::SetPosition).
    rt::Transform* tt = token->transform();
    const rt::Vector3 tokenHome{home.x, home.y, tt->position().z};
    tw::NewSequence()
        ->AppendInterval(wait)
        ->Append(tw::DOMove(tt, tokenHome + v * (force * k), (splash ? 0.7f : 0.2f) * duration)->SetEase(splash ? tw::Ease::InSine : tw::Ease::OutCubic))
        ->Append(tw::DOMove(tt, tokenHome, (splash ? 0.3f : 0.8f) * duration)->SetEase(splash ? tw::Ease::OutSine : tw::Ease::InCubic))
        ->SetId(QKVUtils::ViewTweenId(token, kTokenPushOffset));
  }
}

}  // namespace

void GameManager::ShootShockWave(Point pt, float radius, float force, float duration) {
  Board* centre = Item(pt);
  if (!centre || !(radius > 0.f)) return;
  // The cells' list is kept for the next wave (a wave started meanwhile gets a list of its own).
  std::vector<Board*> cells = std::move(shockWaveCells_);
  centre->GetBoardsFromRadius(radius, cells);
  PushViews(*centre, cells, radius, force, duration, false);
  shockWaveCells_ = std::move(cells);
}

void GameManager::ShootShockWaveSplash(Point pt, const std::vector<Board*>& cells, float radius, float force,
                                       float duration) {
  Board* centre = Item(pt);
  if (!centre || !(radius > 0.f)) return;
  PushViews(*centre, cells, radius, force, duration, true);
}
