/*
 * Sets up the level controller and answers its basic lookups: cells by position, kinds by name or
 * level code, and reusable tokens. The constructor makes the phases and the hint finder; Awake
 * then publishes the controller, fixes the cell size, registers the kinds and builds the cells.
 * Relay handlers are attached only between OnEnable and OnDisable. Bad positions give null, while
 * bad level codes are logged and replaced by a basic kind.
 */
#include "engine/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/BlockPoint.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/HintHandler.h"
#include "engine/IBonusRibbon.h"
#include "engine/ITutorial.h"
#include "engine/PuzzleLog.h"
#include "engine/phases/Phases.h"
#include "pieces/NormalPiece.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "framework/util/QVTool.h"
#include "runtime/Reset.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"

using Pallomir::Diagnostics::Debugger;

std::array<bool, 4> GameManager::startItems{};
std::function<void(bool)> GameManager::OnEnableFrogJump;
std::vector<PieceDefinition*> GameManager::makingSpecialPieces;

void GameManager::ResetStatics() {
  startItems.fill(false);
  OnEnableFrogJump = nullptr;
  makingSpecialPieces.clear();
}

// All four flags are overwritten, so passing false clears a booster recorded earlier.
void GameManager::EquipItems(bool score, bool bomb, bool move, bool continueMove) {
  startItems[static_cast<size_t>(START_ITEM::SCORE)] = score;
  startItems[static_cast<size_t>(START_ITEM::BOMB)] = bomb;
  startItems[static_cast<size_t>(START_ITEM::MOVE)] = move;
  startItems[static_cast<size_t>(START_ITEM::CONTINUE_MOVE)] = continueMove;
}

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "GameManager", &GameManager::ResetStatics);

namespace {

float ScreenAspect() {
  if (rt::Camera* cam = rt::Camera::main()) return cam->aspect();
  const int h = rt::Screen::height();
  return h > 0 ? static_cast<float>(rt::Screen::width()) / static_cast<float>(h) : 1.f;
}

template <class T>
T& Inert() {
  // One instance per interface type, shared by every controller and never to be deleted. It lets
  // callers use the getters below without a null test.
  static T inert;
  return inert;
}

template <class T>
T* Make(GameManager* gm, std::vector<std::unique_ptr<GamePump>>& owned) {
  auto phase = std::make_unique<T>(gm);
  // The raw pointer stays valid after the move and when the vector grows, because only the owning
  // pointer changes place, not the phase.
  T* raw = phase.get();
  owned.push_back(std::move(phase));
  return raw;
}

}  // namespace

// ---- Construction ----

GameManager::GameManager() {
  // The fifteen phases, in the order of their fields.
  idlePump = Make<IdlePump>(this, phases_);
  waitStablePump = Make<WaitStablePump>(this, phases_);
  shufflePump = Make<ShufflePump>(this, phases_);
  matchPump = Make<MatchPump>(this, phases_);
  puzzlePump = Make<PuzzlePump>(this, phases_);
  dropPump = Make<DropPump>(this, phases_);
  timebombPump = Make<TimebombPump>(this, phases_);
  snowmanPump = Make<SnowmanPump>(this, phases_);
  conveyorPump = Make<ConveyorPump>(this, phases_);
  colorChangerPump = Make<ColorChangerPump>(this, phases_);
  penguinJumpPump = Make<PenguinJumpPump>(this, phases_);
  penguinSpawnPump = Make<PenguinSpawnPump>(this, phases_);
  clearPump = Make<ClearPump>(this, phases_);
  failPump = Make<FailPump>(this, phases_);
  candyJarPump = Make<CandyJarPump>(this, phases_);
  // A separate list because the reset order differs from the order of creation: the drop phase
  // comes before the match and puzzle phases. A new phase must be entered here too, or Pumps()
  // will not contain it.
  resetOrder_ = {idlePump,      waitStablePump,   shufflePump,      dropPump,        matchPump,
                 puzzlePump,    timebombPump,     snowmanPump,      conveyorPump,    colorChangerPump,
                 penguinJumpPump, penguinSpawnPump, clearPump,      failPump,        candyJarPump};
  pump_ = dropPump;
  starScores_.fill(0);
  ownHints_ = std::make_unique<HintHandler>(this);
}

GameManager::~GameManager() = default;

// ---- Lifecycle ----

void GameManager::Awake() {
  Debugger::Assert(bound != nullptr && boundShadow != nullptr);
  QKVUtils::GM = this;
  // Must be set before BuildCells, which multiplies it into the cell positions. An aspect of 0.75
  // gives 1.27, so nine cells span 11.43 units; 0.5625 gives 1.62 and 14.58 units.
  size_ = ScreenAspect() > 0.7f ? 1.27f : 1.62f;
  RegisterKinds();
  BuildCells();
}

void GameManager::OnEnable() {
  // The trailing this is the owner key that OnDisable removes by. The lambdas hold a raw pointer,
  // so a handler left attached could call a destroyed controller.
  QKVRelay::OnClickPanel.Add([this](Point pt) { OnClickPanel(pt); }, this);
  QKVRelay::OnUseGameItem.Add([this](GAME_ITEM item) { OnUseGameItem(item); }, this);
  QKVRelay::OnHitCoinBag.Add([this](int coins) { HitYeti(coins); }, this);
}

void GameManager::OnDisable() {
  QKVRelay::OnClickPanel.RemoveOwner(this);
  QKVRelay::OnUseGameItem.RemoveOwner(this);
  QKVRelay::OnHitCoinBag.RemoveOwner(this);
  InitTween();
}

void GameManager::OnDestroy() {
  // Another controller may have woken before this one is destroyed; its pointer must then stay.
  if (QKVUtils::GM == this) QKVUtils::GM = nullptr;
}

void GameManager::RegisterKinds() {
  // The order of the components is the meaning of the level codes: PieceTypeAt and PanelTypeAt
  // index straight into these lists, so inserting a kind in the middle shifts every code after it.
  pieceTypes_ = pieceManager ? pieceManager->GetComponents<PieceDefinition>() : std::vector<PieceDefinition*>{};
  panelTypes_ = panelManager ? panelManager->GetComponents<PanelDefinition>() : std::vector<PanelDefinition*>{};
  typeDict_.clear();
  auto add = [this](std::string_view name, rt::Component* kind) {
    // emplace keeps the first entry of a duplicate name. Panels are added first, so a panel kind
    // would win over a piece kind of the same name.
    const bool fresh = typeDict_.emplace(std::string(name), kind).second;
    Debugger::Assert(fresh, "GameManager : " + std::string(name) + " is registered twice.");
  };
  for (PanelDefinition* k : panelTypes_) add(k->ClassName(), k);
  for (PieceDefinition* k : pieceTypes_) add(k->ClassName(), k);
}

void GameManager::BuildCells() {
  cells_.clear();
  boards_.clear();
  gizmoDict_.assign(kCellCount, rt::Color::blue());
  // Rows outside, columns inside: this yields the index x + 9 * y that Item relies on. Cell (3, 2)
  // lands at index 21.
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      // Subtracting 4 puts the middle cell (4, 4) at the origin; at size 1.27 the columns run from
      // -5.08 to 5.08.
      const rt::Vector3 local{(x - 4) * size_, (y - 4) * size_, 0.f};
      cells_.push_back(std::make_unique<Board>(this, Point(x, y), local));
      boards_.push_back(cells_.back().get());
    }
  // A second pass, because during the loop above Item still answers null for cells not yet added.
  for (Board* b : boards_) b->UpdateNeighbours();
}

// ---- Cells ----

Board* GameManager::Item(int x, int y) const {
  // Each coordinate is tested by itself, as an index test alone would let (9, 0) through as index
  // 9, which is cell (0, 1).
  if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT) return nullptr;
  const size_t i = static_cast<size_t>(x + WIDTH * y);
  // Before Awake has built the cells the list is empty, and the answer is null.
  return i < boards_.size() ? boards_[i] : nullptr;
}

Board* GameManager::Item(int index) const {
  const bool inside = index >= 0 && index < static_cast<int>(boards_.size());
  Debugger::Assert(inside, "GameManager : Out of range of board index.");
  if (!inside) {
    PuzzleLog::ErrorOnce("GameManager : Out of range of board index " + std::to_string(index) + "; no cell is used.");
    return nullptr;
  }
  return boards_[static_cast<size_t>(index)];
}

// ---- Kinds ----

rt::Component* GameManager::FindType(std::string_view className) const {
  auto it = typeDict_.find(className);
  Debugger::Assert(it != typeDict_.end());
  return it != typeDict_.end() ? it->second : nullptr;
}

PieceDefinition* GameManager::BasicPieceType() const {
  // Looks in the dictionary directly, since FindType would assert on a missing name. Without a
  // NormalPiece the first registered piece kind serves, and null is left only when no piece kind
  // exists.
  auto it = typeDict_.find(Data::kPieceClassNames[static_cast<size_t>(Data::PieceCode::NormalPiece)]);
  if (it != typeDict_.end())
    if (auto* k = dynamic_cast<PieceDefinition*>(it->second)) return k;
  return pieceTypes_.empty() ? nullptr : pieceTypes_.front();
}

PanelDefinition* GameManager::BasicPanelType() const {
  auto it = typeDict_.find(Data::kPanelClassNames[static_cast<size_t>(Data::PanelCode::BasicPanel)]);
  if (it != typeDict_.end())
    if (auto* k = dynamic_cast<PanelDefinition*>(it->second)) return k;
  return panelTypes_.empty() ? nullptr : panelTypes_.front();
}

bool GameManager::IsNormalKind(const PieceDefinition* pd) { return dynamic_cast<const NormalPiece*>(pd) != nullptr; }

PieceDefinition* GameManager::PieceTypeAt(int code) const {
  // The test for negative codes must come before the cast, which would turn -1 into a huge index.
  if (code >= 0 && code < static_cast<int>(pieceTypes_.size())) return pieceTypes_[static_cast<size_t>(code)];
  PuzzleLog::ErrorOnce("GameManager : piece code " + std::to_string(code) +
                       " is not a registered piece kind; a NormalPiece is laid instead.");
  return BasicPieceType();
}

PanelDefinition* GameManager::PanelTypeAt(int code) const {
  if (code >= 0 && code < static_cast<int>(panelTypes_.size())) return panelTypes_[static_cast<size_t>(code)];
  PuzzleLog::ErrorOnce("GameManager : panel code " + std::to_string(code) +
                       " is not a registered panel kind; a BasicPanel is laid instead.");
  return BasicPanelType();
}

// ---- Score and colours ----

void GameManager::SetScore(std::int64_t value) {
  if (value == score_) return;
  // Stored before the event fires, so a listener that reads Score() already sees the new value.
  score_ = value;
  QKVRelay::FireOnChangeScore(score_);
}

void GameManager::OnChangeBoardState(Board* bd, Board::STATE state) {
  if (!bd) return;
  const size_t i = static_cast<size_t>(bd->X() + WIDTH * bd->Y());
  if (i >= gizmoDict_.size()) return;
  switch (state) {
    case Board::STATE::STABLE: gizmoDict_[i] = rt::Color::blue(); break;
    case Board::STATE::SWAP: gizmoDict_[i] = rt::Color::yellow(); break;
    case Board::STATE::DROP: gizmoDict_[i] = rt::Color::green(); break;
    case Board::STATE::WAIT_DESTROY: gizmoDict_[i] = rt::Color::red(); break;
    default: gizmoDict_[i] = rt::Color::white(); break;
  }
}

rt::Color GameManager::GizmoColor(int index) const {
  return index >= 0 && index < static_cast<int>(gizmoDict_.size()) ? gizmoDict_[static_cast<size_t>(index)]
                                                                     : rt::Color::white();
}

IPlayOverlay* GameManager::PlayOverlay() const { return playOverlayHandler ? playOverlayHandler : &Inert<IPlayOverlay>(); }
ITutorial* GameManager::Tutorial() const { return tutorial ? tutorial : &Inert<ITutorial>(); }
IBonusRibbon* GameManager::BonusRibbon() const { return bonusRibbon ? bonusRibbon : &Inert<IBonusRibbon>(); }
// The constructor makes ownHints_, so there is a finder even before Awake.
HintHandler* GameManager::Hints() const { return hintHandler ? hintHandler : ownHints_.get(); }

// ---- Relay handlers ----

void GameManager::OnClickPanel(Point pt) {
  if (state_ != QKV_GAMESTATE::PLAY || !readiedFrog_ || !IsAllBoardStable()) return;
  Board* bd = Item(pt);
  if (!bd || !bd->Panel() || !bd->Panel()->IsDestroyablePiece()) return;
  // An empty cell is accepted as well; testing IsFilled first keeps Piece() from being used on a
  // cell without one.
  if (!bd->IsFilled() || bd->Piece()->IsDestroyable()) SetCanMove(false);
}

void GameManager::OnUseGameItem(GAME_ITEM) { Hints()->StopHint(); }

// ---- Record stores ----

GamePiece* GameManager::NewPiece(Board* owner) { return pieceStore_.New(owner, this); }
void GameManager::ForgetPiece(GamePiece* gp) { pieceStore_.Forget(gp); }
BoardPanel* GameManager::NewPanel(Board* owner) { return panelStore_.New(owner, this); }
void GameManager::ForgetPanel(BoardPanel* bp) { panelStore_.Forget(bp); }

// Reuses the first removed token that nothing waits for and makes a new one only when the scan
// finds none. The store never shrinks here, so its size follows the largest number of tokens
// needed at once.
LineBreaker* GameManager::NewLineBreaker(Board* owner, LineBreaker::TYPE type, bool isGuide, bool isCreateEffect) {
  for (auto& token : breakerStore_) {
    if (!token->IsRemoved()) continue;
    const auto& queue = performPowerWaitingQueue_;
    // A removed token can still be queued to fire. Reusing it now would leave the queue pointing
    // at the new token on its new cell.
    if (std::find(queue.begin(), queue.end(), token.get()) != queue.end()) continue;
    // From here on later scans pass this token over, until it is removed again.
    token->removed_ = false;
    token->owner_ = owner;
    token->isGuide_ = isGuide;
    token->Reset(type, isCreateEffect);
    return token.get();
  }
  // Tokens are held by pointer, so addresses given out earlier survive the growth of the vector.
  breakerStore_.push_back(std::make_unique<LineBreaker>(owner, type, isGuide, isCreateEffect));
  return breakerStore_.back().get();
}
