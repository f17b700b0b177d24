/*
 * Picks the cells for a volley of rockets, sends the rockets off and applies their hits. Fire
 * readies the pooled view, draws a target per rocket from two static candidate lists and hands the
 * flights to GameManager::AnimateFireRocket, whose callback returns through OnRocketHit; the last
 * hit runs Complete and with it the caller's callback. The lists shrink as targets are drawn and
 * are rebuilt from the level's goals once both are empty. serial_ changes on every Fire and
 * Release, so a late callback can tell that its volley is over.
 */
#include "pieces/rockets/RocketBomb.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/IPlayOverlay.h"
#include "engine/PanelDefinition.h"
#include "engine/PieceDefinition.h"
#include "engine/QKVUtils.h"
#include "engine/Trackers.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/CellEffects.h"
#include "runtime/Reset.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/physics/Collider.h"

using Data::PanelCode;
using Data::PieceCode;

// Raw pointers to the controller's cells, so both lists must be emptied before those cells go
// away.
std::vector<Board*> RocketBomb::candidateBlocks;
std::vector<Board*> RocketBomb::candidateNormalBlocks;

// The bool exists so that the registration runs during static initialisation.
static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "RocketBomb", &RocketBomb::ClearCandidates);

namespace {

// Collects cells without duplicates, in the order of first appearance.
class CellSet {
 public:
  // Empties the caller's vector at once and then writes straight into it, so the vector must
  // outlive the set.
  explicit CellSet(std::vector<Board*>& out) : out_(out) { out_.clear(); }
  void Add(Board* b) {
    // Row by row: the cell at x 3, y 2 has index 3 + 2 × WIDTH.
    const int i = b->X() + GameManager::WIDTH * b->Y();
    if (seen_[static_cast<size_t>(i)]) return;
    seen_[static_cast<size_t>(i)] = true;
    out_.push_back(b);
  }
  bool Has(const Board* b) const { return seen_[static_cast<size_t>(b->X() + GameManager::WIDTH * b->Y())]; }

 private:
  std::vector<Board*>& out_;
  std::array<bool, GameManager::kCellCount> seen_{};
};

bool PanelIs(const Board* b, PanelCode code) { return b->PND() && b->PND()->Is(code); }
// IsFilled comes first so that the piece definition is not asked of an empty cell.
bool PieceIs(const Board* b, PieceCode code) { return b->IsFilled() && b->PD()->Is(code); }
bool IsBonusLevel() {
  const Data::Level* level = CellEffects::Level();
  return level && level->isBonusGame;
}

// The list must not be empty, and the index relies on Rand leaving out its upper bound. On a bonus
// level the list is not shrunk, so the next rocket may draw the same cell again.
Board* Take(std::vector<Board*>& list) {
  Board* pick = list[static_cast<size_t>(QVCommon::QVTool::Rand(0, static_cast<int>(list.size())))];
  if (!IsBonusLevel()) RocketBomb::Remove(list, pick);
  return pick;
}

// A cone in row 3 looks at rows 2, 1 and 0; one in row 0 offers nothing. Two cones in one column
// offer the cells under the lower one twice, which is why the goal list collects through a
// CellSet.
template <class Add>
void AddSinkerBottoms(const GameManager& gm, Add&& add) {
  for (Board* cone : gm.Boards()) {
    if (!PieceIs(cone, PieceCode::IcecreamConePiece)) continue;
    for (int y = cone->Y() - 1; y >= 0; --y) {
      Board* b = gm.Item(cone->X(), y);
      // In a filled cell the piece alone decides; the panel counts when there is no piece.
      if (b->IsFilled() ? b->Piece()->IsDestroyable() : (b->Panel() && b->Panel()->IsDestroyable())) add(b);
    }
  }
}

template <class Add>
void AddPuzzleCells(const GameManager& gm, Add&& add) {
  // Being shared by all calls, the buffer must not be refilled from inside `add`.
  static std::vector<Board*> cells;  // kept: a volley asks for every picture
  for (Board* anchor : gm.Boards()) {
    if (!anchor->PuzzleInfo()) continue;
    gm.GetBoardsBelongedToPuzzle(anchor, cells);
    for (Board* b : cells)
      if (b->IsShaded()) add(b);
  }
}

// The cells a goal of that kind points the rockets at, in cell order.
template <class Add>
void AddTargets(const GameManager& gm, const MissionGoal& goal, Add&& add) {
  auto panels = [&](PanelCode code) {
    for (Board* b : gm.Boards())
      if (PanelIs(b, code)) add(b);
  };
  auto pieces = [&](PieceCode code) {
    for (Board* b : gm.Boards())
      if (PieceIs(b, code)) add(b);
  };
  switch (goal.mode) {
    case GAME_MODE::SNOWMAN: panels(PanelCode::SnowmanPanel); break;
    // Here goal.index is the colour to match; the other kinds ignore it.
    case GAME_MODE::JEWEL:
      for (Board* b : gm.Boards())
        if (PieceIs(b, PieceCode::NormalPiece) && b->ColorIndex() == goal.index) add(b);
      break;
    case GAME_MODE::INGREDIENT: AddSinkerBottoms(gm, add); break;
    case GAME_MODE::PENGUIN: pieces(PieceCode::PenguinPiece); break;
    case GAME_MODE::SNOW: panels(PanelCode::SnowPanel); break;
    // Both goals aim at the same pieces, so a level with the two of them offers each such cell
    // twice.
    case GAME_MODE::DOUGHNUT:
    case GAME_MODE::BLOCKER: pieces(PieceCode::MagicBubblePiece); break;
    case GAME_MODE::CUPCAKE: panels(PanelCode::CupcakePanel); break;
    case GAME_MODE::CAGE: panels(PanelCode::CagePanel); break;
    case GAME_MODE::PACKAGE: pieces(PieceCode::PackagePiece); break;
    case GAME_MODE::GETTIMEBOMB: pieces(PieceCode::TimeBombPiece); break;
    case GAME_MODE::PUZZLE: AddPuzzleCells(gm, add); break;
    case GAME_MODE::BONUS: panels(PanelCode::CavePanel); break;
    default: break;  // timer, moves, ice, specials, yeti, fairy, boss, candy jar: nothing to aim at
  }
}

}  // namespace

GameManager* RocketBomb::GM() const { return QKVUtils::GM; }

void RocketBomb::ClearCandidates() {
  candidateBlocks.clear();
  candidateNormalBlocks.clear();
}

// ---- Targets ----

Board* RocketBomb::GetDestroyTarget() {
  if (!candidateBlocks.empty()) return Take(candidateBlocks);
  // The refill waits until the normal pieces are used up too. A goal cell that turns up in
  // mid-cascade is therefore not drawn until both lists have run out or been cleared.
  if (candidateNormalBlocks.empty()) {
    SetMissionCandidates();
    if (!candidateBlocks.empty()) return Take(candidateBlocks);
    // Null tells Fire to keep that rocket at home.
    if (candidateNormalBlocks.empty()) return nullptr;
  }
  return Take(candidateNormalBlocks);
}

void RocketBomb::SetMissionCandidates() {
  const GameManager* gm = QKVUtils::GM;
  if (!gm) {
    ClearCandidates();
    return;
  }
  {
    // One set serves all goals: a cell wanted by two of them is listed once and gets no extra
    // chance in the draw. Building the set also clears the old candidates.
    CellSet set(candidateBlocks);
    static std::vector<MissionGoal> goals;  // kept: every volley with no candidates left asks
    gm->PlayOverlay()->CurrentMissions(goals);
    for (const MissionGoal& goal : goals) {
      // A goal with nothing left to collect attracts no rockets; the bonus goal is exempt and
      // keeps its cave cells even at a count of 0.
      if (goal.missionCount < 1 && goal.mode != GAME_MODE::BONUS) continue;
      AddTargets(*gm, goal, [&set](Board* b) { set.Add(b); });
    }
  }
  // Has to come last, because it leaves out the cells just put in candidateBlocks.
  SetNotMissionBlockCandidates();
}

void RocketBomb::SetNotMissionBlockCandidates() {
  const GameManager* gm = QKVUtils::GM;
  candidateNormalBlocks.clear();
  if (!gm) return;
  // Flags by cell index save searching the goal list for every cell. With a goal of colour 2, say,
  // pieces of that colour stay in the goal list and the other normal pieces go into this one.
  std::array<bool, GameManager::kCellCount> goal{};
  for (const Board* b : candidateBlocks) goal[static_cast<size_t>(b->X() + GameManager::WIDTH * b->Y())] = true;
  for (Board* b : gm->Boards())
    if (PieceIs(b, PieceCode::NormalPiece) && !goal[static_cast<size_t>(b->X() + GameManager::WIDTH * b->Y())])
      candidateNormalBlocks.push_back(b);
}

void RocketBomb::Remove(std::vector<Board*>& candidates, Board* target) {
  if (!target) return;
  // Neighbours are null at the board's edge. Erasing the first match is enough for the shared
  // lists, which hold a cell at most once.
  auto drop = [&candidates](Board* b) {
    if (!b) return;
    if (auto it = std::find(candidates.begin(), candidates.end(), b); it != candidates.end()) candidates.erase(it);
  };
  drop(target);
  drop(target->Top());
  drop(target->Bottom());
  drop(target->Right());
  drop(target->Left());
}

std::vector<Board*> RocketBomb::GetNormalBoard(int index) {
  std::vector<Board*> out;
  // Borrows the jewel goal's scan; AddTargets reads just the mode and the index, so the two counts
  // of 1 have no effect.
  if (const GameManager* gm = QKVUtils::GM)
    AddTargets(*gm, MissionGoal{GAME_MODE::JEWEL, index, 1, 1}, [&out](Board* b) { out.push_back(b); });
  return out;
}

std::vector<Board*> RocketBomb::GetSinkerBottomBoard() {
  std::vector<Board*> out;
  // Collects without a CellSet, so cells below two cones of one column appear twice.
  if (const GameManager* gm = QKVUtils::GM) AddSinkerBottoms(*gm, [&out](Board* b) { out.push_back(b); });
  return out;
}

std::vector<Board*> RocketBomb::GetPuzzleBoard() {
  std::vector<Board*> out;
  if (const GameManager* gm = QKVUtils::GM) {
    CellSet set(out);
    AddPuzzleCells(*gm, [&set](Board* b) { set.Add(b); });
  }
  return out;
}

std::vector<Board*> RocketBomb::GetHitTarget(Board* target) {
  std::vector<Board*> out;
  GetHitTarget(target, out);
  return out;
}

void RocketBomb::GetHitTarget(Board* target, std::vector<Board*>& out) {
  out.clear();
  if (!target) return;
  out.push_back(target);
  // A target in a corner has two null neighbours and yields at most three cells; the full cross is
  // five. The target itself is not tested for being a hole.
  for (Board* b : {target->Top(), target->Bottom(), target->Right(), target->Left()})
    if (b && !PanelIs(b, PanelCode::EmptyPanel) && !PanelIs(b, PanelCode::InvisibleObstructionPanel)) out.push_back(b);
}

// ---- Hits ----

void RocketBomb::Hit(const std::vector<Board*>& cells) {
  for (Board* b : cells) {
    b->Hit(false, true, kHitDelay, 0);
    ShowEffect(b);
  }
}

void RocketBomb::ShowEffect(Board* bd) { CellEffects::PlayAt("FloorGlow", bd, true); }

void RocketBomb::HitBlocker(Board* bd) {
  if (!bd) return;
  for (QKV_DIRECTION d : {QKV_DIRECTION::UP, QKV_DIRECTION::DOWN, QKV_DIRECTION::LEFT, QKV_DIRECTION::RIGHT})
    bd->HitBlocker(d, 0.f);
}

void RocketBomb::ShowReadyBombEffect(const std::vector<Board*>& cells) {
  for (Board* b : cells) b->ShowReadyBombEffect();
}

// ---- The volley ----

void RocketBomb::Reset(Board* bd) {
  // The volley is a piece view that takes no touch.
  if (PT) PT->SetEnabled(false);
  if (BC) BC->SetEnabled(false);
  // Without a cell the view keeps its last place, scale and rocket states.
  if (!bd) return;
  transform()->SetPosition(bd->Position());
  rt::GameObject* shown = nullptr;
  if (bd->IsFilled())
    shown = bd->Piece()->GO();
  else if (bd->Panel())
    shown = bd->Panel()->Item(BoardPanel::TYPE::FRONT);
  // Takes the scale of the piece, or else of the panel's front view, so the rockets match what
  // they replace; with neither, the scale stays.
  if (shown) transform()->SetLocalScale(shown->transform()->localScale());
  if (fireworkString) fireworkString->transform()->SetLocalPosition({-0.03f, 0.f, -10.f});
  // The view is reused: an earlier volley may have switched off rockets without a target, and
  // bodies and flames that hit. Bodies come back on here, while flames stay dark until CoSetActive
  // lights them.
  for (rt::GameObject* rocket : rockets)
    if (rocket) {
      rocket->transform()->SetLocalPosition({-0.03f, 0.f, 0.f});
      rocket->SetActive(true);
    }
  for (rt::SpriteRenderer* body : rocketSprites)
    if (body) body->gameObject()->SetActive(true);
  for (rt::SpriteRenderer* flame : fires)
    if (flame) flame->gameObject()->SetActive(false);
}

void RocketBomb::Fire(Board* bd, InlineAction onComplete) {
  QVSoundHelper::Play("rocketbomb_1", false, 1.f);
  Reset(bd);
  // Raised before any rocket leaves, so callbacks still pending from an earlier volley no longer
  // match.
  ++serial_;
  hitCount_ = 0;
  launched_ = 0;
  onComplete_ = std::move(onComplete);
  if (animator) animator->Play(kShotState);
  GameManager* gm = GM();

  // The rockets look like the piece or box that fired them.
  std::shared_ptr<rt::Sprite> look;
  if (gm && bd) {
    if (bd->IsFilled())
      look = gm->TemplateSprite(bd->PD()->GetMold(bd->Piece()->ColorIndex));
    else if (bd->PND() && !bd->PND()->skin.empty())
      look = gm->TemplateSprite(bd->PND()->skin.front());
  }

  // Every target is chosen before the first rocket leaves.
  const int count = static_cast<int>(rockets.size());
  std::vector<Board*>& targets = targets_;
  targets.assign(static_cast<size_t>(count), nullptr);
  // Drawing a target also removes its neighbours from the list, which spreads the rockets of one
  // volley apart, except on a bonus level or when the lists are refilled between two draws.
  if (gm && bd)
    for (Board*& target : targets) target = GetDestroyTarget();
  hitRockets_.assign(static_cast<size_t>(count), false);

  for (int i = 0; i < count; ++i) {
    Board* target = targets[static_cast<size_t>(i)];
    rt::GameObject* rocket = rockets[static_cast<size_t>(i)];
    if (!target || !rocket) {
      // Nothing to aim at: this rocket stays home.
      if (rocket) rocket->SetActive(false);
      // Counts as landed, though not in launched_, so Complete does not wait for it.
      hitRockets_[static_cast<size_t>(i)] = true;
      continue;
    }
    // OnRocketHit compares its hits with this number, so no hit may arrive before the loop ends: a
    // first hit at launched_ 1 would complete the volley early.
    ++launched_;
    if (look && static_cast<size_t>(i) < rocketSprites.size() && rocketSprites[static_cast<size_t>(i)])
      rocketSprites[static_cast<size_t>(i)]->SetSprite(look);
    target->ShowReadyBombEffect();
    // Flames light after 0.3, 0.5 and 0.7 s for rockets 0 to 2, while their flights start at 0.3,
    // 0.4 and 0.5 s. The flame list may be shorter than the rocket list, hence the size test.
    if (static_cast<size_t>(i) < fires.size() && fires[static_cast<size_t>(i)])
      StartCoroutine(CoSetActive(fires[static_cast<size_t>(i)]->gameObject(), kFlameStart + kFlameStep * static_cast<float>(i)));
    const std::uint32_t serial = serial_;
    // Held weakly: an overlay may land a flight after the view itself is gone.
    rt::Ref<RocketBomb> self(this);
    gm->AnimateFireRocket(rocket, bd, target, kFlightStart + kFlightStep * static_cast<float>(i),
                          [self, i, target, serial] {
                            if (RocketBomb* volley = self.get()) volley->OnRocketHit(i, target, serial);
                          });
  }
  // With no rocket in the air no callback will come, so the volley has to finish here.
  if (launched_ == 0) Complete();
}

void RocketBomb::OnRocketHit(int rocket, Board* target, std::uint32_t serial) {
  // A rocket of an earlier volley of this view (it went back to the pool meanwhile) hits nothing.
  if (serial != serial_ || static_cast<size_t>(rocket) >= hitRockets_.size() || hitRockets_[static_cast<size_t>(rocket)])
    return;
  // Set before the cells are hit, so a repeated callback is ignored and a flame still waiting
  // stays dark.
  hitRockets_[static_cast<size_t>(rocket)] = true;
  QVSoundHelper::Play("rocketbomb_3", false, 1.f);
  target->HideReadyBombEffect();
  // A hit may start another (a cell's piece may be a rocket): each works on a list of its own.
  std::vector<Board*> cells = std::move(hitCells_);
  GetHitTarget(target, cells);
  Hit(cells);
  // Hands the buffer back to save its allocation; a hit nested inside this one found hitCells_
  // empty and filled its own.
  hitCells_ = std::move(cells);
  HitBlocker(target);
  ++hitCount_;
  if (static_cast<size_t>(rocket) < rocketSprites.size() && rocketSprites[static_cast<size_t>(rocket)])
    rocketSprites[static_cast<size_t>(rocket)]->gameObject()->SetActive(false);
  if (static_cast<size_t>(rocket) < fires.size() && fires[static_cast<size_t>(rocket)])
    fires[static_cast<size_t>(rocket)]->gameObject()->SetActive(false);
  // With two targets found for three rockets, launched_ is 2 and the second hit completes the
  // volley.
  if (hitCount_ == launched_) Complete();
}

void RocketBomb::Complete() {
  // Moved out and cleared before the call, so the callback may fire or release this view without
  // destroying itself while it runs.
  InlineAction done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done();
}

rt::Routine RocketBomb::CoSetActive(rt::GameObject* go, float seconds) {
  co_yield rt::WaitForSeconds{seconds};
  // A rocket that has already hit keeps its flame out.
  bool landed = false;
  // Finds the rocket's index by its flame object, since the routine is given just the object.
  for (size_t i = 0; i < fires.size() && i < hitRockets_.size(); ++i)
    if (fires[i] && fires[i]->gameObject() == go) landed = hitRockets_[i];
  if (landed) co_return;
  go->SetActive(true);
  QVSoundHelper::Play("rocketbomb_2", false, 1.f);
}

// The new serial also makes a waiting RocketVolley::CoAbandon give up, so the view is not returned
// twice.
void RocketBomb::Release() {
  // Back in the pool: a volley still under way is over for this view.
  ++serial_;
  // Dropped without being called: a volley cut short does not lower the flight count itself.
  onComplete_ = nullptr;
  Block::Release();
}
