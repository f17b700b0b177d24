#include "pieces/rockets/RocketBombPiece.h"

#include <algorithm>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "pieces/rockets/RocketBomb.h"
#include "runtime/draw/Animator.h"

// ---- The volley both kinds fire ----

namespace RocketVolley {

RocketBomb* Launch(rt::Behaviour& owner, Board* bd) {
  GameManager* gm = QKVUtils::GM;
  if (!gm || !bd) return nullptr;
  auto* volley = QVPool::GetItem<RocketBomb>(RocketBomb::kPoolName, gm->transform());
  if (!volley) return nullptr;
  ++gm->RocketBombAnimatingCount;
  // On the abandon list a level reset gives the view back even while it flies (a box's volley too:
  // left out, a reset during its flight would leave it on screen for good).
  gm->AbandonList().push_back(volley->gameObject());
  rt::Ref<RocketBomb> ref(volley);
  rt::Ref<rt::Behaviour> kind(&owner);
  volley->Fire(bd, [gm, ref, kind] {
    // A level set up meanwhile started its count from 0 again.
    if (QKVUtils::GM == gm && gm->RocketBombAnimatingCount > 0) --gm->RocketBombAnimatingCount;
    if (RocketBomb* v = ref.get(); v && kind.get()) kind->StartCoroutine(CoAbandon(ref, v->Serial()));
  });
  return volley;
}

rt::Routine CoAbandon(rt::Ref<RocketBomb> view, std::uint32_t serial) {
  co_yield rt::WaitForSeconds{kAbandonSeconds};
  RocketBomb* v = view.get();
  if (!v || v->Serial() != serial || !QVPool::IsOccupied(v->gameObject())) co_return;
  rt::GameObject* go = v->gameObject();
  QVPool::Abandon(go);
  if (GameManager* gm = QKVUtils::GM) {
    auto& list = gm->AbandonList();
    list.erase(std::remove(list.begin(), list.end(), go), list.end());
  }
}

}  // namespace RocketVolley

// ---- The rocket piece ----

RocketBombPiece::RocketBombPiece() {
  destroyScore = 100;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  isSplashHitable = false;
  skin = {"RocketBombPiece_Red", "RocketBombPiece_Yellow", "RocketBombPiece_Green", "RocketBombPiece_Blue",
          "RocketBombPiece_Orange"};
  missionSkin = "RocketBombPiece_Red";
}

void RocketBombPiece::OnPieceCreate(GamePiece*) {}

int RocketBombPiece::OnPieceDestroy(GamePiece* gp, bool, int) {
  PerformPower(gp);
  return destroyScore;
}

float RocketBombPiece::ShowDestroyEffect(GamePiece*) { return effectTime; }

void RocketBombPiece::PerformPower(GamePiece* gp) {
  if (gp) RocketVolley::Launch(*this, gp->Owner());
}

void RocketBombPiece::OnEnable() {
  QKVRelay::OnGameReady.Add([] { RocketBomb::ClearCandidates(); }, this);
}

void RocketBombPiece::OnDisable() { QKVRelay::OnGameReady.RemoveOwner(this); }

// The lists point at this controller's cells.
void RocketBombPiece::OnDestroy() { RocketBomb::ClearCandidates(); }

// ---- The rocket box ----

RocketBombBoxPanel::RocketBombBoxPanel() : ConstantPanel(Data::PanelCode::RocketBombBoxPanel) {
  destroyScore = 100;
  isFront = true;
  hasDefaultPanel = true;
  // By durability: an almost empty box first, the full box last.
  skin = {"RocketBombBox1", "RocketBombBox2", "RocketBombBox3"};
}

void RocketBombBoxPanel::OnHit(BoardPanel* bp, bool) {
  if (!bp) return;
  const int d = bp->Durability();
  if (rt::GameObject* view = bp->Item(BoardPanel::TYPE::FRONT))
    if (auto* box = view->GetComponent<RocketBombBox>()) box->UpdateSprite(d);
  bp->SetDurability(d - 1);
}

float RocketBombBoxPanel::ShowHitEffect(BoardPanel* bp, int) {
  if (bp && bp->Durability() > 0) return 0.f;
  PerformPower(bp);
  return kConvertSeconds;
}

void RocketBombBoxPanel::PerformPower(BoardPanel* bp) {
  if (bp) RocketVolley::Launch(*this, bp->Owner());
}

void RocketBombBox::UpdateSprite(int durability) {
  if (!animator) return;
  if (durability == 2) animator->Play("1st");
  if (durability == 1) animator->Play("2nd");
  if (durability == 0) animator->Play("3rd");
}
