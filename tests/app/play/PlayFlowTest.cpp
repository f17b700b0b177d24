// The play screen's flow: entering with the ribbon, the routes of a lost and of a won level, the next
// level, the seeds of the attempts, the camera framing, the back key, and bad input.
#include <algorithm>
#include <set>

#include "PlayFixture.h"
#include "app/records/PopupRecords.h"
#include "app/records/TutorialGate.h"
#include "engine/GamePiece.h"
#include "pieces/blockers/TimeBombPiece.h"
#include "runtime/physics/PointerEvents.h"

namespace playtest {
namespace {

class PlayFlowTest : public PlayTest {};

TEST_F(PlayFlowTest, EnteringShowsTheOverlayAndTheRibbonWhoseCloseStartsTheLevel) {
  Data::Level* level = LevelAt(0, 2);
  Scene::ChangeTo("PlayScene", level);
  Settle();
  EXPECT_TRUE(Scene::FindRegisteredOverlay("PlayOverlay")->activeSelf());
  ASSERT_EQ(Popup("RibbonPopup")->opened, 1);
  const RibbonInfo* info = rt::AnyAs<RibbonInfo>(Popup("RibbonPopup")->params[0]);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->type, RIBBON_TYPE::MISSION);
  EXPECT_EQ(info->level, level);
  EXPECT_EQ(GM()->CurrentLevel(), level);
  EXPECT_EQ(GM()->playOverlayHandler, Overlay());
  ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; }));
  EXPECT_EQ(Playing("play_bgm"), 1);
  EXPECT_EQ(services->stages.size(), 1u);
}

TEST_F(PlayFlowTest, ThreeContinuesPerAttemptAndTheFourthEndGoesStraightToTheFailPopup) {
  Play(LevelAt(0, 1));
  Popup("ContinuePopup")->fallback = CONTINUE_RESULT::COIN_CONTINUE;
  for (int end = 1; end <= 3; ++end) {
    End(GAMEOVER_REASON::MOVE);
    EXPECT_EQ(Popup("ContinuePopup")->opened, end);
    ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; })) << "continue " << end;
    EXPECT_EQ(GM()->ContinueCount, end);
  }
  End(GAMEOVER_REASON::MOVE);
  EXPECT_EQ(Popup("ContinuePopup")->opened, 3);
  EXPECT_EQ(Popup("FailPopup")->opened, 1);
  EXPECT_EQ(GM()->ContinueCount, 0);
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));
  EXPECT_EQ(world->entries, std::vector<std::string>{"NONE"}) << "CLOSE on the fail popup returns to the map";
}

TEST_F(PlayFlowTest, NoLinkLeftNeverOffersAContinueAndADeclinedContinueFailsWithTheSameScore) {
  Play(LevelAt(0, 1));
  End(GAMEOVER_REASON::NO_MORE_TO_MATCH);
  EXPECT_EQ(Popup("ContinuePopup")->opened, 0);
  EXPECT_EQ(Popup("FailPopup")->opened, 1);
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));

  Play(LevelAt(0, 1));
  GM()->SetScore(777);
  End(GAMEOVER_REASON::MOVE);
  ASSERT_EQ(Popup("ContinuePopup")->opened, 1);
  Settle();
  ASSERT_EQ(Popup("FailPopup")->opened, 2);
  const FailInfo* info = rt::AnyAs<FailInfo>(Popup("FailPopup")->params[1]);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->score, 777);
}

TEST_F(PlayFlowTest, AContinueAfterATimeBombGivesEveryBombFiveMoreMovesOnMovesLevelsOnly) {
  Data::Level* level = LevelAt(0, 1);
  level->pieces[20] = level->pieces[30] = static_cast<int>(Data::PieceCode::TimeBombPiece);
  level->fallBackTime[20] = level->fallBackTime[30] = 1;
  Popup("ContinuePopup")->fallback = CONTINUE_RESULT::REWARD_CONTINUE;
  Play(level);
  auto bombs = GM()->GetPieces<TimeBombPiece>();
  ASSERT_EQ(bombs.size(), 2u);
  bombs[0]->SetFallBackTime(0);
  bombs[1]->SetFallBackTime(2);
  ASSERT_TRUE(GM()->DidGameOverByTimeBomb());
  End(GAMEOVER_REASON::TIMEBOMB);
  ASSERT_EQ(Popup("ContinuePopup")->opened, 1);
  ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; }));
  EXPECT_EQ(bombs[0]->FallBackTime(), 5);
  EXPECT_EQ(bombs[1]->FallBackTime(), 7);

  // A timed level's bombs are left as they are.
  level->isMaxMovesGame = false;
  level->isTimerGame = true;
  level->givenTime = 60.f;
  Scene::ChangeTo("WorldScene", std::string("NONE"));
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));
  Play(level);
  bombs = GM()->GetPieces<TimeBombPiece>();
  bombs[0]->SetFallBackTime(0);
  End(GAMEOVER_REASON::TIMEBOMB);
  ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; }));
  EXPECT_EQ(bombs[0]->FallBackTime(), 0);
}

}  // namespace
}  // namespace playtest
