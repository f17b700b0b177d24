/*
 * Throws coins from the bag onto the board and turns the cells they land on into coin pieces. A
 * hit arrives through the relay in OnHitCoinBag; ThrowCoin picks random cells, GetCoinBlock takes
 * a coin view from the pool, and Throw flies it there. The board changes only on landing, through
 * ConvertBoard. Each coin in the air has a slot with the generation it was thrown in, and
 * disabling the bag raises the generation, so late coins land without touching the board.
 */
#include "pieces/rockets/CoinBag.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/Block.h"
#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/HintHandler.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "engine/RandomOrder.h"
#include "engine/SlotPool.h"
#include "engine/Trackers.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/Kinds.h"
#include "pieces/NormalPiece.h"
#include "runtime/Reset.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;
using Data::PanelCode;

CoinBag* CoinBag::Current = nullptr;
std::uint32_t CoinBag::generation_ = 0;

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "CoinBag", &CoinBag::ResetForTests);

namespace {

// A coin in the air: its view, its sprite, the bag's generation it was thrown in and what its landing
// does. The throw's tween carries only the slot, so that a throw allocates nothing once warm.
struct CoinThrow {
  rt::Ref<rt::GameObject> coin;
  rt::SpriteRenderer* sprite = nullptr;
  std::uint32_t generation = 0;
  Action done;
};
SlotPool<CoinThrow>& Throws() {
  static SlotPool<CoinThrow> throws;
  return throws;
}
// The cells a throw may choose from and the ones it chose, kept between throws.
std::vector<Board*>& Candidates() {
  static std::vector<Board*> cells;
  return cells;
}
std::vector<Board*>& Targets() {
  static std::vector<Board*> cells;
  return cells;
}

}  // namespace

void CoinBag::ResetForTests() {
  Current = nullptr;
  // The generation moves on instead of returning to 0, so it does not match the number held by an
  // earlier throw.
  ++generation_;
  Throws() = SlotPool<CoinThrow>{};
}

namespace {

float ScreenAspect() {
  if (rt::Camera* cam = rt::Camera::main()) return cam->aspect();
  // The casts keep the fraction: 1080 by 1920 gives 0.5625, where whole numbers would give 0. A
  // height of 0 gives 1.
  const int h = rt::Screen::height();
  return h > 0 ? static_cast<float>(rt::Screen::width()) / static_cast<float>(h) : 1.f;
}

bool HoldsCoin(const Board* b) {
  return b->IsFilled() && b->PD()->Is(Data::PieceCode::NormalPiece) && b->ColorIndex() == NormalPiece::kCoinColor;
}

rt::SpriteRenderer* SpriteOf(rt::GameObject* go) {
  if (auto* s = go->GetComponent<rt::SpriteRenderer>()) return s;
  return go->GetComponentInChildren<rt::SpriteRenderer>(true);
}

}  // namespace

void CoinBag::Awake() { coinBag = GetComponent<rt::Animator>(); }

void CoinBag::OnEnable() {
  Current = this;
  QKVRelay::OnHitCoinBag.Add([this](int coins) { OnHitCoinBag(coins); }, this);
}

void CoinBag::OnDisable() {
  // Another bag may have become Current already, and its claim must not be cleared by this one
  // leaving.
  if (Current == this) Current = nullptr;
  QKVRelay::OnHitCoinBag.RemoveOwner(this);
  ++generation_;
}

void CoinBag::OnDestroy() {
  if (Current == this) Current = nullptr;
}

void CoinBag::Reset() {
  QVRecycler::Reset();
  // Only an aspect strictly above kWideAspect gets the extra factor.
  const float s = kScale * (ScreenAspect() > kWideAspect ? kWideFactor : 1.f);
  transform()->SetLocalScale({s, s, 1.f});
}

void CoinBag::Recycle() {
  if (Current == this) Current = nullptr;
  QVPool::Abandon(gameObject());
}

void CoinBag::OnHitCoinBag(int coinCount) {
  QVSoundHelper::Play("coinbag", false, 1.f);
  if (coinBag) coinBag->Play("play");
  ThrowCoin(coinCount);
}

void CoinBag::ThrowCoin(int coinCount) {
  GameManager* gm = QKVUtils::GM;
  if (!gm) return;
  std::vector<Board*>& candidates = Candidates();
  candidates.clear();
  for (Board* b : gm->Boards()) {
    // A cell qualifies when it has the basic panel and no coin yet, and is either empty or holds a
    // matchable piece. Other pieces are never replaced by a coin.
    if (!b->PND() || !b->PND()->Is(PanelCode::BasicPanel) || HoldsCoin(b)) continue;
    if (!b->IsFilled() || b->Piece()->IsMatchable()) candidates.push_back(b);
  }
  const int count = static_cast<int>(candidates.size());
  Pallomir::Diagnostics::Debugger::Assert(
      count > 0, "ExecuteOfEachRandomIndex - Index bigger than zero. Begin index bigger than end index.");
  // At least one coin flies when a cell can take it, even when none was asked for.
  std::vector<Board*>& targets = Targets();
  targets.clear();
  int left = coinCount;
  RandomOrder::Visit(count, [&](int i) {
    targets.push_back(candidates[static_cast<size_t>(i)]);
    // Asking for 3 leaves 2, 1, then 0 and stops after the third cell; asking for 0 leaves -1 and
    // stops after the first. With fewer candidates than coins, the visit ends when the cells run
    // out.
    return --left > 0;
  });
  for (Board* target : targets) {
    // The coin takes the scale of the cell's own tile, so it fits the size the board is drawn at;
    // 1 is used when there is no tile.
    rt::Vector3 scale{1.f, 1.f, 1.f};
    if (BoardPanel* bp = target->Panel())
      if (rt::GameObject* tile = bp->Item(BoardPanel::TYPE::DEFAULT)) scale = tile->transform()->localScale();
    rt::GameObject* coin = GetCoinBlock(scale);
    if (!coin) continue;
    Throw(coin, target, [target] { ConvertBoard(target); });
  }
}

rt::GameObject* CoinBag::GetCoinBlock(const rt::Vector3& scale) {
  GameManager* gm = QKVUtils::GM;
  const NormalPiece* normal = gm ? gm->GetPieceType<NormalPiece>() : nullptr;
  // Without the coin skin there is no mold to take, so null is returned and ThrowCoin skips that
  // cell.
  if (!normal || !normal->HasSkin(NormalPiece::kCoinColor)) return nullptr;
  rt::GameObject* coin = QVPool::GetItem(normal->GetMold(NormalPiece::kCoinColor), gm->transform());
  if (!coin) return nullptr;
  coin->transform()->SetLocalScale(scale * 0.95f);
  // A coin in the air is no piece: it takes no touch.
  if (auto* view = coin->GetComponent<Block>()) {
    if (view->PT) view->PT->SetEnabled(false);
    if (view->BC) view->BC->SetEnabled(false);
  }
  return coin;
}

void CoinBag::Throw(rt::GameObject* go, Board* target, Action onComplete) {
  if (!go || !target) return;
  rt::Transform* t = go->transform();
  // The landing scale is read before the coin is shrunk. With a tile scale of 1 it is 0.95; the
  // coin starts at 0.855 and grows back to 0.95 during the jump.
  const rt::Vector3 s = t->localScale();
  t->SetPosition(transform()->position() + rt::Vector3{0.f, 3.f, -1.f});
  t->SetLocalScale(s * 0.9f);
  rt::SpriteRenderer* sprite = SpriteOf(go);
  if (sprite) sprite->SetSortingLayerName("Particle");
  // Three full turns, with the sign chosen by the side the target lies on. FastBeyond360 is needed
  // below, or the turns beyond one would be lost.
  const float turn = t->position().x < target->Position().x ? -1080.f : 1080.f;
  const rt::Vector3 to = target->Position();
  // The starting depth is kept for the whole jump, so the coin moves only in x and y.
  const float z = t->position().z;
  const int slot = Throws().Acquire();
  Throws()[slot].coin.Reset(go);
  Throws()[slot].sprite = sprite;
  Throws()[slot].generation = generation_;
  Throws()[slot].done = std::move(onComplete);
  // The coin jumps to the cell, rises 0.3 above it and drops back with a bounce. The spin runs
  // alongside and stops 0.05 seconds before the end, so the coin settles upright.
  tw::NewSequence()
      ->Append(tw::DOJump(t, {to.x, to.y, z}, 4.f, 1, kJumpSeconds)->SetEase(tw::Ease::Linear))
      ->Append(tw::DOMoveY(t, to.y + 0.3f, kRiseSeconds)->SetEase(tw::Ease::OutCubic))
      ->Append(tw::DOMoveY(t, to.y, kBounceSeconds)->SetEase(tw::Ease::OutBounce))
      ->Insert(0.f, tw::DOLocalRotate(t, {0.f, 0.f, turn}, kJumpSeconds + kRiseSeconds + kBounceSeconds - 0.05f,
                                      tw::RotateMode::FastBeyond360)
                        ->SetEase(tw::Ease::OutQuad))
      ->Insert(0.f, tw::DOScale(t, s, kJumpSeconds)->SetEase(tw::Ease::InQuad))
      ->OnComplete([slot] {
        // Everything is taken out of the slot and the slot released before the coin is checked, so
        // a coin destroyed in flight does not keep its slot.
        rt::GameObject* coin = Throws()[slot].coin.get();
        rt::SpriteRenderer* sprite = Throws()[slot].sprite;
        const std::uint32_t generation = Throws()[slot].generation;
        Action done = std::move(Throws()[slot].done);
        Throws().Release(slot);
        if (!coin) return;
        // The layer and rotation are put back because the view returns to the pool and will be
        // used again. The check skips a coin that has already gone back.
        if (sprite) sprite->SetSortingLayerName("Default");
        coin->transform()->SetLocalRotation(rt::Quaternion::identity());
        if (QVPool::IsOccupied(coin)) QVPool::Abandon(coin);
        // The bag it came from is still on screen: the same level.
        if (generation == generation_ && done) done();
      })
      ->SetTarget(go);
}

void CoinBag::ConvertBoard(Board* bd) {
  GameManager* gm = QKVUtils::GM;
  if (!bd || !gm) return;
  // The flying view is already back in the pool; the cell gets a coin piece of its own here. A
  // running hint is stopped because it may rely on the piece just replaced.
  bd->ResetPiece(gm->GetPieceType<NormalPiece>(), NormalPiece::kCoinColor, -1);
  gm->Hints()->StopHint();
}
