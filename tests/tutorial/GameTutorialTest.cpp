// The tutorial in the game as the program builds it (the whole "Play" scene, every layer registered): the
// overlay is a member of the scene, the gate answers for it, and the score-booster lesson shows over the
// shipped level 14's ready popup when the popup opens, as a player meets it.
#include "app/GameFixture.h"
#include "app/records/TutorialGate.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "popups/common/PopupToggle.h"
#include "popups/ready/PlayReadyPopupHandler.h"
#include "runtime/draw/Camera.h"
#include "tutorial/overlay/TutorialOverlayHandler.h"

namespace {

class GameTutorialTest : public GameFixture {};

TEST_F(GameTutorialTest, TheScoreBoosterLessonShowsOverTheReadyPopupOfLevel14) {
  ASSERT_NE(Member(TutorialOverlayHandler::kOverlayName), nullptr);
  Data::Root* root = Root::Data();
  ASSERT_NE(root, nullptr);
  Data::Level* level14 = root->themes[0]->LevelAt(13);
  ASSERT_EQ(level14->GlobalIndex(), 14);
  root->gameData->record().ScoreUnlocked = true;
  ASSERT_TRUE(Scene::ShowPopup(PlayReadyPopupHandler::kName, level14));
  ASSERT_TRUE(RunUntil([] { return TutorialGate::Get().IsShowing(); }, 2.0));
  auto* overlay = Handler<TutorialOverlayHandler>(TutorialOverlayHandler::kOverlayName);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(TutorialOverlayHandler::CurrentCond()->id, "zkb_tutorial_bItem_1");
  ASSERT_TRUE(RunUntil([overlay] { return overlay->current != nullptr; }, 2.0));
  RunSeconds(0.5);
  EXPECT_GT(overlay->cam->depth, Scene::GetCamera(Member(PlayReadyPopupHandler::kName))->depth);
  auto* ready = Handler<PlayReadyPopupHandler>(PlayReadyPopupHandler::kName);
  Shot shot = Screenshot("tutorial-game-booster-lesson");
  EXPECT_FALSE(shot.IsOneColour());
  // The player taps the score booster through the lesson: it switches on, and the lesson ends.
  Click(ready->boosters[0]->gameObject());
  ASSERT_TRUE(RunUntil([] { return !TutorialGate::Get().IsShowing(); }, 2.0));
  EXPECT_TRUE(ready->boosters[0]->isOn());
  EXPECT_EQ(rt::Prefs::GetInt("zkb_tutorial_bItem_1", 0), 1);
}

}  // namespace
