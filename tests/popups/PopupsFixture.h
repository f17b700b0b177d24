#pragma once
// The level-flow popups built as the program builds them (the layer's registration and the screen
// catalogue), over one plain screen, headless on the manual clock with the software renderer: a wallet
// on the game's item ids, a small level tree, clicks at the screen positions of buttons, the back key,
// the sounds started, and screenshots written into the build folder.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PuzzleTypes.h"
#include "framework/FrameworkFixture.h"
#include "runtime/testing/Fakes.h"
#include "leveldata/LevelTree.h"
#include "runtime/Any.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Math.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/IPopupWnd.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

namespace rt {
class Texture2D;
namespace tk {
class TextMesh;
}
}  // namespace rt

// The screen the popups open over: a blue-grey field.
class PopupsTestScreen : public IGameScene {
  RT_COMPONENT(PopupsTestScreen, IGameScene, "Tests.PopupsTestScreen")

 public:
  PopupsTestScreen() = default;
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any&) override {}
  void OnLeaveScene() override {}
};

// A stand-in for a popup of another layer ("StorePopup", "ConnectionErrorPopup", ...): it records its
// showings and closes with `result` when told.
class StandInPopup : public IPopupWnd {
  RT_COMPONENT(StandInPopup, IPopupWnd, "Tests.StandInPopup")

 public:
  StandInPopup() = default;
  int entered = 0;
  rt::Any lastParam;
  std::function<void()> onEnter;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override {
    ++entered;
    lastParam = param;
    if (onEnter) onEnter();
  }
  void OnLeavePopup() override {}
  void Close(const rt::Any& result = {});
};

// Rewarded videos as the game gets them: the ad manager over a recording ad network whose video the
// test loads and plays out.
class AdManager;
struct AdVideos {
  std::shared_ptr<rt::vendor::FakeAdNetwork> network;
  AdManager* ads = nullptr;
  // The network has a video ready.
  void Loaded();
  // The video being shown plays out, watched to its reward or not, and the result reaches the popup.
  void Plays(bool watchedToTheEnd);
};

class GameManager;

// A sound that started, in the order the voices report them.
struct SoundStart {
  std::string clip;
  double at = 0;
};

class PopupsTest : public FrameworkTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A level tree of one theme with `count` plain levels (global indexes 1 .. count) and the levels'
  // records fresh. Levels are changed in place by the tests.
  Data::Level* MakeLevels(int count);
  Data::Level* LevelAt(int globalIndex);

  // A level controller (the play scene's board) with the level set.
  GameManager* MakeController(Data::Level* level);
  // The goal bar of the running level (the play overlay's MissionManager) built from the controller's
  // level, then each listed icon's number set (goal kind, sub-goal index, number left).
  struct GoalCount {
    GAME_MODE mode;
    int index;
    int count;
  };
  void MakeGoalBar(const std::vector<GoalCount>& counts);

  // The ad manager and its network, with a video loaded (or none yet).
  AdVideos* UseVideo(bool loaded = true);

  // Adds a stand-in popup under that name (before Start).
  StandInPopup* AddStandIn(const std::string& name);
  // Enters the test screen (registers every built member) and runs until the change ends.
  void Start();
  // Opens the popup and runs until it has shown; the close result (when it closes) lands in `result`.
  void Open(const std::string& name, const rt::Any& param = {});
  // Runs frames until nothing shows, closes or changes (at most ten seconds).
  void Settle();
  // Clicks the object's centre (press and release a frame apart) through the camera of its member.
  void Click(rt::GameObject* button);
  void Click(const std::string& popup, const std::string& path);
  // The back key.
  void Back();
  // The object under the popup by "/" path ("form/buttons/play"); fails the test when missing.
  rt::GameObject* Find(const std::string& popup, const std::string& path);
  static std::string TextOf(rt::GameObject* go);
  std::string TextOf(const std::string& popup, const std::string& path) { return TextOf(Find(popup, path)); }
  bool Active(const std::string& popup, const std::string& path) { return Find(popup, path)->activeInHierarchy(); }

  // Screenshot of the next frame into <build>/bin/screenshots/popups/<name>.png, read back.
  std::shared_ptr<rt::Texture2D> Shot(const std::string& name);
  // The colours of a screenshot differ (not one colour) and some pixel near the expected colour lies
  // within the rectangle (fractions of the screen, from the top-left).
  static bool HasColourIn(const rt::Texture2D& shot, rt::Color colour, rt::Rect area, float tolerance = 0.12f);
  static int DistinctColours(const rt::Texture2D& shot);

  // Failed assertions whose text (blanks written as "_") contains the message.
  int Asserted(std::string_view message) const;

  // The sounds started since the last call, in order.
  std::vector<std::string> TakeSounds();
  // Steps one frame and notes the sounds started.
  void Step(double dt = 1.0 / 60.0);
  void StepFor(double seconds, double dt = 1.0 / 60.0);

  // The result the opened popup closed with, and how many times its callback ran.
  rt::Any result;
  int closes = 0;

  SceneMember::Roots roots;
  AdVideos videos;
  GameManager* gm = nullptr;
  // The level tree, the game's live one (Root::Data()).
  Data::Root* tree = nullptr;
  std::unique_ptr<rt::LogCapture> log;
  std::vector<SoundStart> sounds;

 private:
  void NoteSounds();
  std::vector<std::pair<int, double>> seen_;
  size_t taken_ = 0;
};

// Coins and boosters as the wallet holds them.
void SetWallet(const std::vector<std::pair<std::string, int>>& counts);
int Count(const std::string& id);
// The count of an item in the saved wallet record (what a restart would read).
int SavedCount(const std::string& id);
