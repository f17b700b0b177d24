// Whole shipped levels played through the real play screen and overlay, in the game as the program
// builds it: the level entered from the screen manager, the ribbon closing, then the greedy player of
// the engine tests (tests/engine/LevelPlayer.h) pointed at the play screen's camera: it waits until the
// controller takes a link, asks the hint finder for the longest chain and draws it with pointer events
// at the cells' screen positions, until the level is over and the end popups have routed it to the map.
// The records written at the end are checked. The level-flow popups are stand-ins (the popups layer is
// above this test program); they close with the routes' plain answers.
#include <algorithm>
#include <random>

#include "app/GameFixture.h"
#include "app/play/PlayOverlayHandler.h"
#include "app/play/PlaySceneHandler.h"
#include "app/records/PopupRecords.h"
#include "engine/GameManager.h"
#include "engine/HintHandler.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "leveldata/DataContainer.h"
#include "pieces/rockets/Boss.h"
#include "runtime/Prefs.h"
#include "leveldata/LevelTree.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/IPopupWnd.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"
#include "engine/TouchLink.h"

namespace {

// A level-flow popup played by the test: it closes a frame after it shows, with its result.
class RoutePopup : public IPopupWnd {
  RT_COMPONENT(RoutePopup, IPopupWnd, "Tests.RoutePopup")

 public:
  rt::Any result;
  int opened = 0;
  int flightsAtOpen = 0;  // goal flights still in the air when it opened, over all its openings
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any&) override {
    ++opened;
    if (QKVUtils::GM) flightsAtOpen += QKVUtils::GM->GainFlightsInAir();
    wait_ = -1;
  }
  void OnLeavePopup() override {}
  void OnDidEnterPopup() { wait_ = 0; }
  void Update() override {
    if (wait_ < 0 || ++wait_ < 2) return;
    wait_ = -1;
    Scene::ClosePopup(gameObject()->name(), result);
  }

 private:
  int wait_ = -1;
};
RT_MESSAGES(RoutePopup, {"OnDidEnterPopup", &RoutePopup::OnDidEnterPopup});

// The world map, until the application layer has its own: a screen the play screen leaves for.
class MapStandIn : public IGameScene {
  RT_COMPONENT(MapStandIn, IGameScene, "Tests.MapStandIn")

 public:
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any&) override {}
  void OnLeaveScene() override {}
};

struct Played {
  bool over = false;
  bool won = false;
  int grade = 0;
  std::int64_t score = 0;
  GAMEOVER_REASON reason = GAMEOVER_REASON::NONE;
  int links = 0;
  bool bossBar = false;  // the boss's health bar stood on the display while the level played
};

class WholeLevelsTest : public GameFixture {
 protected:
  static constexpr double kStep = 1.0 / 30.0;

  void BeforeStart() override {
    const std::pair<const char*, rt::Any> routes[] = {
        {"RibbonPopup", rt::Any{}},          {"ContinuePopup", CONTINUE_RESULT::CLOSE}, {"FailPopup", FAIL_RESULT::CLOSE},
        {"ClearPopup", CLEAR_RESULT::CLOSE}, {"RibbonBonusPopup", rt::Any{}},           {"QuitPopup", QUIT_RESULT::RESUME},
        {"PlayReadyPopup", READY_RESULT::CLOSE}, {"StarterPackPopup", false},
        // The real world map offers the day's gift or spin on entry.
        {"Day7RewardPopup", rt::Any{}}, {"DailySpinPopup", rt::Any{}}};
    if (!ScreenCatalog::Has("WorldScene"))
      ScreenCatalog::Add(ScreenCatalog::Root::GameScene, "WorldScene", [](rt::Transform* root, const std::string& member, rt::Vector3 at) {
        SceneMember::Layout layout;
        layout.position = at;
        return SceneMember::Build<MapStandIn>(root, member, layout)->gameObject();
      });
    for (const auto& [name, result] : routes)
      ScreenCatalog::Add(ScreenCatalog::Root::PopupWnd, name,
                         [result](rt::Transform* root, const std::string& member, rt::Vector3 at) {
                           SceneMember::Layout layout;
                           layout.position = at;
                           auto* popup = SceneMember::Build<RoutePopup>(root, member, layout);
                           popup->result = result;
                           return popup->gameObject();
                         });
  }

  static PlaySceneHandler* Screen() { return Handler<PlaySceneHandler>("PlayScene"); }
  static GameManager* GM() { return Screen()->gameManager; }

  // Plays the level through the screen until the map is on screen again.
  Played PlayThrough(Data::Level* level, int seed) {
    Played p;
    const int id = QKVRelay::OnGameOver.Add([&p](bool won, int grade, std::int64_t score) {
      p.over = true;
      p.won = won;
      p.grade = grade;
      p.score = score;
      return 0;
    });
    auto dice = std::make_shared<std::mt19937>(static_cast<unsigned>(seed));
    Screen()->drawSeed = [dice] { return static_cast<int>((*dice)() % 100); };
    Scene::ChangeTo("PlayScene", level);
    Settle();
    RunUntil([] { return GM()->State() == QKV_GAMESTATE::PLAY; }, 5.0);
    if (BossProgress* bar = Handler<PlayOverlayHandler>("PlayOverlay")->bossProgress) p.bossBar = bar->gameObject()->activeInHierarchy();
    const double limit = level->isTimerGame ? level->givenTime * 2.0 + 120.0 : level->allowedMoves * 12.0 + 120.0;
    rt::Camera* cam = Screen()->cam;
    for (int frame = 0; frame < static_cast<int>(limit / kStep) && !p.over; ++frame) {
      GameManager* gm = GM();
      const bool ready = gm->CanMove() && gm->IsIdlePump() && gm->IsStable() && gm->SelectedBoard().empty() &&
                         gm->Hints()->CanShowHint() && PlayOverlayHandler::CanUseItem();
      if (!ready) {
        Frame(kStep);
        continue;
      }
      const std::vector<Board*> cells = gm->Hints()->Hint();
      testsupport::TouchLink(cam, cells, [] { Frame(kStep); });
      ++p.links;
    }
    p.reason = GM()->GameoverReason;
    RunUntil([] { return CurrentSceneName() == "WorldScene"; }, 20.0);
    Settle();
    QKVRelay::OnGameOver.Remove(id);
    return p;
  }

  // The first level of the shipped tree that answers `pick`.
  static Data::Level* Find(const std::function<bool(const Data::Level&)>& pick) {
    for (const auto& theme : Root::Data()->themes)
      for (const auto& level : theme->levels)
        if (pick(*level)) return level.get();
    return nullptr;
  }
};

TEST_F(WholeLevelsTest, ShippedLevelsPlayedThroughThePlayScreenWriteTheirRecords) {
  Data::Root* root = Root::Data();
  ASSERT_NE(root, nullptr);
  ASSERT_GE(root->themes.size(), 1u);

  // Won: the first level.
  Data::Level* first = root->ThemeAt(0)->LevelAt(0);
  const Played won = PlayThrough(first, 1);
  ASSERT_TRUE(won.over) << "links " << won.links << " state " << static_cast<int>(GM()->State()) << " scene " << CurrentSceneName()
                        << " moves " << GM()->Moves();
  ASSERT_TRUE(won.won) << "the greedy player wins level 1; links " << won.links;
  EXPECT_TRUE(first->record().Cleared);
  EXPECT_EQ(first->record().Grade, won.grade);
  EXPECT_EQ(first->record().Score, won.score);
  EXPECT_NE(rt::Prefs::GetString(first->key).find("\"Cleared\":true"), std::string::npos) << "stored";
  EXPECT_TRUE(root->gameData->record().BombUnlocked);
  EXPECT_EQ(root->StraightWinCount(), 1);

  // Lost by moves: level 2 with only two moves to play.
  Data::Level* second = root->ThemeAt(0)->LevelAt(1);
  second->allowedMoves = 2;
  const Played lost = PlayThrough(second, 2);
  ASSERT_TRUE(lost.over);
  EXPECT_FALSE(lost.won);
  EXPECT_EQ(lost.reason, GAMEOVER_REASON::MOVE);
  // The continue popup copies the goal bar: it opens only once the last move's items have landed there.
  auto* offer = Handler<RoutePopup>("ContinuePopup");
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->opened, 1);
  EXPECT_EQ(offer->flightsAtOpen, 0);
  EXPECT_FALSE(second->record().Cleared);
  EXPECT_EQ(second->StraightFailCount(), 1);
  EXPECT_EQ(root->StraightWinCount(), 0);

  // Timed: a shipped timed level, else level 3 with 25 seconds and no move limit.
  Data::Level* timed = Find([](const Data::Level& l) { return l.isTimerGame; });
  if (!timed) {
    timed = root->ThemeAt(0)->LevelAt(2);
    timed->isMaxMovesGame = false;
    timed->isTimerGame = true;
    timed->givenTime = 25.f;
  }
  const Played clock = PlayThrough(timed, 3);
  ASSERT_TRUE(clock.over);
  EXPECT_TRUE(clock.won || clock.reason == GAMEOVER_REASON::TIMER || clock.reason == GAMEOVER_REASON::NO_MORE_TO_MATCH);
  EXPECT_EQ(timed->record().Cleared, clock.won);
  if (!clock.won) {
    EXPECT_EQ(timed->StraightFailCount(), 1);
  }

  // A boss level.
  Data::Level* boss = Find([](const Data::Level& l) { return l.isBossGame; });
  ASSERT_NE(boss, nullptr) << "the shipped data has a boss level";
  const Played fight = PlayThrough(boss, 4);
  ASSERT_TRUE(fight.over);
  EXPECT_TRUE(fight.bossBar) << "the boss's health bar on the play display";
  EXPECT_FALSE(won.bossBar);
  EXPECT_EQ(boss->record().Cleared, fight.won);
  if (fight.won) {
    EXPECT_EQ(boss->record().Score, fight.score);
  } else {
    EXPECT_EQ(boss->StraightFailCount(), 1);
  }
  for (const auto& line : log->Lines())
    if (line.type == rt::LogType::Exception) ADD_FAILURE() << line.text;
}

}  // namespace
