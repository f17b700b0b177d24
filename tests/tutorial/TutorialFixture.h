#pragma once
// The lessons in the game as the program builds it: the whole "Play" scene (GameFixture, every layer up
// to the tutorial registered), headless on the manual clock. Levels are entered as the game enters them
// (the play screen "PlayScene" with the level, its mission ribbon, then the start, at which the play
// screen asks the tutorial gate for the level's lesson); the lessons run over the real play screen, its
// overlay "PlayOverlay" (goal bar "MissionTarget", item buttons "ItemA".."ItemC") and the real ready
// popup.
//
// Everything is driven as a player would: touches at the screen points of cells (through the play
// screen's camera, which frames the board) and taps at the screen points of buttons and masks (through
// the camera that draws them).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameFixture.h"
#include "app/play/PlayOverlayHandler.h"
#include "app/play/PlaySceneHandler.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "leveldata/Kinds.h"
#include "leveldata/LevelFixtures.h"
#include "leveldata/LevelTree.h"
#include "popups/ready/BoosterItem.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Transform.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/tk/TextMesh.h"
#include "screens/scene/Scene.h"
#include "tutorial/overlay/TutorialOverlayHandler.h"

namespace tuttest {

// One cell of a laid level: its colour index (0 red .. 4 orange) and, optionally, kinds.
struct Laid {
  int x, y;
  int colour = -1;  // -1: random
  int piece = 0;
  int panel = 0;
};

class TutorialTest : public GameFixture {
 public:
  // The stage a laid level plays at: one no lesson is set for, so the play screen starts none of its own.
  static constexpr int kLaidStage = 9000;

  void SetUp() override;

  // A level of ordinary cells with fixed colours where given (the rest random in four colours), at
  // stage kLaidStage.
  static std::unique_ptr<Data::Level> LayLevel(const std::vector<Laid>& cells, int moves = 20);
  // The game's own level of a global number (the shipped tree the game loaded).
  static Data::Level* LevelAt(int globalIndex);
  // The records of a player who has come to that level: every level before it cleared, the boosters
  // those wins unlocked.
  static void ClearLevelsBefore(int globalIndex);
  // Enters the play screen with the level as the world map does, on the seed given, and runs until the
  // mission ribbon has closed and the level plays (the play screen has then asked for its lesson).
  void Enter(const Data::Level* level, int seed = 7);
  // Enter, then runs until the board is still.
  void Start(const Data::Level* level, int seed = 7);
  // Runs frames until the board is still, at most `seconds`. (It hides GameFixture::Settle, which waits
  // for screen changes and popups instead: call that one by its full name around screens.)
  void Settle(double seconds = 5.0);
  static void Run(double seconds);
  using GameFixture::Frame;
  using GameFixture::Frames;
  using GameFixture::RunUntil;

  // Screen points.
  rt::Vector2 CellPoint(int x, int y) const;
  // Where an object shows, through the camera that draws it.
  static rt::Vector2 PointOf(rt::GameObject* go);
  rt::Vector2 OverlayPoint(rt::GameObject* go) const { return PointOf(go); }
  // Where a booster toggle of the ready popup shows (its touch item's centre).
  rt::Vector2 BoosterPoint(int booster) const;
  // A finger drawn through the cells, a frame per event; true when the controller counted a move.
  bool Link(const std::vector<std::pair<int, int>>& cells);
  // A finger drawn through screen points, a frame per event.
  static void Draw(const std::vector<rt::Vector2>& points);
  // Plays the level on as a player would: whenever the board has been still for a moment, the longest
  // link on it drawn through its cells, until a popup comes up (the bonus ribbon, continue or clear) or
  // `seconds` have passed; whether a popup came up.
  bool PlayUntilAPopup(double seconds);
  void TapAt(rt::Vector2 p);
  void TapOverlay(rt::GameObject* go) { TapAt(PointOf(go)); }
  void BackKey() { PressEscape(); }

  static TutorialOverlayHandler* Overlay();
  // The lesson's active button, or null.
  static rt::GameObject* ShownButton(const char* name);
  // Waits until the current phase is shown (the lesson waiting for the player), at most `seconds`.
  static bool WaitForPhase(double seconds = 5.0);
  // Waits until no lesson shows.
  static bool WaitForClose(double seconds = 10.0);
  // Opens the ready popup for a level (its global index) over the current screen, for a player who has
  // come to it (ClearLevelsBefore), and waits until it has shown.
  void OpenReadyPopup(int levelIndex);
  void CloseReadyPopup();
  // Failed assertions whose text contains the message (blanks as "_").
  int Asserted(std::string_view message) const;
  int Warned(std::string_view part) const;
  // The board as text, top row first: each cell's colour index, "." empty, "*" a token on it.
  std::string BoardText() const;
  // What an item button shows as its count ("" for none).
  std::string ItemCountShown(int item) const;

  rt::GameObject* playScene = nullptr;
  PlaySceneHandler* playHandler = nullptr;
  rt::Camera* gameCam = nullptr;
  GameManager* gm = nullptr;
  PlayOverlayHandler* hud = nullptr;
  rt::GameObject* missionTarget = nullptr;
  rt::GameObject* items[3] = {nullptr, nullptr, nullptr};
  // The real ready popup, and its score and bomb toggles.
  rt::GameObject* readyPopup = nullptr;
  BoosterItem* boosters[2] = {nullptr, nullptr};
  std::unique_ptr<Data::Level> level;
};

}  // namespace tuttest
