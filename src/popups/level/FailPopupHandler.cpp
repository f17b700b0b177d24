/*
 * Runs the popup for a lost attempt, from creating its objects to handing back the player's
 * choice. Build connects the buttons to handler methods by name, and the message table resolves
 * those names. While the popup is open, callbacks from the reward video component swap two button
 * groups that share one place; leaving the popup unhooks them and clears the goal icons. The
 * handlers that end the popup pass a FAIL_RESULT to Scene::ClosePopup, and a watched video ends in
 * the same REPLAY as the plain button.
 */
#include "popups/level/FailPopupHandler.h"

#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/LevelTree.h"
#include "popups/common/PopupKit.h"
#include "popups/ready/ReadyRewards.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

using Pallomir::Diagnostics::Debugger;

// Build names the button handlers as plain strings, so a renamed method needs its entry here and
// its string there changed together; the compiler does not compare them.
RT_MESSAGES(FailPopupHandler, {"DoDataExchange", &FailPopupHandler::DoDataExchange},
            {"OnEnterPopup", &FailPopupHandler::OnEnterPopup}, {"OnLeavePopup", &FailPopupHandler::OnLeavePopup},
            {"OnEscape", &FailPopupHandler::OnEscape}, {"OnClickLevel", &FailPopupHandler::OnClickLevel},
            {"OnClickReplay", &FailPopupHandler::OnClickReplay}, {"OnClickRewardVideo", &FailPopupHandler::OnClickRewardVideo});



// ---- Fail ----------------------------------------------------------------------------------------

void FailPopupHandler::OnEnterPopup(const rt::Any& param) {
  if (QVSoundHelper::EnableBGM() && QVSoundHelper::IsPlaying("play_bgm")) QVSoundHelper::StopBGM(0, false, 0.5f);
  // Each showing starts with the plain group, whatever the previous one left visible; the video
  // group waits for the callback to report that a video is active.
  PopupKit::Show(normalGameButtons, true);
  PopupKit::Show(bonusGameButtons, false);
  if (rewardVideo) rewardVideo->SetZoneName(kVideoZone);
  // Hooked before CheckVideoAds, so an answer given during that call already finds its callback.
  RegisterRewardVideoCallback();
  if (rewardVideo) rewardVideo->CheckVideoAds();
  const FailInfo* given = rt::AnyAs<FailInfo>(param);
  Debugger::Assert(given != nullptr, "FailPopupHandler.OnEnterPopup : Param is wrong.");
  // Keeps its own copy of the record. A parameter of another type leaves a default FailInfo rather
  // than the details of an earlier showing, and a null level then makes the title "LEVEL 0".
  info = given ? *given : FailInfo{};
  PopupKit::SetText(title, "LEVEL " + std::to_string(info.level ? info.level->GlobalIndex() : 0));
  ShowRemainMissions();
  QVSoundHelper::Play("game_fail");
  QVSoundHelper::Play("popup");
}

// Undoes what OnEnterPopup set up: the goal icons go, and a late answer from the video component
// can no longer reach a popup that has closed.
void FailPopupHandler::OnLeavePopup() {
  AbandonMissions();
  UnRegisterRewardVideoCallback();
}

void FailPopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName, FAIL_RESULT::CLOSE);
}

void FailPopupHandler::OnClickLevel(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, FAIL_RESULT::CLOSE);
}

void FailPopupHandler::OnClickReplay(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, FAIL_RESULT::REPLAY);
}

// Leaves the popup open while the video runs. The success callback closes it through RewardReplay;
// a failure keeps it open, so the player can still choose.
void FailPopupHandler::OnClickRewardVideo(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  if (rewardVideo) rewardVideo->ShowVideoAds();
}

// Exactly one group is visible at a time, since both stand at the same position. The video group
// has its own level and replay buttons, so hiding the plain group takes no choice away.
void FailPopupHandler::OnChangeRewardVideoActiveCallback(bool isActive) {
  PopupKit::Show(normalGameButtons, !isActive);
  PopupKit::Show(bonusGameButtons, isActive);
}

void FailPopupHandler::OnShowVideoSuccessCallback(std::function<void()>) { RewardReplay(); }

void FailPopupHandler::OnShowVideoFailCallback(RewardVideoHandler::FAIL_TYPE type) {
  // Only these two failures are reported to the player; other types pass without a message.
  if (type == RewardVideoHandler::FAIL_TYPE::CONNECT_FAIL || type == RewardVideoHandler::FAIL_TYPE::SHOW_VIDEO_FAIL)
    Scene::ShowPopup("ConnectionErrorPopup");
}

// The lambdas capture this, so they must not outlive the handler. Build puts the video component
// on the same game object, and OnLeavePopup empties the callbacks.
void FailPopupHandler::RegisterRewardVideoCallback() {
  if (!rewardVideo) return;
  rewardVideo->OnChangeActiveCallback = [this](bool on) { OnChangeRewardVideoActiveCallback(on); };
  rewardVideo->OnShowVideoSuccessCallback = [this](std::function<void()> a) { OnShowVideoSuccessCallback(std::move(a)); };
  rewardVideo->OnShowVideoFailCallback = [this](RewardVideoHandler::FAIL_TYPE t) { OnShowVideoFailCallback(t); };
}

void FailPopupHandler::UnRegisterRewardVideoCallback() {
  if (!rewardVideo) return;
  rewardVideo->OnChangeActiveCallback = nullptr;
  rewardVideo->OnShowVideoSuccessCallback = nullptr;
  rewardVideo->OnShowVideoFailCallback = nullptr;
}

void FailPopupHandler::ShowRemainMissions() { missions.Show(missionContainer, kIconPitch, 0.f, -1.f, kIconScale); }
void FailPopupHandler::AbandonMissions() { missions.Clear(); }

// The bomb is recorded both ways before the close, because closing with REPLAY sets off the steps
// that pick it up. Granting it afterwards could come too late for the ready popup.
void FailPopupHandler::RewardReplay() {
  PopupKit::Show(normalGameButtons, true);
  PopupKit::Show(bonusGameButtons, false);
  QVSoundHelper::Play("popdown");
  GameManager::EquipItems(false, true, false, false);
  ReadyRewards::GrantBomb();
  Scene::ClosePopup(kName, FAIL_RESULT::REPLAY);
}

// Creates the popup's objects and fills the handler's pointers. The handler is added to f.member,
// the same object the buttons get as target, so their messages arrive at it.
rt::GameObject* FailPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<FailPopupHandler>();
  h->cam = SceneMember::CameraOf(f.member);
  h->rewardVideo = f.member->AddComponent<RewardVideoHandler>();
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 640.f}, {0.f, 0.f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {400.f, 110.f}, {0.f, 3.1f, 0.1f});
  // The text is a placeholder; OnEnterPopup replaces it with the number of the lost level.
  h->title = PopupKit::Text(form, "title", "LEVEL 1", {0.f, 3.16f, -0.1f}, 0.5f, PopupKit::kWhite, true, true);
  PopupKit::Text(form, "failed", "Level failed", {0.f, 2.15f, -0.1f}, 0.5f, PopupKit::kPinkText, true);
  h->missionContainer = PopupKit::GoalWell(form, 0.95f);

  // Builds the level and replay buttons for either group. The suffix keeps the object names apart:
  // "replay" in the plain group, "replayWithVideo" in the other.
  auto pair = [&](rt::Transform* group, const std::string& suffix) {
    rt::tk::UIItem* map = PopupKit::Button(group, "level" + suffix, "btn_blue", {220.f, 130.f}, {-1.2f, 0.f, 0.f}, "", target, "OnClickLevel");
    PopupKit::Sprite(map->transform(), "map", "icon_map", {0.f, 0.06f, -0.05f}, 0.95f);
    PopupKit::Button(group, "replay" + suffix, "btn_orange", {220.f, 130.f}, {1.2f, 0.f, 0.f}, "Retry", target, "OnClickReplay", 0.44f);
  };
  rt::GameObject* normal = rt::GameObject::Create("normalGameButtons", form);
  normal->transform()->SetLocalPosition({0.f, -0.7f, -0.1f});
  pair(normal->transform(), "");
  h->normalGameButtons = normal;

  rt::GameObject* bonus = rt::GameObject::Create("bonusGameButtons", form);
  // Same position as the plain group, so the shared buttons stay put when the groups swap. The
  // video button sits 1.4 below them, at -0.7 - 1.4 = -2.1 within the form.
  bonus->transform()->SetLocalPosition({0.f, -0.7f, -0.1f});
  pair(bonus->transform(), "WithVideo");
  rt::tk::UIItem* video =
      PopupKit::Button(bonus->transform(), "rewardVideo", "btn_purple", {440.f, 120.f}, {0.f, -1.4f, 0.f}, "", target, "OnClickRewardVideo");
  PopupKit::Sprite(video->transform(), "video", "icon_video", {-1.5f, 0.05f, -0.05f}, 0.7f);
  rt::tk::TextMesh* label = PopupKit::Text(video->transform(), "label", "", {0.1f, 0.07f, -0.05f}, 0.36f, PopupKit::kWhite, true, true);
  PopupKit::SetTextFit(label, "Retry + Free Bomb", 0.36f, 2.5f);
  PopupKit::Sprite(video->transform(), "bomb", "item_bomb", {1.72f, 0.05f, -0.05f}, 0.5f);
  h->bonusGameButtons = bonus;
  // Hidden from the start, matching the state OnEnterPopup sets before the first video answer.
  bonus->SetActive(false);
  return f.member;
}

