#pragma once
// The tutorial overlay "TutorialOverlay": selects a lesson by level or booster stage, and while the
// lesson runs takes over the player's input with a dimming curtain, holes (masks) over the cells or
// objects it shows, a dashed outline, a pointing hand and a character speaking in a balloon.
//
// Its static operations are what the rest of the game asks (the play screen and the ready popup through
// the tutorial gate, the puzzle engine through its ITutorial); its instance operations are the steps of
// every lesson script. A lesson's script is the table registered under its id (ScriptRegistry), run by
// the one interpreter RunScript. A lesson is marked done the moment it starts, so a lesson that is
// skipped or interrupted never comes back.
//
// Source files: TutorialOverlayHandler.cpp (selection, lifecycle, shared steps), TutorialOverlayPhases.cpp
// (phases, masks, taps), scripts/ScriptRunner.cpp (the interpreter).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/util/Point.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"
#include "screens/scene/IUIOverlay.h"
#include "tutorial/conditions/TutorialCondition.h"
#include "tutorial/phases/TutorialPhase.h"

class Board;
class DashBound;
class GameManager;
class TileSlicedSprite;
namespace rt {
class Camera;
class Material;
namespace tk {
class Sprite;
class TextMesh;
class UIItem;
}  // namespace tk
namespace tw {
class Sequence;
}
}  // namespace rt
namespace TutorialScript {
struct Script;
struct Step;
}  // namespace TutorialScript

class TutorialOverlayHandler : public IUIOverlay {
  RT_COMPONENT(TutorialOverlayHandler, IUIOverlay, "TutorialOverlayHandler")

 public:
  using Phase = TutorialPhase;
  using Condition = TutorialCondition;

  static constexpr const char* kOverlayName = "TutorialOverlay";
  static constexpr float FADESEC = 0.3f;
  static constexpr float MSGFADESEC = 0.3f;
  static constexpr float MASK_SIZE = 1.0f;
  static constexpr int BOOSTER_TUTORIAL_LEVEL = 25;
  // The curtain's alpha while a phase is shown.
  static constexpr float kCurtainAlpha = 0.65f;

  TutorialOverlayHandler();
  ~TutorialOverlayHandler() override;

  // ---- Scene references (the overlay's builder fills them) ----
  rt::Ref<GameManager> gameManager;
  rt::Transform* form = nullptr;
  DashBound* bound = nullptr;
  rt::tk::Sprite* hand = nullptr;
  rt::Transform* board = nullptr;
  rt::GameObject* curtain = nullptr;
  rt::Camera* cam = nullptr;
  rt::tk::Sprite* character = nullptr;
  TileSlicedSprite* balloonBG = nullptr;
  rt::tk::TextMesh* msg = nullptr;
  rt::GameObject* nextBtn = nullptr;
  rt::GameObject* skipBtn = nullptr;
  rt::GameObject* doneBtn = nullptr;
  rt::GameObject* buttons = nullptr;
  // The ready popup's booster toggles and the play screen's goal display, found when a lesson starts.
  rt::Ref<rt::GameObject> boosterItemA;
  rt::Ref<rt::GameObject> boosterItemB;
  rt::Ref<rt::GameObject> missionTarget;
  // The outline's own material: a copy of the board outline's, so fading it leaves the board's alone.
  std::shared_ptr<rt::Material> outlineMaterial;

  // ---- Instance state ----
  std::array<std::string, 3> characterList;
  rt::tw::Sequence* seq = nullptr;
  std::shared_ptr<Phase> current;
  bool stable = true;

  // ---- Static state ----
  static rt::Vector3 camPos;
  static std::optional<std::vector<Condition>> conditions;
  static float bottomLine;
  static float dlgBound;
  static TutorialOverlayHandler* instance;
  // The cells the current phase wants linked in this order (empty when it prescribes none).
  static std::vector<Point> tutorialInOrder;
  static const std::vector<Point>& TutorialInOrderBlks() { return tutorialInOrder; }
  // The condition of the lesson being run, or null.
  static const Condition* CurrentCond();

  // ---- What the rest of the game asks ----
  // The id of the lesson to show for the stage, or "" for none (builds set A when no set exists).
  static std::string GetAvailable(int stage);
  // Opens the overlay for that lesson and marks it done.
  static void Activate(const std::string& condId);
  static void Deactivate();
  static bool IsActive();
  // -1 for global level 14, -2 for 25, else 0.
  static int GetBoostItemTutorialStage(int levelIndex);
  static void MakeConditionsA();
  static void MakeConditionsB();
  static void MakeConditionsC();
  static void MakeConditionsD();
  static void AddNewCondition(const std::string& id, int number, bool once, bool quest);
  static void ResetStatics();

  // ---- The overlay protocol ----
  void Awake() override;
  void Update() override;
  void DoDataExchange() override {}
  void OnEnterUIOveray(const rt::Any& param) override;
  void OnLeaveUIOveray() override;

  // ---- Shared script steps ----
  rt::Routine TutorialEnter();
  rt::Routine TutorialExit();
  rt::Routine WaitForStable();
  void SetButton(bool activeSkip, bool activeNext, bool activeDone, float butonPosY, float offsetX);
  std::string GetActiveTutorialId() const;
  static float GetBannerPositionYInWorld(rt::GameObject* go, float _offsetMilli);
  void OnClickSkip();
  void OnPlayerMove();
  void OnBoardStable();

  // ---- Phases (TutorialOverlayPhases.cpp) ----
  std::shared_ptr<Phase> MakeExplicitBlockPhase(const std::vector<int>& pts, int pivot, int dir, const std::string& txt,
                                                rt::Vector3 txtOffset);
  std::shared_ptr<Phase> MakePhase(const std::vector<rt::GameObject*>& focus, int pivot, bool targeted,
                                   const std::string& txt, rt::Vector3 txtOffset);
  rt::Routine CoProcessPhase(std::shared_ptr<Phase> p);
  void PhaseEnter(const std::shared_ptr<Phase>& p);
  void PhaseExit(const std::shared_ptr<Phase>& p);
  rt::GameObject* MakeMaskFor(Board* cell, bool touch);
  rt::GameObject* MakeMaskFor(rt::GameObject* target, bool touch);
  rt::GameObject* MakeMaskFor(const rt::Bounds& box, bool touch);
  static rt::Bounds GetActivedRenderBound(rt::GameObject* go);
  void OnClickTarget(rt::tk::UIItem* item);
  void OnClickAny();

  // ---- The interpreter (scripts/ScriptRunner.cpp) ----
  rt::Routine RunScript(const TutorialScript::Script* script);

  // ---- Views of the overlay's state, for the play screen and tests ----
  // The hand's path of the current phase, in the overlay's world.
  const std::vector<rt::Vector3>& HandPath() const { return handPath_; }
  // The point of the overlay's world where a point of the board's world shows.
  rt::Vector3 GameToOverlay(const rt::Vector3& gameWorld) const;
  // Closes the lesson at once, with a log line: bad input it cannot go on with.
  void Abandon(std::string_view why);

 private:
  void ResolveSceneObjects();
  // The turn loop idle with every cell stable, or the level out of play (nothing left to settle).
  bool BoardSettled() const;
  rt::Camera* GameCamera() const;
  rt::GameObject* FindFocus(std::string_view name);
  std::shared_ptr<Phase> BuildPhase(const TutorialScript::Step& step);
  void Grant(const TutorialScript::Step& step);
  bool RaiseCamera();
  void RestoreOverlay();
  void ShowHand(const std::shared_ptr<Phase>& p, const std::vector<Board*>& cells);
  // The outline draws with outlineMaterial, not the board outline's shared one its Awake gives it.
  void UseOutlineMaterial();
  void StopHand();
  void EnterCells(const std::shared_ptr<Phase>& p);
  void EnterFocus(const std::shared_ptr<Phase>& p);

  std::vector<rt::Vector3> handPath_;
  std::uint32_t seqGeneration_ = 0;
  float savedCameraDepth_ = 0.f;
  bool cameraRaised_ = false;
  bool curtainHidden_ = false;
  bool curtainWasActive_ = true;
  // The popup a booster lesson runs over: the lesson ends if it closes.
  rt::Ref<rt::GameObject> overPopup_;
  // The pointer's camera before the lesson took the touches over.
  rt::Ref<rt::Camera> previousPointerCamera_;
  int moveSubscription_ = 0;
  int stableSubscription_ = 0;
};
