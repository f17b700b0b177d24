/*
 * Turns hits on the boss's cells into lost health, heals a healing boss that is left alone, and
 * picks each cell's picture. OnHit lowers the health and marks the turn; OnBoardStable reads that
 * mark at the end of the turn, counts or heals, and then clears it. The mark and the count are
 * static, so all boss cells share one pair, and OnGameReady resets both when a level begins.
 * BossBG draws from the Info that ConvertToPanelInfo makes.
 */
#include "pieces/rockets/BossPanel.h"

#include <algorithm>
#include <string>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "engine/Trackers.h"
#include "framework/pool/QVPool.h"
#include "leveldata/LevelTree.h"
#include "pieces/rockets/BlockIndexInfo.h"
#include "pieces/rockets/Boss.h"
#include "runtime/Reset.h"
#include "runtime/draw/SpriteRenderer.h"

bool BossPanel::HitThisTurn = false;
int BossPanel::StraightNotHitCount = 0;

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "BossPanel", &BossPanel::ResetStatics);

void BossPanel::ResetStatics() {
  HitThisTurn = false;
  StraightNotHitCount = 0;
}

BossPanel::BossPanel() : ConstantPanel(Data::PanelCode::BossPanel) {
  hasDefaultPanel = true;
  skin = {"BossPanel1"};
}

rt::Any BossPanel::ConvertToPanelInfo(std::string_view data) {
  auto index = BlockIndexInfo::Convert(data, "BossPanel");
  if (!index) return {};
  return Info{*index};
}

void BossPanel::OnHit(BoardPanel*, bool isSpecialAttack) {
  if (GameManager* gm = GM()) gm->SetBossHealth(gm->BossHealth() - (isSpecialAttack ? gm->bossSpecialAttackDamage : 1));
  StraightNotHitCount = 0;
  HitThisTurn = true;
}

void BossPanel::OnBoardStable() {
  if (!HitThisTurn) {
    ++StraightNotHitCount;
    GameManager* gm = GM();
    const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
    // The count is raised before this test, so with bossActionPerMove 3 the third missed turn in a
    // row heals. The sum is capped: 18 health plus 5, with a full health of 20, gives 20.
    if (level && level->bossType == 1 && StraightNotHitCount >= level->bossActionPerMove) {
      gm->SetBossHealth(std::min(gm->BossHealth() + level->bossHealCount, level->bossHealth));
      StraightNotHitCount = 0;
    }
  }
  HitThisTurn = false;
}

void BossPanel::OnGameReady() {
  ResetStatics();
  GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (!level || !level->isBossGame) return;
  bool anyBossCell = false;
  for (const Board* b : gm->Boards()) {
    const BoardPanel* bp = b->Panel();
    if (!bp || bp->PND != this) continue;
    anyBossCell = true;
    // One cell with Index 0 is enough, so the log and the change of health below run only when the
    // board has none.
    if (const auto* info = rt::AnyAs<Info>(bp->info); info && info->Index == 0) return;
  }
  PuzzleLog::ErrorOnce("BossPanel : the boss level " + level->key +
                       " has no boss cell with Index 0; it plays without the boss.");
  // With no boss cell nothing can ever lower the health, so the boss goal could never be met.
  if (!anyBossCell && gm->BossHealth() > 0) gm->SetBossHealth(0);
}

void BossPanel::OnEnable() {
  // The second argument names the owner, which is how OnDisable finds these handlers again to
  // remove them.
  QKVRelay::OnBoardStable.Add([this] { OnBoardStable(); }, this);
  QKVRelay::OnGameReady.Add([this] { OnGameReady(); }, this);
}

void BossPanel::OnDisable() {
  QKVRelay::OnBoardStable.RemoveOwner(this);
  QKVRelay::OnGameReady.RemoveOwner(this);
}

// ---- The cell's view ----

void BossBG::Init() { sprite = GetComponent<rt::SpriteRenderer>(); }

void BossBG::UpdatePanel(const rt::Any& info) {
  const auto* boss = rt::AnyAs<BossPanel::Info>(info);
  if (!boss) return;
  GameManager* gm = QKVUtils::GM;
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  // Index 2 stays 2 for a plain boss and becomes 6 for a healing one.
  const int index = boss->Index + (level && level->bossType == 1 ? kHealingSprites : 0);
  if (index < static_cast<int>(sprites.size())) {
    if (sprite) sprite->SetSprite(sprites[static_cast<size_t>(index)]);
  } else {
    PuzzleLog::ErrorOnce("BossBG.UpdatePanel : no picture for the boss cell of Index " + std::to_string(boss->Index) +
                         "; the cell keeps its first.");
  }
  if (boss->Index != 0) return;
  Board* cell = BlockIndexInfo::CellOf(*this);
  if (!cell) return;
  // The old figure leaves before the new one is placed, so a repeated update does not stack
  // figures.
  if (Boss* old = Boss::Current) old->Recycle();
  BlockIndexInfo::PlaceFigure(Boss::kPoolName, cell, kFigureRight, kFigureUp, kFigureFront);
}
