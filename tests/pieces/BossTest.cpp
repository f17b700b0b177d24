// The boss: the damage of hits on its cells, the healing boss's count of turns without a hit (fresh on
// every level), the defeat, the figure's place, the health bar (also for a level whose full health is
// 0), and boss levels whose cells cannot be read or carry no figure.
#include <string>
#include <vector>

#include "LayersFixture.h"
#include "engine/PuzzleLog.h"
#include "leveldata/LevelTree.h"
#include "pieces/rockets/Boss.h"
#include "pieces/rockets/BossPanel.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/TextMesh.h"

namespace puzzletest {
namespace {

class BossTest : public LayersTest {
 protected:
  void SetUp() override {
    LayersTest::SetUp();
    level->isBossGame = true;
    level->bossHealth = 30;
    gm->SetBossHealth(30);
  }
  BossPanel* Kind() const { return PanelKind<BossPanel>(); }
  // A 2 x 2 boss block with its Index 0 cell at (x, y).
  void LayBoss(int x, int y) {
    int index = 0;
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) Cell(x + dx, y + dy)->ResetPanel(Kind(), 0, BossPanel::Info{index++});
  }
  std::string HealthText() const { return Boss::Current ? Boss::Current->bossHealth->text() : "no boss"; }
  static void EndTurn(bool hit, Board* cell) {
    if (hit) cell->Hit();
    QKVRelay::FireOnBoardStable();
  }
};

TEST_F(BossTest, HitsOnBossCellsCostOneEachAndASpecialAttackTwo) {
  LayBoss(3, 3);
  Cell(3, 3)->Hit(0.f, true, 0);
  EXPECT_EQ(gm->BossHealth(), 28);
  Cell(4, 4)->Hit();
  EXPECT_EQ(gm->BossHealth(), 27);
  Cell(4, 3)->SplashHit();
  EXPECT_EQ(gm->BossHealth(), 26);
  // One link along the block's bottom row splashes two boss cells: 2 damage.
  std::vector<Board*> link = {LayNormal(3, 2, 1), LayNormal(4, 2, 1), LayNormal(5, 2, 1)};
  gm->SplashHit(link, 0.f);
  Run(0.5);
  EXPECT_EQ(gm->BossHealth(), 24);
  EXPECT_EQ(HealthText(), "24 / 30");
  // The cells stand, whatever hits them.
  EXPECT_EQ(Cell(3, 3)->PND(), Kind());
}

TEST_F(BossTest, AHealingBossHealsAfterItsTurnsWithoutAHitNeverAboveItsFullHealth) {
  level->bossType = 1;
  level->bossActionPerMove = 2;
  level->bossHealCount = 5;
  LayBoss(3, 3);
  gm->SetState(QKV_GAMESTATE::PLAY);
  gm->SetBossHealth(28);
  EndTurn(false, nullptr);
  EXPECT_EQ(gm->BossHealth(), 28);
  EndTurn(false, nullptr);
  EXPECT_EQ(gm->BossHealth(), 30);
  // The heal shows: the witch's attack pose and the heal effect.
  EXPECT_EQ(Boss::Current->boss->GetCurrentAnimatorStateInfo().name, Boss::kAttackState);
  EXPECT_EQ(InUse(BossEffect::kPoolName), 1);
  Run(1.1);
  EXPECT_EQ(InUse(BossEffect::kPoolName), 0);
}

TEST_F(BossTest, AHitStartsTheCountOfTurnsWithoutAHitAgain) {
  struct Case {
    int type;
    std::vector<bool> hits;
    int health;
  };
  for (const Case& c : {Case{1, {false, false, true, false}, 26}, Case{1, {false, false, false}, 30},
                        Case{0, {false, false, false, false, false, false}, 27}}) {
    SCOPED_TRACE(c.type);
    level->bossType = c.type;
    level->bossActionPerMove = 3;
    level->bossHealCount = 3;
    gm->Reset(level.get());
    LayBasicBoard();
    LayBoss(3, 3);
    gm->SetBossHealth(27);
    for (bool hit : c.hits) EndTurn(hit, Cell(3, 3));
    EXPECT_EQ(gm->BossHealth(), c.health);
  }
}

TEST_F(BossTest, TheCountOfTurnsWithoutAHitStartsFreshOnEveryLevel) {
  level->bossType = 1;
  level->bossActionPerMove = 2;
  level->bossHealCount = 5;
  BossPanel::StraightNotHitCount = 1;  // the level before ended on a turn without a hit
  BossPanel::HitThisTurn = true;
  gm->Reset(level.get());
  EXPECT_EQ(BossPanel::StraightNotHitCount, 0);
  EXPECT_FALSE(BossPanel::HitThisTurn);
  gm->SetBossHealth(20);
  EndTurn(false, nullptr);
  EXPECT_EQ(gm->BossHealth(), 20);
}

TEST_F(BossTest, FromHealthOneASpecialAttackBeatsTheBossOnceWithItsWordsAndTenThousandPoints) {
  LayBoss(3, 3);
  auto* bar = rt::Instantiate("bossprogress")->GetComponent<BossProgress>();
  ASSERT_NE(bar, nullptr);
  gm->SetState(QKV_GAMESTATE::PLAY);
  gm->SetBossHealth(1);
  Boss* boss = Boss::Current;
  ASSERT_NE(boss, nullptr);
  const auto before = gm->Score();
  Cell(3, 3)->Hit(0.f, true, 0);
  EXPECT_EQ(gm->BossHealth(), -1);
  EXPECT_EQ(boss->bossHealth->text(), "-1 / 30");
  EXPECT_TRUE(boss->bossDead);
  EXPECT_TRUE(gm->isBossDeadEffect);
  EXPECT_EQ(gm->Score() - before, Boss::kDefeatScore);
  EXPECT_FALSE(bar->background->activeSelf());
  EXPECT_FALSE(bar->foreground->activeSelf());
  EXPECT_TRUE(bar->warp->activeSelf());
  EXPECT_FLOAT_EQ(bar->progressMiddle->dimensions().x, 0.f);
  // Later hits change the health but not the beaten figure.
  Cell(4, 4)->Hit(0.f, true, 0);
  EXPECT_EQ(boss->bossHealth->text(), "-1 / 30");
  EXPECT_EQ(gm->Score() - before, Boss::kDefeatScore);
  Run(0.3);
  EXPECT_TRUE(boss->Message->activeSelf());
  EXPECT_EQ(boss->bossMessage->text(), "I'll beat you beat\n you next time!");
  Run(1.0);
  EXPECT_FALSE(boss->Message->activeSelf());
  EXPECT_EQ(Boss::Current, nullptr);  // gone from the game while it sinks
  EXPECT_EQ(InUse(Boss::kPoolName), 1);
  Run(2.1);
  EXPECT_EQ(InUse(Boss::kPoolName), 0);
  EXPECT_FALSE(gm->isBossDeadEffect);
}

TEST_F(BossTest, TheAttackAndTheDamageNumberThatNothingStartsPlayAndGoBack) {
  LayBoss(3, 3);
  int called = 0;
  Boss::Current->BossAttack([&called] { ++called; });
  EXPECT_EQ(Boss::Current->boss->GetCurrentAnimatorStateInfo().name, Boss::kAttackState);
  EXPECT_EQ(InUse(BossEffect::kPoolName), 1);
  Run(1.05);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(InUse(BossEffect::kPoolName), 2);
  Run(1.05);
  EXPECT_EQ(InUse(BossEffect::kPoolName), 0);
  auto* number = QVPool::GetItem<BossHitEffect>("BossHitEffect", gm->transform());
  ASSERT_NE(number, nullptr);
  number->ShowHitEffect(2);
  EXPECT_EQ(number->hitDamage->text(), "2");
  Run(0.85);
  EXPECT_EQ(InUse("BossHitEffect"), 0);
}

TEST_F(BossTest, OutsidePlayAHitOnlyUpdatesTheFiguresText) {
  LayBoss(3, 3);
  gm->SetState(QKV_GAMESTATE::BONUS);
  gm->SetBossHealth(1);
  Cell(3, 3)->Hit(0.f, true, 0);
  EXPECT_EQ(HealthText(), "-1 / 30");
  EXPECT_FALSE(Boss::Current->bossDead);
}

TEST_F(BossTest, TheFigureStandsOverItsFirstCellAndASecondPlacementReplacesIt) {
  LayBoss(3, 3);
  Boss* first = Boss::Current;
  ASSERT_NE(first, nullptr);
  const rt::Vector3 at = Cell(3, 3)->Position();
  const float size = gm->Size();
  EXPECT_NEAR(first->transform()->position().x, at.x + 0.5f * size, 1e-4);
  EXPECT_NEAR(first->transform()->position().y, at.y + 0.6f * size, 1e-4);
  EXPECT_NEAR(first->transform()->position().z, at.z - 10.f, 1e-4);
  // The cell pictures follow Index; a healing boss's come four later.
  auto* bg = Cell(4, 4)->Panel()->Item(BoardPanel::TYPE::BACK)->GetComponent<BossBG>();
  EXPECT_EQ(bg->sprite->sprite(), bg->sprites[3]);
  level->bossType = 1;
  LayBoss(5, 5);
  EXPECT_EQ(InUse(Boss::kPoolName), 1);
  auto* healing = Cell(6, 6)->Panel()->Item(BoardPanel::TYPE::BACK)->GetComponent<BossBG>();
  EXPECT_EQ(healing->sprite->sprite(), healing->sprites[7]);
  // The figure waits for play to enter.
  EXPECT_FALSE(gm->bossEntry);
  gm->SetState(QKV_GAMESTATE::PLAY);
  Frames(1);
  EXPECT_TRUE(gm->bossEntry);
  // A level without a boss takes the figure away.
  level->isBossGame = false;
  gm->Reset(level.get());
  EXPECT_EQ(Boss::Current, nullptr);
  EXPECT_EQ(InUse(Boss::kPoolName), 0);
}

TEST_F(BossTest, AFullHealthOfZeroLeavesTheBarEmptyAndIsLogged) {
  auto* bar = rt::Instantiate("bossprogress")->GetComponent<BossProgress>();
  level->bossHealth = 0;
  rt::LogCapture logs;
  QKVRelay::FireOnChangeBossHealth(5, -1);
  EXPECT_FLOAT_EQ(bar->progressMiddle->dimensions().x, 0.f);
  EXPECT_TRUE(logs.Contains("the level's bossHealth is 0"));
  level->bossHealth = 20;
  QKVRelay::FireOnChangeBossHealth(5, -1);
  EXPECT_FLOAT_EQ(bar->progressMiddle->dimensions().x, 5.f / 20.f * 58.f);
  // Once the screen is left the bar hears no more.
  bar->gameObject()->SendMessage("OnLeaveScene");
  QKVRelay::FireOnChangeBossHealth(10, 5);
  EXPECT_FLOAT_EQ(bar->progressMiddle->dimensions().x, 5.f / 20.f * 58.f);
}

TEST_F(BossTest, BossLevelsWhoseCellsCannotBeReadOrCarryNoFigureAreLoggedAndPlayWithoutTheBoss) {
  struct Case {
    const char* text;
    const char* logged;
  };
  for (const Case& c : {Case{"{Index:0}", "BossPanel.ConvertToPanelInfo : the panel information is not usable"},
                        Case{R"({"Index":100})", "is outside 0..80"},
                        Case{R"({"Index":2})", "has no boss cell with Index 0"}}) {
    SCOPED_TRACE(c.text);
    PuzzleLog::Clear();
    rt::LogCapture logs;
    level->panels.assign(GameManager::kCellCount, 0);
    level->panels[static_cast<size_t>(Data::ArrayIndex(2, 2))] = static_cast<int>(Data::PanelCode::BossPanel);
    level->panelInfos[static_cast<size_t>(Data::ArrayIndex(2, 2))] = c.text;
    gm->Reset(level.get());
    EXPECT_TRUE(logs.Contains(c.logged));
    EXPECT_EQ(Boss::Current, nullptr);
    Cell(2, 2)->Hit();  // still a boss cell: the health follows
    EXPECT_EQ(gm->BossHealth(), 29);
  }
  // No boss cell at all.
  PuzzleLog::Clear();
  rt::LogCapture logs;
  level->panels.assign(GameManager::kCellCount, 0);
  gm->Reset(level.get());
  EXPECT_TRUE(logs.Contains("has no boss cell with Index 0"));
  // Nothing could lower the health, so the boss goal counts as met rather than never.
  EXPECT_EQ(gm->BossHealth(), 0);
}

}  // namespace
}  // namespace puzzletest
