#include "pieces/creatures/PackagePiece.h"

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/IPlayOverlay.h"
#include "engine/QKVRelay.h"
#include "framework/pool/QVPool.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/CellEffects.h"
#include "pieces/effects/ParticlePlayer.h"

PackagePiece::PackagePiece() {
  destroyScore = 200;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  isSplashHitable = true;
  skin = {"Package_Red", "Package_Yellow", "Package_Green", "Package_Blue", "Package_Orange", "Package_Coin"};
  missionSkin = "Package_Red";
}

void PackagePiece::ShowCount(GamePiece* gp) const {
  GameManager* gm = GM();
  if (gm && gp) gm->PlayOverlay()->SetDurabilityCount(gp->GO(), gp->Durability() + 1);
}

void PackagePiece::OnPieceCreate(GamePiece* gp) {
  ShowCount(gp);
  // Each hit's sparkle joins the view, and stays among its children after its play until the pool
  // hands it out elsewhere, so a view reused from the pool still holds sparkles of earlier packages:
  // room for its own children and for kSparkleRoom sparkles in all, whatever it holds now.
  if (rt::GameObject* view = gp ? gp->GO() : nullptr) {
    int own = 0;
    for (const rt::Transform* child : view->transform()->children())
      if (!child->gameObject()->GetComponent<ParticlePlayer>()) ++own;
    view->transform()->ReserveChildren(own + kSparkleRoom);
  }
}

void PackagePiece::OnHit(GamePiece* gp) {
  CellEffects::Sound("package_hit");
  if (!gp || gp->Durability() < 0) return;
  gp->SetDurability(gp->Durability() - 1);
  ShowCount(gp);
  rt::GameObject* view = gp->GO();
  if (!view) return;
  if (auto* sparkle = QVPool::GetItem<ParticlePlayer>("PackageGet", view->transform())) {
    sparkle->transform()->SetLocalPosition(rt::Vector3::zero());
    sparkle->transform()->SetLocalRotation(rt::Quaternion::identity());
    sparkle->Play(true);
  }
}

int PackagePiece::OnPieceDestroy(GamePiece* gp, bool, int colorIndex) {
  CellEffects::Sound("collect_package");
  GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (level && level->isPackageGame) {
    const int left = gm->PackageCount();
    QKVRelay::FireOnCollectPackage(left);
    gm->AnimateGainPackage(gp, left, colorIndex);
  }
  return destroyScore;
}

bool PackagePiece::Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) {
  score = 0;
  if (!bd || (linkX.size() <= 1 && linkY.size() <= 1)) return false;
  score = bd->Hit();
  return true;
}
