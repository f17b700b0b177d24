#pragma once
// The play screen "PlayScene": one level played, from the mission ribbon to the end popups. Entered with
// the Data::Level* to play, it shows the play overlay, has the level controller (a child of the screen)
// build the board, frames the board with its camera, opens the ribbon and starts the level when the
// ribbon closes. The end of the level is routed through the continue, fail and clear popups, the
// starter-pack offer and the ready popup of the next attempt or level, or back to the world map. It
// picks each attempt's seed, handles the back key, and writes the records and analytics events of a
// finished attempt (PlayResults.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/Any.h"
#include "runtime/Math.h"
#include "runtime/Object.h"
#include "runtime/Routine.h"
#include "screens/scene/IGameScene.h"

class GameManager;

namespace Data {
class Level;
class Theme;
}  // namespace Data

namespace rt {
class Camera;
class GameObject;
namespace tk {
class Sprite;
}
}  // namespace rt

class PlaySceneHandler : public IGameScene {
  RT_COMPONENT(PlaySceneHandler, IGameScene, "PlaySceneHandler")

 public:
  // Continues offered in one attempt.
  static constexpr int kMaxContinues = 3;
  // Seeds of an attempt: 0 .. kSeedCount - 1, each used once per level before any repeats.
  static constexpr int kSeedCount = 100;
  // The global level whose NEXT goes to the world map with "SHOW_READY".
  static constexpr int kShowReadyLevel = 25;

  PlaySceneHandler() = default;

  // ---- Layout (set by the screen's builder) ----
  rt::Camera* cam = nullptr;
  rt::GameObject* shadowArea = nullptr;
  rt::GameObject* topMask = nullptr;
  rt::tk::Sprite* background = nullptr;
  // What stands on the board: the plate, the valance, the cancel areas (laid out when the board is taken).
  rt::GameObject* boardFrame = nullptr;
  // The scene's one level controller (QKVUtils::GM), taken over when the screen is first entered.
  GameManager* gameManager = nullptr;

  // ---- State ----
  Data::Level* currentLevel = nullptr;
  rt::Vector3 camOrgPos;
  int remainMove = 0;
  bool didUseItem = false;
  int currentSeed = 0;
  bool isFirstClear = false;
  std::map<std::string, std::vector<int>> usedSeedDict;
  // Draws an attempt's seed, 0 .. kSeedCount - 1: the engine's generator unless set (a test replays a
  // run with a generator of its own).
  std::function<int()> drawSeed;

  // ---- Screen protocol ----
  void Awake() override;
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any& param) override;
  void OnLeaveScene() override;
  void OnEscape();

  // ---- Relay ----
  void OnGameReady();
  void OnStartBonus();
  int OnGameOver(bool isWin, int grade, std::int64_t score);
  // The overlay's message when an in-level booster was used ("Hammer", "MagicWand", "HoneyBrush").
  void MarkOnUseItem(const std::string& itemName);

  // ---- Flow ----
  void ReadyGame(Data::Level* level);
  void StartGame();
  void ReadyRibbonPopup();
  void ResetGame(Data::Level* level);
  void ContinueGame();
  void ShowContinuePopup(std::int64_t score);
  void ShowFailPopup(std::int64_t score);
  void OnCloseFailPopup(const rt::Any& param);
  void ShowClearPopup(int prevGrade, int grade, std::int64_t score, int coin);
  void ClearCallback(const rt::Any& param);
  void ProcessClearResult(const rt::Any& param);
  void ShowReadyPopup(Data::Level* level);
  void CheckStarterPackPopup(const std::string& where, std::function<void(bool)> callback);
  void ChangeScene(const std::string& scene, const rt::Any& param);
  void UpdateBackground();
  void UpdateRandomSeed();
  void Repositioning();
  // The level a NEXT leads to: the next of the theme (a cleared bonus level skipped once), else the
  // first level of the theme after the current one; none at the very end.
  Data::Level* NextLevelOf(Data::Level* level) const;

  // ---- Operations nothing in the game calls ----
  void RetryGame();
  void ReadyAndStartGame(Data::Level* level);
  static bool IsBoosterTutorial(int level) { return level == 25; }
  void OnEnableFrogJump(bool enable);
  std::string GetModeName() const;
  std::string GetParameterStringForWorldScene() const;
  void CallEditScene();

  // ---- Results and analytics (PlayResults.cpp) ----
  void CheckCanUnlockBoosters();
  void IncreaseWinCount();
  void IncreaseFailCount();
  void SendLevelQualityLog(bool isWin);
  void SendClearLog(bool isWin);
  void ContinueRewardLog(int result);
  void SendLog(const std::string& itemName);
  std::string GetStageName(bool hasAuthor) const;
  std::string StageTag() const;
  std::string StageKey() const;
  void AppsFlyerLogEvent();
  void AppsFlyerTrackRichEvent(const std::string& eventName, const std::string& type);
  void FirebaseLogEvent(const std::string& eventName);
  // The records of a won attempt (before the clear popup); returns the grade the level had before.
  int RecordWin(int grade, std::int64_t score);
  // The stage events: started with the level, ended on a win, a failure or a quit.
  void SendStageStart();
  void SendStageEnd(bool isWin, int grade);
  // The quit popup's QUIT: the stage end as failed, then the level stopped.
  void SendQuitLog();
  // The level-quality text of an attempt (pure, so the figures can be checked): the quality "{0:F2}" and
  // the detail "{0}|{1}|{2}".
  static std::pair<std::string, std::string> LevelQuality(bool isWin, int allowedMoves, int remainMove, int extraMoves,
                                                           int levelAllowedMoves, long long goalTotal, long long goalDone);

  GameManager* GM() const;
  // Takes the scene's level controller over: the frame and the camera stand where its board is (the
  // board is drawn where the controller was made; its cells keep their places). False without one.
  bool AdoptBoard();
  // The camera's position relative to the board (what the overlay's mask and the tutorial read).
  rt::Vector3 CameraOnBoard() const;

 private:
  rt::Routine CoResetGame();
  // A lost level's popup once the last move's goal flights have landed.
  rt::Routine CoOfferAfterFlights(std::int64_t score);
  void OfferAfterLoss(std::int64_t score);
  void ShowRibbon();
  void Subscribe();
  void Unsubscribe();
  void PlayMusic();
  bool subscribed_ = false;
  // The board's place in the screen's local space.
  rt::Vector3 boardLocal_;
  rt::Vector3 camDesign_;
};
