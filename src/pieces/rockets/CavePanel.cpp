/*
 * Turns hits on the cave's cells into coin throws and stands the coin bag on the cave.
 * CavePanel::OnHit knows nothing of the bag: it fires a relay event with the number of coins, and
 * the enabled CoinBag, which listens for it, throws them. YetiCave places that bag when the cell
 * with Index 0 gets its information, so hits on any cell of the block reach the same bag.
 */
#include "pieces/rockets/CavePanel.h"

#include <string>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "engine/Trackers.h"
#include "framework/pool/QVPool.h"
#include "pieces/rockets/BlockIndexInfo.h"
#include "pieces/rockets/CoinBag.h"
#include "pieces/effects/ParticlePlayer.h"
#include "runtime/Reset.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "YetiBall", &YetiBall::ResetCount);

// ---- The cave ----

CavePanel::CavePanel() : ConstantPanel(Data::PanelCode::CavePanel) {
  hasDefaultPanel = true;
  skin = {"CavePanel1"};
}

rt::Any CavePanel::ConvertToPanelInfo(std::string_view data) {
  auto index = BlockIndexInfo::Convert(data, "CavePanel");
  if (!index) return {};
  return Info{*index};
}

void CavePanel::OnHit(BoardPanel*, bool isSpecialAttack) {
  // Without a controller a special attack still counts, but as a plain hit of one coin.
  const GameManager* gm = GM();
  QKVRelay::FireOnHitCoinBag(isSpecialAttack && gm ? gm->coinSpecialAttackEarn : 1);
}

// ---- Its view ----

void YetiCave::Init() { sprite = GetComponent<rt::SpriteRenderer>(); }

void YetiCave::UpdatePanel(const rt::Any& info) {
  const auto* cave = rt::AnyAs<CavePanel::Info>(info);
  if (!cave || cave->Index != 0) return;
  Board* cell = BlockIndexInfo::CellOf(*this);
  if (!cell) return;
  // The old bag must go first: CoinBag::OnEnable makes a new bag Current, so after PlaceFigure
  // this would recycle the wrong one.
  if (CoinBag* old = CoinBag::Current) old->Recycle();
  BlockIndexInfo::PlaceFigure(CoinBag::kPoolName, cell, kBagRight, -kBagDown, kBagFront);
}

// ---- The yeti's pieces ----

YetiBallPiece::YetiBallPiece() {
  isFallable = true;
  isDestroyable = true;
  isSplashHitable = true;
  skin = {"YetiBall"};
  missionSkin = "YetiBall";
}

void YetiAttackBall::Play(const rt::Vector3& scale, int index) {
  CoinBag* bag = CoinBag::Current;
  GameManager* gm = QKVUtils::GM;
  if (!bag || !gm) return;
  // The coin counts as the ball sets off, not when it lands.
  gm->SetCoinCount(gm->CoinCount() + 1);
  rt::Transform* t = transform();
  t->SetLocalScale(scale);
  if (sprite && index >= 0 && index < static_cast<int>(sprites.size())) sprite->SetSprite(sprites[static_cast<size_t>(index)]);
  const rt::Vector3 target = bag->transform()->position() + rt::Vector3{0.f, 0.f, -1.f};
  rt::GameObject* go = gameObject();
  // The two scalings take 0.2 and 0.3 seconds, so they end together with the 0.5 second move. The
  // callback keeps the target position rather than the bag, which may be gone by then.
  tw::NewSequence()
      ->Append(tw::DOScale(t, scale * 1.5f, 0.2f)->SetEase(tw::Ease::OutQuad))
      ->Append(tw::DOScale(t, scale, 0.3f)->SetEase(tw::Ease::OutQuad))
      ->Insert(0.f, tw::DOMove(t, target, 0.5f)->SetEase(tw::Ease::InQuad))
      ->OnComplete([go, target] {
        QVPool::Abandon(go);
        GameManager* now = QKVUtils::GM;
        auto* burst = QVPool::GetItem<ParticlePlayer>("AttackParticle", now ? now->transform() : nullptr);
        if (!burst) return;
        burst->transform()->SetPosition(target + rt::Vector3{0.f, -0.7f, 0.f});
        burst->Play(false);
      })
      ->SetTarget(go);
}
