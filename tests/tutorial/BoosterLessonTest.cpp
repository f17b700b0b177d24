// The booster lessons on the real ready popup of levels 14 and 25: asked for 0.7 s after the popup opens,
// drawn above it, the toggle tapped and shown switched on; whatever closes them (their end, the back key,
// the popup closing under them), the overlay's camera and dimming layer are as they were.
#include "LessonPlayer.h"
#include "app/records/TutorialGate.h"
#include "framework/store/Wallet.h"
#include "runtime/Prefs.h"
#include "runtime/draw/Camera.h"
#include "runtime/physics/Collider.h"
#include "popups/common/PopupToggle.h"
#include "popups/ready/PlayReadyPopupHandler.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "tutorial/overlay/TutorialHooks.h"

namespace tuttest {
namespace {

class BoosterLessonTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    TutorialHooks::economyLog() = [this](std::string_view from, std::string_view type, std::string_view item, int n) {
      economy.push_back(std::string(from) + " " + std::string(type) + " " + std::string(item) + " " + std::to_string(n));
    };
  }
  std::string CountShown(int booster) const { return boosters[booster]->countText->text(); }
  float OverlayDepth() const { return Overlay()->cam->depth; }
  std::vector<std::string> economy;
};

struct BoosterCase {
  int level;
  const char* lesson;
  int booster;  // 0 score toggle (boosterItemA), 1 bomb toggle (boosterItemB)
  const char* item;
  const char* logItem;
};

// On the shipped levels 14 and 25.
TEST_F(BoosterLessonTest, TheReadyPopupOfLevels14And25ShowsItsBoosterLessonAbovePopup) {
  for (BoosterCase c : {BoosterCase{14, "zkb_tutorial_bItem_1", 0, "score", "R_SCORE"},
                        BoosterCase{25, "zkb_tutorial_bItem_2", 1, "bomb", "R_BOMB"}}) {
    SCOPED_TRACE(c.lesson);
    economy.clear();
    const float depthBefore = OverlayDepth();
    const int held = Pallomir::Wallet::GetItemCount(c.item);
    Data::Level* shippedLevel = LevelAt(c.level);  // the game's own
    ASSERT_NE(shippedLevel, nullptr);
    ClearLevelsBefore(c.level);
    Scene::ShowPopup(PlayReadyPopupHandler::kName, shippedLevel);
    Run(0.65);
    EXPECT_FALSE(TutorialOverlayHandler::IsActive()) << "not before 0.7 s";
    Run(0.1);
    ASSERT_TRUE(TutorialOverlayHandler::IsActive());
    EXPECT_EQ(TutorialOverlayHandler::CurrentCond()->id, c.lesson);
    EXPECT_EQ(TutorialOverlayHandler::camPos, rt::Vector3(0.f, 0.f, -100.f));
    EXPECT_EQ(Pallomir::Wallet::GetItemCount(c.item), held + 3) << "granted before the phase";
    EXPECT_EQ(economy, std::vector<std::string>{std::string("TUTORIAL SUPPLY ") + c.logItem + " 3"});
    EXPECT_EQ(CountShown(c.booster), std::to_string(held + 3)) << "the toggle shows its new count";
    ASSERT_TRUE(WaitForPhase());
    EXPECT_EQ(OverlayDepth(), Scene::GetCamera(readyPopup)->depth + 1.f) << "drawn above the popup";
    EXPECT_FALSE(Overlay()->curtain->activeSelf()) << "the popup is not dimmed";
    EXPECT_EQ(ShownButton("skip"), nullptr);
    EXPECT_EQ(ShownButton("next"), nullptr);
    EXPECT_EQ(ShownButton("done"), nullptr);
    // The mask sits on the toggle: a tap there shows it switched on, its count hidden.
    EXPECT_FALSE(boosters[c.booster]->toggle->isOn());
    TapAt(BoosterPoint(c.booster));
    EXPECT_TRUE(boosters[c.booster]->toggle->isOn());
    EXPECT_TRUE(boosters[c.booster]->toggle->onObject->activeSelf());
    EXPECT_FALSE(boosters[c.booster]->countBG->gameObject()->activeSelf());
    EXPECT_FALSE(boosters[c.booster]->button->GetComponent<rt::BoxCollider>()->enabled());
    EXPECT_FALSE(boosters[1 - c.booster]->toggle->isOn()) << "the other toggle stays as it was";
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(rt::Prefs::GetInt(c.lesson, 0), 1);
    EXPECT_EQ(OverlayDepth(), depthBefore);
    EXPECT_TRUE(Overlay()->curtain->activeSelf()) << "the next lesson has its dimming layer";
    EXPECT_TRUE(Scene::IsPopupOpen(PlayReadyPopupHandler::kName)) << "the popup stays";
    CloseReadyPopup();
  }
}

TEST_F(BoosterLessonTest, OtherLevelsAskNothingAndAShownLessonIsNotShownAgain) {
  for (int level : {13, 15, 24, 26}) {
    OpenReadyPopup(level);
    Run(1.0);
    EXPECT_FALSE(TutorialOverlayHandler::IsActive()) << level;
    CloseReadyPopup();
  }
  rt::Prefs::SetInt("zkb_tutorial_bItem_1", 1);
  OpenReadyPopup(14);
  Run(1.0);
  EXPECT_FALSE(TutorialOverlayHandler::IsActive());
}

// Every way a booster lesson can close puts the overlay's camera depth and its dimming layer back, so
// the next lesson of the run draws at its own depth with its curtain.
TEST_F(BoosterLessonTest, ClosedByTheBackKeyOrThePopupClosingTheOverlayIsAsBefore) {
  const float depthBefore = OverlayDepth();
  OpenReadyPopup(14);
  Run(0.8);
  ASSERT_TRUE(WaitForPhase());
  BackKey();
  EXPECT_FALSE(TutorialOverlayHandler::IsActive()) << "the back key closes the lesson";
  EXPECT_TRUE(Scene::IsPopupOpen(PlayReadyPopupHandler::kName)) << "and only the lesson";
  EXPECT_TRUE(Scene::IsPopupOpen(PlayReadyPopupHandler::kName));
  EXPECT_EQ(OverlayDepth(), depthBefore);
  EXPECT_TRUE(Overlay()->curtain->activeSelf());
  BackKey();
  Settle();
  Run(0.5);
  EXPECT_FALSE(Scene::IsPopupOpen(PlayReadyPopupHandler::kName)) << "a second back key is the popup's own";

  OpenReadyPopup(25);
  Run(0.8);
  ASSERT_TRUE(WaitForPhase());
  CloseReadyPopup();  // the popup goes (its play button, say) while the lesson is on it
  Frame();
  EXPECT_FALSE(TutorialOverlayHandler::IsActive());
  EXPECT_EQ(OverlayDepth(), depthBefore);
  EXPECT_TRUE(Overlay()->curtain->activeSelf());

  // The next lesson of the run, on the board, dims the screen again.
  level = LayLevel({{1, 4, 0}, {2, 4, 0}, {3, 4, 0}, {4, 4, 0}});
  Start(level.get());
  TutorialGate::Get().Activate(TutorialGate::Get().GetAvailable(1));
  ASSERT_TRUE(WaitForPhase());
  EXPECT_TRUE(Overlay()->curtain->activeInHierarchy());
  EXPECT_EQ(OverlayDepth(), depthBefore);
}

// As a player meets them: the level before won on the play screen, Next on the clear popup, and the
// booster's lesson over the ready popup that follows (over the play screen for 14, over the world map
// for 25). The player taps the booster where the lesson's hole shows it, then Play: the level starts
// with the booster spent and no lesson of its own.
class MetInPlayTest : public BoosterLessonTest, public ::testing::WithParamInterface<BoosterCase> {};

void PrintTo(const BoosterCase& c, std::ostream* os) { *os << "level " << c.level << " " << c.lesson; }

TEST_P(MetInPlayTest, AfterWinningTheLevelBeforeThroughTheClearPopupsNext) {
  const BoosterCase c = GetParam();
  ClearLevelsBefore(c.level - 1);
  Enter(LevelAt(c.level - 1));
  ASSERT_TRUE(PlayUntilAPopup(240.0));
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "ClearPopup" && !Scene::IsPopupShowing(); }, 120.0))
      << "level " << c.level - 1 << " won; up instead: " << CurrentPopupName();
  RunUntil([] { return !Scene::IsLocked(); }, 5.0);
  Click("ClearPopup", "next");
  // On the way the game may offer more (the starter pack after 24, the daily gift on the world map,
  // over the ready popup): each closed, as a player who takes none of them.
  for (int offers = 0; offers < 4; ++offers) {
    RunUntil([] { return !CurrentPopupName().empty() && !Scene::IsPopupShowing(); }, 20.0);
    const std::string up = CurrentPopupName();
    if (up != "StarterPackPopup" && up != "Day7RewardPopup" && up != "DailySpinPopup") break;
    EXPECT_FALSE(TutorialGate::Get().IsShowing()) << "no booster lesson over " << up;
    Click(up, "close");
    GameFixture::Settle();
  }
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == PlayReadyPopupHandler::kName && !Scene::IsPopupShowing(); }, 20.0))
      << "the ready popup of level " << c.level << "; on " << CurrentSceneName() << ", up: " << CurrentPopupName();
  EXPECT_EQ(CurrentSceneName(), c.level == 25 ? "WorldScene" : "PlayScene");
  EXPECT_EQ(::Root::Data()->currentLevel, LevelAt(c.level));
  ASSERT_TRUE(RunUntil([] { return TutorialGate::Get().IsShowing(); }, 2.0)) << "the booster's lesson";
  EXPECT_EQ(TutorialOverlayHandler::CurrentCond()->id, c.lesson);
  ASSERT_TRUE(WaitForPhase());
  const int held = Pallomir::Wallet::GetItemCount(c.item);
  BoosterItem* booster = boosters[c.booster];
  ASSERT_EQ(Overlay()->current->masks->size(), 1u);
  const rt::Vector2 hole = PointOf((*Overlay()->current->masks)[0].get());
  rt::Camera* popupCam = Scene::FindCameraForObject(booster->gameObject());
  const rt::Vector3 shown = popupCam->WorldToScreenPoint(Scene::GetRenderBound(booster->gameObject()).center);
  EXPECT_NEAR(hole.x, shown.x, 2.f) << "the hole stands over the booster";
  EXPECT_NEAR(hole.y, shown.y, 2.f);
  TapAt(hole);
  EXPECT_TRUE(WaitForClose());
  EXPECT_TRUE(booster->toggle->isOn());
  Click(PlayReadyPopupHandler::kName, "play");
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "RibbonPopup"; }, 10.0)) << "level " << c.level << " starts";
  ASSERT_TRUE(RunUntil([this] { return !Scene::IsPopupOpen() && gm->State() == QKV_GAMESTATE::PLAY; }, 10.0));
  EXPECT_EQ(gm->CurrentLevel(), LevelAt(c.level));
  EXPECT_EQ(Pallomir::Wallet::GetItemCount(c.item), held - 1) << "the booster spent";
  EXPECT_FALSE(TutorialGate::Get().IsShowing()) << "no lesson of the level's own";
}

INSTANTIATE_TEST_SUITE_P(Boosters, MetInPlayTest,
                         ::testing::Values(BoosterCase{14, "zkb_tutorial_bItem_1", 0, "score", "R_SCORE"},
                                           BoosterCase{25, "zkb_tutorial_bItem_2", 1, "bomb", "R_BOMB"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The ready popup closed during the lesson's 0.7 s wait: the lesson finds no popup to draw over and
// closes cleanly, with a log line, instead of reading the camera of a popup that is not there.
TEST_F(BoosterLessonTest, ABoosterLessonWithNoPopupOpenEndsCleanly) {
  TutorialGate::Get().GetAvailable(-1);  // builds set A
  TutorialGate::Get().Activate("zkb_tutorial_bItem_1");
  Run(0.5);
  EXPECT_FALSE(TutorialOverlayHandler::IsActive());
  EXPECT_EQ(Warned("no popup open for a booster lesson"), 1);
  EXPECT_EQ(Asserted("popup"), 0);
  EXPECT_TRUE(Overlay()->curtain->activeSelf());
}

}  // namespace
}  // namespace tuttest
