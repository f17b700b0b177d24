#pragma once
// The "Play" scene as far as the lessons need it, on the manual clock: the three screen roots, a play
// screen carrying the real level controller, a heads-up overlay with the goal display and the three item
// buttons, the real ready popup, and the tutorial overlay as the program builds it (the screen
// catalogue's builders). The play screen and its overlay are stand-ins until the real ones exist: they
// answer the names and messages the real screens give the lessons ("MissionTarget", "ItemA".."ItemC",
// "PlayOverlayHandler" taking "UpdateItems") and count what they receive.
//
// Everything is driven as a player would: touches at the screen points of cells (through the game
// camera) and taps at the screen points of buttons (through the overlay's camera).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/IPlayOverlay.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/QKVUtils.h"
#include "framework/FrameworkFixture.h"
#include "framework/CatalogueFixture.h"
#include "framework/store/Wallet.h"
#include "leveldata/Kinds.h"
#include "leveldata/LevelFixtures.h"
#include "leveldata/LevelTree.h"
#include "popups/ready/BoosterItem.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/Routine.h"
#include "runtime/Transform.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tk/UIManager.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/IPopupWnd.h"
#include "screens/scene/IUIOverlay.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"
#include "tutorial/Registration.h"
#include "runtime/tk/TextMesh.h"
#include "tutorial/overlay/TutorialOverlayHandler.h"

namespace tuttest {

// The play screen: the back key closes a lesson when one shows (as the real play screen does through the
// tutorial gate), else it would open the quit popup.
class StandInPlayScene : public IGameScene {
  RT_COMPONENT(StandInPlayScene, IGameScene, "Tests.PlaySceneHandler")

 public:
  int quitAsked = 0;
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any&) override {}
  void OnLeaveScene() override {}
  void OnEscape();
};

// The heads-up overlay: counts "UpdateItems".
class StandInPlayOverlay : public IUIOverlay {
  RT_COMPONENT(StandInPlayOverlay, IUIOverlay, "Tests.PlayOverlayHandler")

 public:
  int updateItems = 0;
  void DoDataExchange() override {}
  void OnEnterUIOveray(const rt::Any&) override {}
  void OnLeaveUIOveray() override {}
  void UpdateItems() { ++updateItems; }
};

// The play overlay as the engine asks it: a bomb may be armed.
struct ArmedBooster : IPlayOverlay {
  GAME_ITEM armed = GAME_ITEM::NONE;
  GAME_ITEM equipment() const override { return armed; }
};

// One cell of a laid level: its colour index (0 red .. 4 orange) and, optionally, kinds.
struct Laid {
  int x, y;
  int colour = -1;  // -1: random
  int piece = 0;
  int panel = 0;
};

class TutorialTest : public FrameworkTest {
 public:
  static constexpr float kPlayOrtho = 16.f;

  void SetUp() override;
  void TearDown() override;

  // A level of ordinary cells with fixed colours where given (the rest random in four colours).
  static std::unique_ptr<Data::Level> LayLevel(const std::vector<Laid>& cells, int moves = 20);
  // Sets the level up and starts it as the play screen does, then runs until the controller takes links.
  void Start(const Data::Level* level, int seed = 7);
  // Runs frames until the board is still, at most `seconds`.
  void Settle(double seconds = 5.0);
  static void Run(double seconds);
  using RuntimeTest::Frame;
  using RuntimeTest::Frames;

  // Screen points.
  rt::Vector2 CellPoint(int x, int y) const;
  rt::Vector2 OverlayPoint(rt::GameObject* go) const;
  // Where a booster toggle shows (its touch item's centre).
  rt::Vector2 BoosterPoint(int booster) const;
  // A finger drawn through the cells, a frame per event; true when the controller counted a move.
  bool Link(const std::vector<std::pair<int, int>>& cells);
  void TapAt(rt::Vector2 p);
  void TapOverlay(rt::GameObject* go) { TapAt(OverlayPoint(go)); }
  void BackKey();

  TutorialOverlayHandler* Overlay() const;
  // The lesson's active button, or null.
  rt::GameObject* ShownButton(const char* name) const;
  // Waits until the current phase is shown (the lesson waiting for the player), at most `seconds`.
  bool WaitForPhase(double seconds = 5.0);
  // Waits until no lesson shows.
  bool WaitForClose(double seconds = 10.0);
  // Opens the ready popup for a level (its global index) and waits until it has shown.
  void OpenReadyPopup(int levelIndex);
  void CloseReadyPopup();
  // Failed assertions whose text contains the message (blanks as "_").
  int Asserted(std::string_view message) const;
  int Warned(std::string_view part) const;
  // The board as text, top row first: each cell's colour index, "." empty, "*" a token on it.
  std::string BoardText() const;

  SceneMember::Roots roots;
  rt::GameObject* playScene = nullptr;
  StandInPlayScene* playHandler = nullptr;
  rt::Camera* gameCam = nullptr;
  GameManager* gm = nullptr;
  StandInPlayOverlay* hud = nullptr;
  rt::GameObject* missionTarget = nullptr;
  rt::GameObject* items[3] = {nullptr, nullptr, nullptr};
  int itemClicks[3] = {0, 0, 0};
  // The real ready popup, and its score and bomb toggles.
  rt::GameObject* readyPopup = nullptr;
  BoosterItem* boosters[2] = {nullptr, nullptr};
  // A level tree of 30 plain levels (global indexes 1 .. 30), the game's live one.
  Data::Root* tree = nullptr;
  Data::Level* LevelAt(int globalIndex) const;
  ArmedBooster armed;
  std::unique_ptr<Data::Level> level;
  std::unique_ptr<rt::LogCapture> log;
};

}  // namespace tuttest
