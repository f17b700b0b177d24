// The main road played end to end in the game as the program builds it, by pointer events at the screen
// positions of buttons and board cells (never by calling handlers): the first run's title screen, the
// first level won (mission ribbon, play, bonus ribbon, clear popup), Next and the ready popup's Play, a
// level lost by moves, a continue bought with coins, the quit popup on the back key, the second loss, the
// fail popup, the world map and a second theme's level from it. At each step the progress records, the
// wallet (in memory and as saved) and the screen history are checked, and every screen and popup passed
// is written as a screenshot into the build folder.
//
// The road runs through the play screen ("PlayScene") and the world map ("WorldScene"); until both are
// registered by the program the test stops where the road leaves what exists, and says so. It reads the
// play screen's own level controller and draws on the board through the main camera, as the runtime
// casts touches.
#include "app/GameFixture.h"

#include <algorithm>

#include "app/records/PopupRecords.h"
#include "app/world/LevelItem.h"
#include "engine/GameManager.h"
#include "engine/HintHandler.h"
#include "engine/QKVUtils.h"
#include "framework/platform/Profile.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/physics/PointerEvents.h"
#include "runtime/tk/TextMesh.h"
#include "engine/TouchLink.h"

namespace {

class MainRoadTest : public GameFixture {
 protected:
  MainRoadTest() { firstRun = true; }

  static Data::Level* Level(int theme, int index) {
    Data::Root* root = ::Root::Data();
    Data::Theme* t = root ? root->ThemeAt(theme) : nullptr;
    return t ? t->LevelAt(index) : nullptr;
  }
  static std::string TextOf(rt::GameObject* go) {
    auto* mesh = go ? go->GetComponent<rt::tk::TextMesh>() : nullptr;
    return mesh ? mesh->text() : std::string();
  }
  static int Coins() { return Pallomir::Wallet::GetItemCount("coin"); }
  // The coins in the saved wallet record (what a restart would read).
  static int SavedCoins() {
    std::string text = rt::Prefs::GetString("wallet_inventory");
    size_t at = text.find("\"coin\"");
    if (at == std::string::npos) return -1;
    at = text.find(',', at);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 1);
  }
  static bool InHistory(const std::string& name) {
    for (const std::string& h : Scene::History())
      if (h == name) return true;
    return false;
  }
  // Frames until that popup is the current one (and its show has ended).
  static bool WaitForPopup(const std::string& name, double seconds = 20.0) {
    bool up = RunUntil([&] { return CurrentPopupName() == name && !Scene::IsPopupShowing(); }, seconds);
    Frame();
    return up;
  }
  static void Press(const std::string& popup, const std::string& button) {
    Click(popup, button);
    Frame();  // the release reaches the button in the frame after it
    Settle();
  }
  void Shoot(const std::string& name) {
    Shot shot = Screenshot("road_" + name);
    EXPECT_GT(shot.DistinctColours(), 30) << name;
    EXPECT_FALSE(shot.IsOneColour()) << name;
  }

  // The level controller the play screen runs its levels on (its own, under the screen).
  static GameManager* PlayGM() {
    rt::GameObject* screen = Scene::FindRegisteredScene("PlayScene");
    GameManager* own = screen ? screen->GetComponentInChildren<GameManager>(true) : nullptr;
    return own ? own : QKVUtils::GM;
  }

  // The board as a finger plays it: the controller's hint (the longest link on the board), the whole of
  // it or its first three cells, drawn by touches at the cells' screen positions.
  // The runtime casts touches through its pointer camera (the play screen sets its own, which frames
  // the board), else through the main camera; the screen's own camera when there is neither.
  static rt::Camera* BoardCamera(GameManager* gm) {
    if (rt::Camera* pointer = rt::PointerEvents::camera(); pointer && pointer->isActiveAndEnabled()) return pointer;
    if (rt::Camera* main = rt::Camera::main()) return main;
    rt::Camera* cam = Scene::FindCameraForObject(gm->gameObject());
    return cam ? cam : Scene::SceneCamera();
  }
  static bool ReadyForALink(GameManager* gm) {
    return gm->State() == QKV_GAMESTATE::PLAY && gm->CanMove() && gm->IsIdlePump() && gm->IsStable() &&
           gm->SelectedBoard().empty() && gm->Hints()->CanShowHint() && !Scene::IsPopupOpen();
  }
  // Three cells in a row of one plain colour the level does not ask for (the least help towards its
  // goals); none when the board has no such link.
  static std::vector<Board*> UselessLink(GameManager* gm) {
    const Data::Level* level = gm->CurrentLevel();
    auto wanted = [level](int colour) {
      return level && level->isGetTypesGame && colour >= 0 && colour < static_cast<int>(level->numToGet.size()) &&
             level->numToGet[static_cast<size_t>(colour)] > 0;
    };
    for (Board* a : gm->Boards()) {
      if (!a || !a->IsMatchable() || wanted(a->ColorIndex())) continue;
      for (Board* b : a->Neighbours()) {
        if (!b || !b->IsMatchable() || b->ColorIndex() != a->ColorIndex()) continue;
        for (Board* c : b->Neighbours())
          if (c && c != a && c->IsMatchable() && c->ColorIndex() == a->ColorIndex()) return {a, b, c};
      }
    }
    return {};
  }
  static void DrawLink(GameManager* gm, bool whole) {
    std::vector<Board*> cells = whole ? std::vector<Board*>{} : UselessLink(gm);
    if (cells.empty()) cells = gm->Hints()->Hint();
    if (!whole && cells.size() > 3) cells.resize(3);
    if (cells.empty()) return;
    testsupport::TouchLink(BoardCamera(gm), cells, [] { Frame(); });
  }
  // Plays links until a popup comes up (the bonus ribbon, the continue or the clear popup) or the time runs out.
  static bool PlayUntilAPopup(bool wholeLinks, double seconds = 240.0) {
    GameManager* gm = PlayGM();
    return RunUntil(
        [&] {
          if (Scene::IsPopupOpen()) return true;
          if (gm && ReadyForALink(gm)) DrawLink(gm, wholeLinks);
          return Scene::IsPopupOpen();
        },
        seconds);
  }
};

TEST_F(MainRoadTest, TitleToAWonLevelToALostOneToTheMapAndASecondTheme) {
  // ---- The title screen of the first run. ----
  ASSERT_EQ(CurrentSceneName(), "MainScene");
  Data::Level* first = Level(0, 0);
  Data::Level* second = Level(0, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const int startCoins = Coins();
  Shoot("title");
  Click("MainScene", "btnStart");
  Frame();
  if (!Scene::IsRegisteredScene("PlayScene"))
    GTEST_SKIP() << "the road leaves what exists here: the play screen \"PlayScene\" is not registered yet "
                    "(title screen and start button work; ribbons, ready, continue, fail, quit, clear and buy "
                    "popups are tested on their own and in the game)";
  Settle();

  // ---- The first level: mission ribbon, play, bonus ribbon, clear popup. ----
  EXPECT_EQ(CurrentSceneName(), "PlayScene");
  EXPECT_TRUE(InHistory("MainScene"));
  EXPECT_EQ(::Root::Data()->currentLevel, first);
  ASSERT_TRUE(WaitForPopup("RibbonPopup", 5.0));
  Shoot("ribbon");
  ASSERT_TRUE(RunUntil([] { return !Scene::IsPopupOpen() && PlayGM() && PlayGM()->State() == QKV_GAMESTATE::PLAY; }, 5.0))
      << "the ribbon's close starts the level";
  Shoot("play");
  ASSERT_TRUE(PlayUntilAPopup(true));
  ASSERT_TRUE(WaitForPopup("RibbonBonusPopup", 5.0)) << "the first level is won with the longest links; up instead: "
                                                      << CurrentPopupName();
  Shoot("bonus_ribbon");
  ASSERT_TRUE(WaitForPopup("ClearPopup", 120.0));
  RunUntil([] { return !Scene::IsLocked(); }, 5.0);  // the stars and the buttons
  Shoot("clear");
  EXPECT_TRUE(first->record().Cleared);
  EXPECT_GE(first->record().Grade, 1);
  EXPECT_GE(Coins(), startCoins);
  // Saved whenever coins were credited (nothing is stored before the first change).
  EXPECT_EQ(SavedCoins() < 0 ? startCoins : SavedCoins(), Coins());

  // ---- Next: the ready popup of the second level, Play. ----
  Press("ClearPopup", "next");
  ASSERT_TRUE(WaitForPopup("PlayReadyPopup", 10.0));
  Shoot("ready");
  EXPECT_EQ(TextOf(Find("PlayReadyPopup", "title")), "LEVEL 2");
  Press("PlayReadyPopup", "play");
  ASSERT_TRUE(WaitForPopup("RibbonPopup", 10.0));
  EXPECT_EQ(::Root::Data()->currentLevel, second);
  RunUntil([] { return !Scene::IsPopupOpen(); }, 5.0);

  // ---- Lost by moves (short links), a continue bought with coins. ----
  ASSERT_TRUE(PlayUntilAPopup(false));
  ASSERT_TRUE(WaitForPopup("ContinuePopup", 30.0)) << "the second level is lost by moves with three-cell links; popup "
                                                    << CurrentPopupName();
  Shoot("continue");
  const int beforeContinue = Coins();
  ASSERT_GE(beforeContinue, 120);
  Press("ContinuePopup", "continueCoin");
  EXPECT_EQ(Coins(), beforeContinue - 120);
  EXPECT_EQ(SavedCoins(), beforeContinue - 120);

  // ---- The back key during play: the quit popup, resumed. ----
  RunUntil([] { return PlayGM() && PlayGM()->State() == QKV_GAMESTATE::PLAY && !Scene::IsPopupOpen(); }, 10.0);
  PressEscape();
  ASSERT_TRUE(WaitForPopup("QuitPopup", 5.0));
  Shoot("quit");
  Press("QuitPopup", "resume");

  // ---- Lost again: no more coins spent, the fail popup, the world map. ----
  ASSERT_TRUE(PlayUntilAPopup(false));
  ASSERT_TRUE(WaitForPopup("ContinuePopup", 30.0));
  Press("ContinuePopup", "close");
  ASSERT_TRUE(WaitForPopup("FailPopup", 10.0));
  Shoot("fail");
  EXPECT_EQ(Coins(), beforeContinue - 120);
  EXPECT_GE(second->record().StraightFailCount, 1);
  if (!Scene::IsRegisteredScene("WorldScene"))
    GTEST_SKIP() << "the road reached the fail popup; it leaves what exists here: the world map \"WorldScene\" "
                    "is not registered yet";
  Pallomir::Profile::SetUserLv(Pallomir::Profile::ENABLE_CHEAT);  // every level open on the map
  Press("FailPopup", "level");
  ASSERT_TRUE(RunUntil([] { return CurrentSceneName() == "WorldScene"; }, 10.0));
  Settle();
  Shoot("map");
  EXPECT_TRUE(InHistory("PlayScene"));

  // ---- A level of the second theme from the map. ----
  Data::Level* far = Level(1, 0);
  ASSERT_NE(far, nullptr) << "a second theme";
  // The map runs down from level 1: the wheel turned towards the player, a notch at a time, until its button stands well inside the screen.
  auto shown = [far]() -> LevelItem* {
    for (LevelItem* item : rt::FindObjectsOfType<LevelItem>()) {
      if (item->level != far || !item->gameObject()->activeInHierarchy()) continue;
      rt::Vector2 p = ScreenPoint(item->gameObject());
      if (p.y > 0.2f * rt::Screen::height() && p.y < 0.8f * rt::Screen::height()) return item;
    }
    return nullptr;
  };
  const rt::Vector2 middle{rt::Screen::width() / 2.f, rt::Screen::height() / 2.f};
  LevelItem* button = shown();
  for (int notch = 0; !button && notch < 60; ++notch) {
    Wheel(middle, -1.f);
    RunSeconds(0.1);
    button = shown();
  }
  ASSERT_NE(button, nullptr) << "the map shows the second theme's first level";
  Settle();
  Shoot("map-second-theme");
  Click(button->gameObject());
  Frame();
  ASSERT_TRUE(WaitForPopup("PlayReadyPopup", 10.0));
  Press("PlayReadyPopup", "play");
  ASSERT_TRUE(RunUntil([] { return CurrentSceneName() == "PlayScene"; }, 10.0));
  EXPECT_EQ(::Root::Data()->currentLevel, far);
  EXPECT_EQ(::Root::Data()->currentTheme, far->theme);
}

}  // namespace
