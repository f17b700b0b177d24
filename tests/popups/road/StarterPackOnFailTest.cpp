// The starter pack offered after a lost level: a player past the pack's stage who has not bought it is
// offered it when the fail popup closes, before the screen moves on; one who bought it is not, and the
// fail popup's buttons lead straight where they say. Played in the game as the program builds it with
// the real level-flow popups: one link drawn with pointer events at the cells, the continue declined
// with its close button, the fail popup closed with its own buttons.
#include "app/GameFixture.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/play/PlayOverlayHandler.h"
#include "app/play/PlaySceneHandler.h"
#include "app/records/StarterPackPopupState.h"
#include "engine/GameManager.h"
#include "engine/HintHandler.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/Prefs.h"
#include "engine/TouchLink.h"

namespace {

struct LossCase {
  const char* name;
  bool bought;
  const char* failButton;  // "level" (the map) or "replay"
  bool offered;
  const char* after;       // the popup or screen the fail popup's button leads to
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class StarterPackOnFailTest : public GameFixture, public ::testing::WithParamInterface<LossCase> {
 protected:
  void BeforeStart() override {
    if (GetParam().bought) {
      rt::Prefs::SetInt(std::string(StarterPackPopupState::kShowedKey), 1);
      rt::Prefs::SetInt(std::string(StarterPackPopupState::kBuyKey), 1);
    }
  }
  static PlaySceneHandler* Screen() { return Handler<PlaySceneHandler>("PlayScene"); }
  static GameManager* GM() { return Screen()->gameManager; }

  // The first shipped moves level from the pack's stage on, left one move.
  static Data::Level* OneMoveLevel() {
    for (const auto& theme : Root::Data()->themes)
      for (const auto& level : theme->levels)
        if (level->GlobalIndex() >= StarterPackPopupState::STARTER_PACK_STAGE && level->isMaxMovesGame &&
            !level->isTimerGame && !level->isBonusGame && !level->isBossGame) {
          level->allowedMoves = 1;
          return level.get();
        }
    return nullptr;
  }

  // The longest link the hint finder knows, drawn with the finger at the cells' screen positions.
  static void DrawOneLink() {
    ASSERT_TRUE(RunUntil([] {
      GameManager* gm = GM();
      return gm->State() == QKV_GAMESTATE::PLAY && gm->CanMove() && gm->IsIdlePump() && gm->IsStable() &&
             gm->Hints()->CanShowHint() && PlayOverlayHandler::CanUseItem();
    })) << "the level never took a link";
    const std::vector<Board*> cells = GM()->Hints()->Hint();
    ASSERT_GE(cells.size(), 2u);
    testsupport::TouchLink(Screen()->cam, cells, [] { Frame(); });
  }

  // "popup on screen" for every popup opened while the fail popup's button is followed.
  std::vector<std::string> opened;
};

TEST_P(StarterPackOnFailTest, TheOfferAfterALossIsMadeOnlyToAPlayerWhoHasNotBoughtThePack) {
  const LossCase& c = GetParam();
  Data::Level* level = OneMoveLevel();
  ASSERT_NE(level, nullptr) << "the shipped data has a moves level from level " << StarterPackPopupState::STARTER_PACK_STAGE;
  auto dice = std::make_shared<std::mt19937>(17);
  Screen()->drawSeed = [dice] { return static_cast<int>((*dice)() % 100); };
  Scene::ChangeTo("PlayScene", level);
  Settle();
  ASSERT_EQ(GM()->CurrentLevel(), level);
  ASSERT_TRUE(StarterPackPopupState::IsClearStarterPackStage());
  DrawOneLink();
  if (HasFatalFailure()) return;

  // Out of moves: the continue is declined, and the fail popup follows.
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "ContinuePopup"; }, 20.0))
      << "state " << static_cast<int>(GM()->State()) << " popup " << CurrentPopupName();
  EXPECT_EQ(GM()->GameoverReason, GAMEOVER_REASON::MOVE);
  Settle();
  Click("ContinuePopup", "close");
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "FailPopup"; }));
  Settle();
  EXPECT_EQ(CurrentSceneName(), "PlayScene");
  EXPECT_EQ(level->StraightFailCount(), 1);

  // The fail popup's button: the offer first, on the play screen, or straight on.
  Scene::onPopupOpened = [this] { opened.push_back(CurrentPopupName() + " on " + CurrentSceneName()); };
  Click("FailPopup", c.failButton);
  auto arrived = [&c] { return CurrentSceneName() == c.after || CurrentPopupName() == c.after; };
  const std::string offer = "StarterPackPopup on PlayScene";
  if (c.offered) {
    ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "StarterPackPopup"; }));
    EXPECT_EQ(opened, std::vector<std::string>{offer}) << "offered before the screen moves on";
    Settle();
    Click("StarterPackPopup", "close");
  }
  EXPECT_TRUE(RunUntil(arrived, 10.0)) << "scene " << CurrentSceneName() << " popup " << CurrentPopupName();
  RunSeconds(1.0);
  Scene::onPopupOpened = nullptr;
  // Offered once, on the play screen, or never (not on the map either).
  const auto packs = std::count_if(opened.begin(), opened.end(), [](const std::string& o) { return o.rfind("StarterPackPopup", 0) == 0; });
  EXPECT_EQ(packs, c.offered ? 1 : 0);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), offer), c.offered ? 1 : 0);
  // The once-a-day mark of the fail-side offer is written only when it was made.
  EXPECT_EQ(rt::Prefs::GetString("DAILY_FAIL_STARTER_PACK_DATE").empty(), !c.offered);
  EXPECT_EQ(StarterPackPopupState::IsPurchased(), c.bought) << "closing the offer buys nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Players, StarterPackOnFailTest,
    ::testing::Values(LossCase{"BuyerToTheMap", true, "level", false, "WorldScene"},
                      LossCase{"BuyerRetrying", true, "replay", false, "PlayReadyPopup"},
                      LossCase{"NonBuyerToTheMap", false, "level", true, "WorldScene"}),
    [](const ::testing::TestParamInfo<LossCase>& i) { return std::string(i.param.name); });

}  // namespace
