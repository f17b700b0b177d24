#include "engine/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/BlockPoint.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/PuzzleLog.h"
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

void GameManager::ResetStatics() {
  startItems.fill(false);
  OnEnableFrogJump = nullptr;
}

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "GameManager", &GameManager::ResetStatics);

namespace {

float ScreenAspect() {
  if (rt::Camera* cam = rt::Camera::main()) return cam->aspect();
  const int h = rt::Screen::height();
  return h > 0 ? static_cast<float>(rt::Screen::width()) / static_cast<float>(h) : 1.f;
}

IPlayOverlay& InertOverlay() {
  static IPlayOverlay inert;
  return inert;
}

}  // namespace

// ---- Lifecycle ----

void GameManager::Awake() {
  QKVUtils::GM = this;
  size_ = ScreenAspect() > 0.7f ? 1.27f : 1.62f;
  RegisterKinds();
  BuildCells();
}

void GameManager::OnDestroy() {
  if (QKVUtils::GM == this) QKVUtils::GM = nullptr;
}

void GameManager::RegisterKinds() {
  pieceTypes_ = pieceManager ? pieceManager->GetComponents<PieceDefinition>() : std::vector<PieceDefinition*>{};
  panelTypes_ = panelManager ? panelManager->GetComponents<PanelDefinition>() : std::vector<PanelDefinition*>{};
  typeDict_.clear();
  auto add = [this](std::string_view name, rt::Component* kind) {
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
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      const rt::Vector3 local{(x - 4) * size_, (y - 4) * size_, 0.f};
      cells_.push_back(std::make_unique<Board>(this, Point(x, y), local));
      boards_.push_back(cells_.back().get());
    }
  for (Board* b : boards_) b->UpdateNeighbours();
}

// ---- Cells ----

Board* GameManager::Item(int x, int y) const {
  if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT) return nullptr;
  const size_t i = static_cast<size_t>(x + WIDTH * y);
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

PieceDefinition* GameManager::PieceTypeAt(int code) const {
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
  score_ = value;
  QKVRelay::FireOnChangeScore(score_);
}

void GameManager::IncreaseScore(int num, Point pt, int colorIndex) {
  const Board* b = Item(pt);
  IncreaseScore(num, b ? b->Position() : transform()->TransformPoint({pt.X * size_, pt.Y * size_, 0.f}), colorIndex);
}

void GameManager::IncreaseScore(int num, const rt::Vector3& position, int colorIndex) {
  if (num == 0) return;
  score_ += num;
  QKVRelay::FireOnChangeScore(score_);
  if (num < 0) return;
  if (auto* point = QVPool::GetItem<BlockPoint>("BlockPoint", transform())) {
    point->transform()->SetPosition(position + rt::Vector3{0.f, 0.5f, -10.f});
    point->ShowPoint(colorIndex, num);
  }
}

int GameManager::GetRandomColorIndex(int except) {
  const int n = static_cast<int>(probability.size());
  int sum = 0, drawable = 0;
  for (int i = 0; i < n; ++i)
    if (probability[static_cast<size_t>(i)] > 0) {
      sum += probability[static_cast<size_t>(i)];
      if (i != except) ++drawable;
    }
  if (sum <= 0) return 0;
  auto draw = [&] {
    // A value in 1..sum, so a colour of weight 0 is never the one whose running sum reaches it.
    const int v = QVCommon::QVTool::Rand(0, sum) + 1;
    int running = 0;
    for (int i = 0; i < n; ++i) {
      const int w = std::max(0, probability[static_cast<size_t>(i)]);
      running += w;
      if (w > 0 && running >= v) return i;
    }
    return n - 1;
  };
  int color = draw();
  // With a single colour in play there is nothing else to draw; redrawing would never end.
  if (except >= 0 && drawable > 0)
    while (color == except) color = draw();
  return color;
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

// ---- Goal gains ----
// The flights to the goal icons belong with the play overlay; until it flies them the item lands at
// once, so the display events still arrive in order.

void GameManager::AnimateToPackage(GamePiece*, int) {}

void GameManager::AnimateGainJewel(GamePiece*, int remain, int colorIndex) {
  QKVRelay::FireOnCollectJewelForDisplay(colorIndex, remain);
}

void GameManager::AnimateGainCoin(GamePiece*, int coinCount, int) { QKVRelay::FireOnCollectCoinForDisplay(coinCount); }

// ---- Link input ----

void GameManager::OnMouseDownEvent(Point) { mouseState = INPUT_STATE::DOWN; }
void GameManager::OnMouseEnterEvent(Point) {
  if (mouseState == INPUT_STATE::DOWN || mouseState == INPUT_STATE::DRAG) mouseState = INPUT_STATE::DRAG;
}
void GameManager::OnMouseUpEvent(Point) { mouseState = INPUT_STATE::UP; }

IPlayOverlay* GameManager::PlayOverlay() const { return playOverlayHandler ? playOverlayHandler : &InertOverlay(); }

// ---- Record stores ----

GamePiece* GameManager::NewPiece(Board* owner) { return pieceStore_.New(owner, this); }
void GameManager::ForgetPiece(GamePiece* gp) { pieceStore_.Forget(gp); }
BoardPanel* GameManager::NewPanel(Board* owner) { return panelStore_.New(owner, this); }
void GameManager::ForgetPanel(BoardPanel* bp) { panelStore_.Forget(bp); }

LineBreaker* GameManager::NewLineBreaker(Board* owner, LineBreaker::TYPE type, bool isGuide, bool isCreateEffect) {
  for (auto& token : breakerStore_) {
    if (!token->IsRemoved()) continue;
    const auto& queue = performPowerWaitingQueue_;
    if (std::find(queue.begin(), queue.end(), token.get()) != queue.end()) continue;
    token->removed_ = false;
    token->owner_ = owner;
    token->isGuide_ = isGuide;
    token->Reset(type, isCreateEffect);
    return token.get();
  }
  breakerStore_.push_back(std::make_unique<LineBreaker>(owner, type, isGuide, isCreateEffect));
  return breakerStore_.back().get();
}
