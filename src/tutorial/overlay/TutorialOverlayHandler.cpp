// Selection and lifecycle of the lessons, and the steps every script shares.
#include "tutorial/overlay/TutorialOverlayHandler.h"

#include "engine/DashBound.h"
#include "engine/GameManager.h"
#include "engine/IPlayOverlay.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/util/QVTool.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/Transform.h"
#include "runtime/draw/Camera.h"
#include "runtime/physics/PointerEvents.h"
#include "runtime/tk/Sprite.h"
#include "popups/ready/BoosterItem.h"
#include "runtime/tween/Sequence.h"
#include "screens/scene/Scene.h"
#include "tutorial/conditions/ConditionSets.h"
#include "tutorial/overlay/SceneContacts.h"
#include "tutorial/overlay/TutorialHooks.h"
#include "tutorial/overlay/TutorialLink.h"
#include "tutorial/scripts/ScriptRegistry.h"

using Pallomir::Diagnostics::Debugger;

rt::Vector3 TutorialOverlayHandler::camPos;
std::optional<std::vector<TutorialOverlayHandler::Condition>> TutorialOverlayHandler::conditions;
float TutorialOverlayHandler::bottomLine = 0.f;
float TutorialOverlayHandler::dlgBound = -2.f;
TutorialOverlayHandler* TutorialOverlayHandler::instance = nullptr;
std::vector<Point> TutorialOverlayHandler::tutorialInOrder;

namespace {

std::optional<TutorialCondition>& CurrentCondition() {
  static std::optional<TutorialCondition> cond;
  return cond;
}

const bool kReset = rt::RegisterReset(rt::Layer::Tutorial, "TutorialOverlayHandler", &TutorialOverlayHandler::ResetStatics);

}  // namespace

void TutorialOverlayHandler::ResetStatics() {
  camPos = {};
  conditions.reset();
  CurrentCondition().reset();
  bottomLine = 0.f;
  dlgBound = -2.f;
  instance = nullptr;
  tutorialInOrder.clear();
}

TutorialOverlayHandler::TutorialOverlayHandler() = default;

TutorialOverlayHandler::~TutorialOverlayHandler() {
  if (instance == this) instance = nullptr;
}

const TutorialOverlayHandler::Condition* TutorialOverlayHandler::CurrentCond() {
  return CurrentCondition() ? &*CurrentCondition() : nullptr;
}

// ---- Condition sets -----------------------------------------------------------------------------------

void TutorialOverlayHandler::AddNewCondition(const std::string& id, int number, bool once, bool /*quest*/) {
  if (!conditions) conditions.emplace();
  conditions->emplace_back(id, [number](int stage) { return stage == number; }, once);
}

namespace {
void MakeSet(std::span<const ConditionRow> rows) {
  Debugger::Assert(!TutorialOverlayHandler::conditions.has_value());
  TutorialOverlayHandler::conditions.emplace();
  for (const ConditionRow& row : rows) TutorialOverlayHandler::AddNewCondition(row.id, row.stage, true, false);
}
}  // namespace

void TutorialOverlayHandler::MakeConditionsA() { MakeSet(ConditionSets::A()); }
void TutorialOverlayHandler::MakeConditionsB() { MakeSet(ConditionSets::B()); }
void TutorialOverlayHandler::MakeConditionsC() { MakeSet(ConditionSets::C()); }
void TutorialOverlayHandler::MakeConditionsD() { MakeSet(ConditionSets::D()); }

// ---- Selection and activation -------------------------------------------------------------------------

std::string TutorialOverlayHandler::GetAvailable(int stage) {
  if (!conditions) MakeConditionsA();
  for (const Condition& c : *conditions)
    if (c.Check(stage)) return c.id;
  return {};
}

int TutorialOverlayHandler::GetBoostItemTutorialStage(int levelIndex) {
  return levelIndex == 14 ? -1 : levelIndex == BOOSTER_TUTORIAL_LEVEL ? -2 : 0;
}

void TutorialOverlayHandler::Activate(const std::string& condId) {
  // A level started with the bomb start booster has the bomb armed: the lesson waits for another start.
  if (GameManager* gm = QKVUtils::GM; gm && gm->PlayOverlay()->equipment() == GAME_ITEM::BOMB) return;
  if (!conditions) return;
  const Condition* found = nullptr;
  for (const Condition& c : *conditions)
    if (c.id == condId) {
      found = &c;
      break;
    }
  if (!found) return;
  const Condition cond = *found;
  // One lesson at a time: a lesson still open is closed before the next one starts.
  if (instance) Deactivate();
  CurrentCondition() = cond;
  Scene::ShowOverlay(kOverlayName);
  // Marked done the moment it starts, so a skipped or interrupted lesson never returns.
  cond.Done();
}

void TutorialOverlayHandler::Deactivate() {
  if (instance) Scene::CloseOverlay(kOverlayName);
}

bool TutorialOverlayHandler::IsActive() { return instance != nullptr; }

std::string TutorialOverlayHandler::GetActiveTutorialId() const {
  return gameObject()->activeInHierarchy() && CurrentCondition() ? CurrentCondition()->id : std::string();
}

// ---- The overlay ----------------------------------------------------------------------------------------

void TutorialOverlayHandler::Awake() {
  characterList = {"redhood_normal", "redhood_normal", "redhood_normal"};
  stable = true;
  bottomLine = GetBannerPositionYInWorld(gameObject(), 0.f);
  dlgBound = -2.f - bottomLine;
}

float TutorialOverlayHandler::GetBannerPositionYInWorld(rt::GameObject* go, float _offsetMilli) {
  rt::Camera* camera = Scene::FindCameraForObject(go);
  if (!camera) {
    Debugger::Log("camera not found. use mainCamera");
    camera = rt::Camera::main();
    if (!camera) {
      Debugger::Assert(false, "mainCamera is null");
      return 0.f;
    }
  }
  return QVCommon::QVTool::ConvertMillimeterToWorldLength(camera, _offsetMilli) +
         QVCommon::QVTool::ConvertPixelToWorldLength(camera, TutorialHooks::BannerHeightInPixel()) +
         camera->ScreenToWorldPoint({0.f, 0.f, 0.f}).y;
}

void TutorialOverlayHandler::OnEnterUIOveray(const rt::Any&) {
  QVSoundHelper::Play("tutorial_start", false, 1.f);
  instance = this;
  gameManager.Reset(QKVUtils::GM);
  TutorialLink::InstallOn(gameManager.get());
  moveSubscription_ = QKVRelay::OnPlayerMove.Add([this] { OnPlayerMove(); }, this);
  stableSubscription_ = QKVRelay::OnBoardStable.Add([this] { OnBoardStable(); }, this);
  // The board's real state: a lesson opened after another closed mid-move must not wait for an end of
  // turn that was reported while no lesson listened.
  stable = BoardSettled();
  if (cam) {
    rt::Vector3 local = camPos;
    local.z = cam->transform()->localPosition().z;
    cam->transform()->SetLocalPosition(local);
    savedCameraDepth_ = cam->depth;
  }
  if (form) form->SetLocalPosition({camPos.x, 0.5f, 0.f});
  // The touches go through the overlay while a lesson runs: only its masks pass them on to the board.
  previousPointerCamera_.Reset(rt::PointerEvents::camera());
  if (cam) rt::PointerEvents::SetCamera(cam);
  ResolveSceneObjects();
  const std::string id = CurrentCondition() ? CurrentCondition()->id : std::string();
  const TutorialScript::Script* script = ScriptRegistry::Find(id);
  if (!script) {
    // Nothing would ever close it: no phase, no button, and the engine held in lesson mode meanwhile.
    Debugger::LogWarning("TutorialOverlay.OnEnterUIOveray : no script named '", id, "'; the overlay closes");
    Deactivate();
    return;
  }
  StartCoroutine(RunScript(script));
}

void TutorialOverlayHandler::ResolveSceneObjects() {
  // Set A pairs the first with the score booster and the second with the bomb booster.
  boosterItemA.Reset(SceneContacts::BoosterToggle(static_cast<int>(BOOSTER_ITEM_TYPE::SCORE)));
  boosterItemB.Reset(SceneContacts::BoosterToggle(static_cast<int>(BOOSTER_ITEM_TYPE::BOMB)));
  missionTarget.Reset(SceneContacts::FindActive(SceneContacts::kMissionTargetName));
}

void TutorialOverlayHandler::Update() {
  // A booster lesson belongs to the popup it runs over: it ends when that popup closes under it.
  if (instance == this && cameraRaised_) {
    rt::GameObject* popup = overPopup_.get();
    if (!popup || !popup->activeInHierarchy() || Scene::CurrentPopup() != popup) Deactivate();
  }
}

void TutorialOverlayHandler::OnLeaveUIOveray() {
  instance = nullptr;
  QKVRelay::OnPlayerMove.Remove(moveSubscription_);
  QKVRelay::OnBoardStable.Remove(stableSubscription_);
  moveSubscription_ = stableSubscription_ = 0;
  StopAllCoroutines();
  if (current) PhaseExit(current);
  RestoreOverlay();
  CurrentCondition().reset();
}

// What the lessons changed on the overlay itself goes back, whatever path closed them.
void TutorialOverlayHandler::RestoreOverlay() {
  if (cameraRaised_ && cam) cam->depth = savedCameraDepth_;
  cameraRaised_ = false;
  overPopup_.Reset();
  if (curtainHidden_ && curtain) curtain->SetActive(curtainWasActive_);
  curtainHidden_ = false;
  if (rt::PointerEvents::camera() == cam) rt::PointerEvents::SetCamera(previousPointerCamera_.get());
  previousPointerCamera_.Reset();
  tutorialInOrder.clear();
}

bool TutorialOverlayHandler::BoardSettled() const {
  GameManager* gm = gameManager.get();
  if (!gm) return true;
  // The end of a turn is reported only in play: a level that has left play has nothing left to settle.
  if (gm->State() != QKV_GAMESTATE::PLAY) return true;
  return gm->IsIdlePump() && gm->IsAllBoardStable();
}

void TutorialOverlayHandler::OnPlayerMove() {
  stable = false;
  if (current && current->touchOnTarget) current->done = true;
}

void TutorialOverlayHandler::OnBoardStable() { stable = true; }

void TutorialOverlayHandler::OnClickSkip() { Deactivate(); }

void TutorialOverlayHandler::Abandon(std::string_view why) {
  Debugger::LogWarning("TutorialOverlay : ", why, "; the lesson '", CurrentCond() ? CurrentCond()->id : "", "' closes");
  Deactivate();
}

// ---- Shared steps ----------------------------------------------------------------------------------------

rt::Routine TutorialOverlayHandler::TutorialEnter() {
  if (hand) hand->gameObject()->SetActive(false);
  for (rt::GameObject* b : {skipBtn, nextBtn, doneBtn})
    if (b) b->SetActive(false);
  co_yield nullptr;
  co_yield WaitForStable();
}

rt::Routine TutorialOverlayHandler::WaitForStable() {
  // The flag follows the relay; the board's own state covers a settling the relay reports while no lesson
  // listens (the first drop of a level) or never (a level that has left play).
  while (!stable && !BoardSettled()) co_yield nullptr;
}

rt::Routine TutorialOverlayHandler::TutorialExit() {
  co_yield rt::WaitForSeconds{0.3f};
  Scene::CloseOverlay(kOverlayName);
}

void TutorialOverlayHandler::SetButton(bool activeSkip, bool activeNext, bool activeDone, float butonPosY, float offsetX) {
  if (!buttons) return;
  rt::Transform* row = buttons->transform();
  rt::Vector3 p = row->localPosition();
  row->SetLocalPosition({0.f, butonPosY, p.z});
  for (rt::GameObject* b : {skipBtn, doneBtn})
    if (b) {
      rt::Vector3 q = b->transform()->localPosition();
      b->transform()->SetLocalPosition({offsetX, q.y, q.z});
    }
  buttons->SetActive(true);
  if (skipBtn) skipBtn->SetActive(activeSkip);
  if (nextBtn) nextBtn->SetActive(activeNext);
  if (doneBtn) doneBtn->SetActive(activeDone);
}
