// The in-level boosters on the board: the hammer, the magic wand, the bomb the controller hands over,
// and the honey brush, which deals the plain pieces back so that pieces of one colour lie together.
#include <algorithm>
#include <array>
#include <deque>
#include <vector>
#include <string>

#include "app/play/PlayOverlayHandler.h"
#include "app/hud/ToggleButton.h"
#include "app/play/PlaySceneHandler.h"
#include "app/play/PlayServices.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/HintHandler.h"
#include "engine/PieceDefinition.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/Wallet.h"
#include "framework/util/QVTool.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/GameObject.h"
#include "runtime/tween/Tweens.h"
#include "screens/scene/Scene.h"

using Pallomir::Diagnostics::Debugger;

namespace {

constexpr int kColours = 6;

bool IsHole(const Board* bd) { return bd->PND() && bd->PND()->Is(Data::PanelCode::EmptyPanel); }
bool IsInvisibleObstruction(const Board* bd) {
  return bd->PND() && bd->PND()->Is(Data::PanelCode::InvisibleObstructionPanel);
}
bool IsKind(const Board* bd, Data::PieceCode code) { return bd->IsFilled() && bd->PD()->Is(code); }

// An item used in the level: the wallet, the design event, the economy log and the buttons.
void Spend(PlayOverlayHandler& overlay, const char* itemId) {
  Pallomir::Wallet::Use(itemId, 1, "", 0.f);
  IPlayServices& services = PlayServices::Get();
  services.DesignEvent(std::string("resource:use:") + itemId + ":" + GameManager::LastStageNameForGA(), 1.f);
  services.EconomyUse(itemId, 1);
  overlay.UpdateItems();
}

void Mark(const char* item) { Scene::SendMessage<PlaySceneHandler>("MarkOnUseItem", rt::Any(std::string(item))); }

rt::Vector3 TowardsCamera(rt::Vector3 p, float by) { return {p.x, p.y, p.z - by}; }

// The honey brush's working data: the plain pieces by colour, first in first out, and the tokens that
// travel with them.
struct Brush {
  std::array<std::deque<GamePiece*>, kColours> queues;
  std::vector<std::pair<GamePiece*, LineBreaker*>> tokens;

  GamePiece* Take(int colour) {
    if (colour < 0) {
      for (auto& q : queues)
        if (!q.empty()) return Pop(q);
      return nullptr;
    }
    if (colour >= kColours || queues[static_cast<size_t>(colour)].empty()) return nullptr;
    return Pop(queues[static_cast<size_t>(colour)]);
  }
  bool Empty() const {
    return std::all_of(queues.begin(), queues.end(), [](const auto& q) { return q.empty(); });
  }
  static GamePiece* Pop(std::deque<GamePiece*>& q) {
    GamePiece* gp = q.front();
    q.pop_front();
    return gp;
  }

  // A fillable neighbour of c takes the next piece of c's colour, then deals on from there; false when
  // a neighbour found none. The neighbours are visited in the cell's order with the first swapped for a
  // seeded random one, on a copy: the controller's neighbour lists stay as they are.
  bool ArrangeToNeighbours(Board* c) {
    std::array<Board*, 8> order{};
    const auto& neighbours = c->Neighbours();
    const size_t n = std::min(order.size(), neighbours.size());
    std::copy_n(neighbours.begin(), n, order.begin());
    const int r = QVCommon::QVTool::Rand(0, 4);
    if (r < static_cast<int>(n)) std::swap(order[0], order[static_cast<size_t>(r)]);
    for (size_t i = 0; i < n; ++i) {
      Board* next = order[i];
      if (!next || !next->IsFillable()) continue;
      GamePiece* gp = Take(c->ColorIndex());
      if (!gp) return false;
      next->SetPiece(gp);
      if (!ArrangeToNeighbours(next)) return false;
    }
    return true;
  }
};

}  // namespace

// ---- Hammer ----

rt::Routine PlayOverlayHandler::CoHammer(Board* bd) {
  SetCanUseItem(false);
  SetEquipment(GAME_ITEM::NONE);
  rt::GameObject* hammer = QVPool::GetItem("item_hammer", effects);
  if (hammer) {
    hammer->transform()->SetPosition(TowardsCamera(bd->Position(), 10.f));
    rt::Vector3 s = hammer->transform()->localScale();
    s.x = bd->X() >= 6 ? -std::abs(s.x) : std::abs(s.x);
    hammer->transform()->SetLocalScale(s);
  }
  co_yield rt::WaitForSeconds{0.55f};
  GameManager* gm = GM();
  Spend(*this, "hammer");
  QVSoundHelper::Play("use_item_hammer", false, 1.f);
  if (bd->IsFilled() && GameManager::IsNormalKind(bd->PD())) QVSoundHelper::Play("destroy_normal", false, 1.f);
  if (gm) {
    bd->Hit(gm->startDelay);
    bd->Hit(gm->startDelay);
    gm->ShootShockWave(bd->PT, 3.f, 1.f, 0.5f);
    gm->Hints()->StopHint();
  }
  co_yield rt::WaitForSeconds{0.6f};
  SetCanUseItem(true);
  if (hammer && QVPool::IsOccupied(hammer)) QVPool::Abandon(hammer);
  Mark("Hammer");
}

// ---- Magic wand ----

rt::Routine PlayOverlayHandler::CoMagicWand(Board* bd) {
  SetCanUseItem(false);
  SetEquipment(GAME_ITEM::NONE);
  GameManager* gm = GM();
  GamePiece* gp = bd->Piece();
  if (!gm || !bd->IsFilled() || !gp->IsMatchable() || bd->ColorIndex() == 5 || bd->PD()->Is(Data::PieceCode::PackagePiece)) {
    SetCanUseItem(true);
    co_return;
  }
  const int target = bd->ColorIndex();
  // The hits land after their delay, while the controller's idle phase still says "stable": until the
  // last has landed the board is busy, or a link begun meanwhile is cut by a hit or by the fall after.
  gm->SetIsStable(false);
  for (int y = 8; y >= 0; --y)
    for (int x = 0; x < 9; ++x) {
      Board* c = gm->Item(x, y);
      if (!c || !c->IsFilled() || !c->Piece()->IsMatchable()) continue;
      if (IsKind(c, Data::PieceCode::PackagePiece) || IsKind(c, Data::PieceCode::JamJarPiece)) continue;
      if (c->ColorIndex() != target) continue;
      QVSoundHelper::Play("destroy_normal", false, 1.f);
      c->Hit(0.1f);
      co_yield rt::WaitForSeconds{gm->sequenceDelay * 1.5f};
    }
  // Each hit holds its cell out of the stable state until it has landed; the idle phase then lets the
  // pieces fall before it reports the board stable again.
  while (!gm->IsAllBoardStable()) co_yield nullptr;
  gm->Hints()->StopHint();
  Spend(*this, "magicwand");
  Mark("MagicWand");
  SetCanUseItem(true);
}

// ---- Bomb ----

rt::Routine PlayOverlayHandler::CoPlaceBomb(Board* bd) {
  SetCanUseItem(false);
  GameManager* gm = GM();
  if (gm && !IsHole(bd) && !IsInvisibleObstruction(bd)) {
    targetBoard = bd;
    if (rt::GameObject* old = currentBomb.get(); old && QVPool::IsOccupied(old)) QVPool::Abandon(old);
    currentBomb = QVPool::GetItem("item_bomb", effects);
    if (rt::GameObject* bomb = currentBomb.get()) bomb->transform()->SetPosition(TowardsCamera(bd->Position(), 10.f));
    if (useItemBtn) useItemBtn->SetActive(true);
    for (Board* c : gm->Boards()) c->HideReadyBombEffect();
    for (Board* c : bd->GetBoardsFromRadius(4.f))
      if (!IsHole(c) && !IsInvisibleObstruction(c)) c->ShowReadyBombEffect();
  }
  co_yield rt::WaitForSeconds{0.1f};
  SetCanUseItem(true);
}

void PlayOverlayHandler::ExplodeBomb() {
  GameManager* gm = GM();
  Board* target = targetBoard;
  targetBoard = nullptr;
  QVSoundHelper::Play("timebomb_explode", false, 1.f);
  if (rt::GameObject* bomb = currentBomb.get(); bomb && QVPool::IsOccupied(bomb)) QVPool::Abandon(bomb);
  currentBomb = nullptr;
  if (!gm) return;
  for (Board* c : gm->Boards()) c->HideReadyBombEffect();
  if (!target) return;
  for (int i = 0; i < 3; ++i) target->Hit(0.1f);
  for (Board* c : target->GetBoardsFromRadius(4.f)) c->Hit(0.1f);
  for (Board* c : {target->Top(), target->Bottom(), target->Right(), target->Left()})
    if (c) c->Hit(0.1f);
  gm->ShootShockWave(target->PT, 6.f, 1.f, 0.5f);
  if (auto* boom = QVPool::GetItem<ParticlePlayer>("ReadyBombExplosion", effects)) {
    boom->transform()->SetPosition(TowardsCamera(target->Position(), 10.f));
    boom->Play(true);
  }
}

// ---- Honey brush ----

void PlayOverlayHandler::UseHoneyBrush() {
  SetCanUseItem(false);
  SetEquipment(GAME_ITEM::NONE);
  GameManager* gm = GM();
  if (!gm) {
    SetCanUseItem(true);
    return;
  }
  // Only pieces whose cell can be filled again are lifted, so every piece lifted finds a cell: the cells
  // it leaves are among those it can go to.
  auto liftable = [](const Board* c) {
    return c->IsFilled() && GameManager::IsNormalKind(c->PD()) && c->Panel() && c->Panel()->IsFillable();
  };
  struct Lifted {
    GamePiece* piece;
    Board* from;
  };
  std::vector<Lifted> lifted;
  for (int y = 8; y >= 0; --y)
    for (int x = 0; x < 9; ++x)
      if (Board* c = gm->Item(x, y); c && liftable(c)) lifted.push_back({c->Piece(), c});
  Brush brush;
  for (Board* c : gm->Boards()) {
    if (!liftable(c)) continue;
    GamePiece* gp = c->Piece();
    brush.queues[static_cast<size_t>(std::clamp(c->ColorIndex(), 0, kColours - 1))].push_back(gp);
    if (LineBreaker* token = c->Breaker()) {
      brush.tokens.emplace_back(gp, token);
      c->RemoveBreaker();
    }
    c->SetPiece(nullptr);
  }
  for (Board* c : gm->Boards())
    if (IsKind(c, Data::PieceCode::PackagePiece)) brush.ArrangeToNeighbours(c);
  for (Board* c : gm->Boards()) {
    if (!c->IsFillable()) continue;
    GamePiece* gp = brush.Take(-1);
    if (!gp) break;
    c->SetPiece(gp);
    brush.ArrangeToNeighbours(c);
  }
  // Every lifted piece has a cell by now; a piece left over (which the rule above rules out) goes back
  // to where it came from rather than nowhere.
  for (auto& q : brush.queues)
    while (!q.empty()) {
      GamePiece* gp = Brush::Pop(q);
      Debugger::Assert(false, "PlayOverlayHandler.UseHoneyBrush : a lifted piece found no cell.");
      for (const Lifted& l : lifted)
        if (l.piece == gp && !l.from->IsFilled()) l.from->SetPiece(gp);
    }
  gm->Hints()->StopHint();
  QVSoundHelper::Play("use_item_honeybrush", false, 1.f);
  rt::GameObject* fx = QVPool::GetItem("HoneyBrush", effects);
  if (fx) {
    fx->transform()->SetLocalPosition({0, 0, 0});
    fx->transform()->SetLocalScale({2, 2, 2});
  }
  rt::tw::Sequence* seq = rt::tw::NewSequence();
  for (size_t i = 0; i < lifted.size(); ++i) {
    GamePiece* gp = lifted[i].piece;
    Board* owner = gp->Owner();
    const float at = 0.5f + 0.02f * static_cast<float>(i);
    if (rt::GameObject* view = gp->GO(); view && owner)
      seq->Insert(at, rt::tw::DOMove(view->transform(), owner->Position(), 0.7f)->SetEase(rt::tw::Ease::Linear));
    for (const auto& [piece, token] : brush.tokens)
      if (piece == gp && owner) {
        owner->SetBreaker(token);
        if (rt::GameObject* tv = token->GO())
          seq->Insert(at, rt::tw::DOMove(tv->transform(), TowardsCamera(owner->Position(), 10.f), 0.7f)->SetEase(rt::tw::Ease::Linear));
      }
  }
  rt::Ref<rt::GameObject> fxRef(fx);
  auto done = [fxRef] {
    if (rt::GameObject* f = fxRef.get(); f && QVPool::IsOccupied(f)) QVPool::Abandon(f);
    PlayOverlayHandler::SetCanUseItem(true);
  };
  seq->OnComplete(done)->OnKill(done)->SetTarget(this);
  Spend(*this, "honeybrush");
  Mark("HoneyBrush");
}

// ---- Lines (nothing in the game calls it) ----

void PlayOverlayHandler::DestroyDirection(Board* bd, QKV_DIRECTION direction, float delayTime) {
  Debugger::Assert(bd != nullptr, "PlayOverlayHandler.DestroyDirection : Board is null.");
  if (!bd) return;
  int k = 1;
  for (Board* c = (*bd)[direction]; c; c = (*c)[direction], ++k) {
    c->Hit(static_cast<float>(k) * delayTime);
    if (IsKind(c, Data::PieceCode::SpiralSnowPiece)) break;
  }
}

void PlayOverlayHandler::ResetToggleItem() {
  equipment_ = GAME_ITEM::NONE;
  for (ToggleButton* t : {hammerItem, magicwandItem, honeybrushItem})
    if (t) t->SetIsOn(false);
  ShowBoardMask(false);
}
