/*
 * Runs the offer to go on with a lost level, from the opening of the popup to the result it closes
 * with. Opening it picks one of three layouts from the game-over reason and the continue count,
 * subscribes to coin changes and, on a first continue, asks the video handler whether a video is
 * available. Its answer arrives through callbacks that swap the two button groups. A coin purchase
 * or a watched video records its reward with the game manager and then closes the popup with the
 * matching result. Leaving undoes the subscriptions, so entering and leaving must stay paired.
 */
#include "popups/level/ContinuePopupHandler.h"

#include <algorithm>

#include "app/records/StarterPackPopupState.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "app/root/Director.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/Wallet.h"
#include "popups/common/PopupEconomy.h"
#include "popups/common/PopupKit.h"
#include "runtime/Log.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"

using Pallomir::Diagnostics::Debugger;
using Pallomir::Wallet;

// Build hands the click methods to the buttons as text, so a name changed here must change there
// too; the compiler does not compare the two.
RT_MESSAGES(ContinuePopupHandler, {"DoDataExchange", &ContinuePopupHandler::DoDataExchange},
            {"OnEnterPopup", &ContinuePopupHandler::OnEnterPopup}, {"OnLeavePopup", &ContinuePopupHandler::OnLeavePopup},
            {"OnEscape", &ContinuePopupHandler::OnEscape},
            {"OnClickContinueCoin", &ContinuePopupHandler::OnClickContinueCoin},
            {"OnClickRewardVideo", &ContinuePopupHandler::OnClickRewardVideo},
            {"OnClickQuit", &ContinuePopupHandler::OnClickQuit});

void ContinuePopupHandler::Awake() { Director::InspectPublicField(this); }

const int ContinuePopupHandler::REQUIRE_COIN[3] = {120, 160, 190};

namespace {

// May be null, so callers test it and fall back to a count of 0 and the reason NONE.
GameManager* GM() { return QKVUtils::GM; }

}  // namespace

// Reads the continue count afresh on each call, and both the labels and the charge come from here,
// so the price shown and the price taken agree as long as the count stands still while the popup
// is open.
int ContinuePopupHandler::Price() {
  // The play screen opens the popup only for continues 0 to 2; a count outside them (a caller's fault)
  // pays the nearest price rather than whatever lies beyond the table.
  int n = GM() ? GM()->ContinueCount : 0;
  // A count of 1 reads 160; a count of 5 is clamped to 2 and reads 190.
  return REQUIRE_COIN[std::clamp(n, 0, 2)];
}

std::string ContinuePopupHandler::GetTileByFailReason(GAMEOVER_REASON reason) {
  switch (reason) {
    case GAMEOVER_REASON::MOVE: return "Out of Moves!";
    case GAMEOVER_REASON::TIMEBOMB: return "Bomb Exploded!";
    case GAMEOVER_REASON::NO_MORE_TO_MATCH: return "No More to Match!";
    // NONE also lands here, which is the reason used when there is no game manager; the title is
    // then blank.
    default:
      rt::Log::Info("Unknown GameOver Reason");
      return "";
  }
}

void ContinuePopupHandler::OnEnterPopup(const rt::Any& param) {
  Debugger::Assert(rt::AnyAs<Data::Level*>(param) != nullptr, "ContinuePopupHandler.OnEnterPopup : Param is wrong.");
  // The id is kept because removal needs it; 0 stands for no subscription. Coins bought in the
  // store opened over this popup reach the coin label this way.
  itemChangedId_ = Wallet::AddItemChanged([this](Pallomir::InventoryItem& item, int count) { OnChangedItem(item, count); });
  isShowReward = false;
  GAMEOVER_REASON reason = GM() ? GM()->GameoverReason : GAMEOVER_REASON::NONE;
  int continues = GM() ? GM()->ContinueCount : 0;
  // With no match left neither group is shown, so the popup can only be closed. This test comes
  // before the continue count, so it holds on a first continue as well.
  if (reason == GAMEOVER_REASON::NO_MORE_TO_MATCH) {
    PopupKit::Show(normalGameButtons, false);
    PopupKit::Show(bonusGameButtons, false);
  } else if (continues != 0) {
    PopupKit::Show(normalGameButtons, true);
    PopupKit::Show(bonusGameButtons, false);
  } else {
    // Until the video handler answers, the plain group stands.
    PopupKit::Show(normalGameButtons, true);
    PopupKit::Show(bonusGameButtons, false);
    // Remembers that the callbacks were registered in this opening, so that OnLeavePopup knows to
    // remove them.
    isShowReward = true;
    if (rewardVideo) rewardVideo->SetZoneName(kVideoZone);
    // The callbacks go in before the check, so an answer given during the call itself is not lost.
    RegisterRewardVideoCallback();
    if (rewardVideo) rewardVideo->CheckVideoAds();
  }
  // The subscription reports only later changes, so the starting balance is written here.
  UpdateCoin();
  PopupKit::SetText(title, GetTileByFailReason(reason));
  PopupKit::SetText(requireCoin, std::to_string(Price()));
  // Both labels are filled whichever group is visible, since the video handler's answer can swap
  // the groups later.
  PopupKit::SetText(requireCoinWithVideo, std::to_string(Price()));
  ShowRemainMissions();
  QVSoundHelper::Play("popup");
  QVSoundHelper::Play("game_over");
}

void ContinuePopupHandler::OnClickContinueCoin(rt::tk::UIItem*) {
  const int price = Price();
  // A balance equal to the price is enough: 120 coins pay a price of 120. With 119 the store opens
  // and this popup stays open beneath it, so the player can try again.
  if (Wallet::GetItemCount("coin") < price) {
    // The callback offers the starter pack once the store has closed, provided the pack was shown
    // before and not bought.
    Scene::ShowPopup("StorePopup", {}, [](const rt::Any&) {
      if (StarterPackPopupState::IsShowed() && !StarterPackPopupState::IsPurchased()) Scene::ShowPopup("StarterPackPopup");
    });
  } else {
    Wallet::Use("coin", price, "", 0.f);
    Wallet::Save();
    PopupEconomy::UseDesignEvent("coin", price);
    // The fourth flag marks the coin continue, the third the video one in RewardContinue. It is
    // set before closing because the level controller adds the recorded moves as it continues.
    GameManager::EquipItems(false, false, false, true);
    QVSoundHelper::Play("coin");
    Scene::ClosePopup(kName, CONTINUE_RESULT::COIN_CONTINUE);
  }
  QVSoundHelper::Play("button_click");
}

void ContinuePopupHandler::OnClickRewardVideo(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  if (rewardVideo) rewardVideo->ShowVideoAds();
}

void ContinuePopupHandler::OnClickQuit(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, CONTINUE_RESULT::CLOSE);
}

void ContinuePopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName, CONTINUE_RESULT::CLOSE);
}

void ContinuePopupHandler::OnChangedItem(Pallomir::InventoryItem&, int) { UpdateCoin(); }

// The groups occupy the same place, so exactly one of them is switched on: the video group while a
// video is available, the plain one otherwise.
void ContinuePopupHandler::OnChangeRewardVideoActiveCallback(bool isActive) {
  PopupKit::Show(normalGameButtons, !isActive);
  PopupKit::Show(bonusGameButtons, isActive);
}

// The function passed in is not called, because the reward closes the popup and no further video
// is offered from it.
void ContinuePopupHandler::OnShowVideoSuccessCallback(std::function<void()>) { RewardContinue(); }

void ContinuePopupHandler::OnShowVideoFailCallback(RewardVideoHandler::FAIL_TYPE type) {
  // Other failure types leave the popup as it is, with its buttons still usable.
  if (type == RewardVideoHandler::FAIL_TYPE::CONNECT_FAIL || type == RewardVideoHandler::FAIL_TYPE::SHOW_VIDEO_FAIL)
    Scene::ShowPopup("ConnectionErrorPopup");
}

void ContinuePopupHandler::UpdateCoin() {
  PopupKit::SetText(coin, rt::data::FormatN0(static_cast<int64_t>(Wallet::GetItemCount("coin"))));
}

void ContinuePopupHandler::ShowRemainMissions() { missions.Show(missionContainer, kIconPitch, 0.f, -1.f, kIconScale); }

void ContinuePopupHandler::RegisterRewardVideoCallback() {
  if (!rewardVideo) return;
  rewardVideo->OnChangeActiveCallback = [this](bool on) { OnChangeRewardVideoActiveCallback(on); };
  rewardVideo->OnShowVideoSuccessCallback = [this](std::function<void()> a) { OnShowVideoSuccessCallback(std::move(a)); };
  rewardVideo->OnShowVideoFailCallback = [this](RewardVideoHandler::FAIL_TYPE t) { OnShowVideoFailCallback(t); };
}

// The callbacks capture this handler, so they must not outlive its use of the video handler.
void ContinuePopupHandler::UnRegisterRewardVideoCallback() {
  if (!rewardVideo) return;
  rewardVideo->OnChangeActiveCallback = nullptr;
  rewardVideo->OnShowVideoSuccessCallback = nullptr;
  rewardVideo->OnShowVideoFailCallback = nullptr;
}

void ContinuePopupHandler::RewardContinue() {
  // Puts the plain group back before closing.
  PopupKit::Show(normalGameButtons, true);
  PopupKit::Show(bonusGameButtons, false);
  GameManager::EquipItems(false, false, true, false);
  Scene::ClosePopup(kName, CONTINUE_RESULT::REWARD_CONTINUE);
}

void ContinuePopupHandler::OnLeavePopup() {
  missions.Clear();
  Wallet::RemoveItemChanged(itemChangedId_);
  itemChangedId_ = 0;
  if (isShowReward) UnRegisterRewardVideoCallback();
}

// Covers destruction without a preceding OnLeavePopup; after a normal leave the id is already 0
// and nothing is removed twice.
void ContinuePopupHandler::OnDestroy() {
  if (itemChangedId_) Wallet::RemoveItemChanged(itemChangedId_);
  itemChangedId_ = 0;
}

rt::GameObject* ContinuePopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<ContinuePopupHandler>();
  h->rewardVideo = f.member->AddComponent<RewardVideoHandler>();
  rt::Transform* form = f.form->transform();
  // The buttons send their messages to the member object, since that is where the handler
  // component sits.
  rt::GameObject* target = f.member;
  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 640.f}, {0.f, 0.f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {440.f, 110.f}, {0.f, 3.1f, 0.1f});
  h->title = PopupKit::Text(form, "title", "Out of Moves!", {0.f, 3.16f, -0.1f}, 0.46f, PopupKit::kWhite, true, true);
  PopupKit::IconButton(form, "close", "btn_close", {2.3f, 2.85f, -0.2f}, 0.9f, target, "OnClickQuit");
  PopupKit::Text(form, "offer", "Keep playing?", {0.f, 2.1f, -0.1f}, 0.42f, PopupKit::kPinkText, true);

  h->missionContainer = PopupKit::GoalWell(form, 0.95f);

  rt::GameObject* normal = rt::GameObject::Create("normalGameButtons", form);
  normal->transform()->SetLocalPosition({0.f, -0.65f, -0.1f});
  rt::tk::UIItem* coinButton =
      PopupKit::Button(normal->transform(), "continueCoin", "btn_green", {400.f, 140.f}, {0.f, 0.f, 0.f}, "", target, "OnClickContinueCoin");
  PopupKit::Text(coinButton->transform(), "moves", "+5 Moves", {-0.55f, 0.07f, -0.05f}, 0.4f, PopupKit::kWhite, true, true);
  PopupKit::Sprite(coinButton->transform(), "coin", "icon_coin", {0.75f, 0.05f, -0.05f}, 0.65f);
  h->requireCoin = PopupKit::Text(coinButton->transform(), "price", "120", {1.3f, 0.07f, -0.05f}, 0.42f, PopupKit::kWhite, true, true);
  h->continueCoin = coinButton->gameObject();
  h->normalGameButtons = normal;

  rt::GameObject* bonus = rt::GameObject::Create("bonusGameButtons", form);
  bonus->transform()->SetLocalPosition({0.f, -0.65f, -0.1f});
  rt::tk::UIItem* video =
      PopupKit::Button(bonus->transform(), "continueReward", "btn_purple", {230.f, 140.f}, {-1.2f, 0.f, 0.f}, "", target, "OnClickRewardVideo");
  PopupKit::Sprite(video->transform(), "video", "icon_video", {-0.45f, 0.05f, -0.05f}, 0.75f);
  PopupKit::Text(video->transform(), "moves", "+3", {0.35f, 0.07f, -0.05f}, 0.46f, PopupKit::kWhite, true, true);
  // Shares OnClickContinueCoin with the plain group's button, so both charge the same price.
  rt::tk::UIItem* coinButton2 =
      PopupKit::Button(bonus->transform(), "continueCoinWithVideo", "btn_green", {230.f, 140.f}, {1.2f, 0.f, 0.f}, "", target, "OnClickContinueCoin");
  PopupKit::Sprite(coinButton2->transform(), "coin", "icon_coin", {-0.45f, 0.05f, -0.05f}, 0.65f);
  h->requireCoinWithVideo = PopupKit::Text(coinButton2->transform(), "price", "120", {0.3f, 0.07f, -0.05f}, 0.42f, PopupKit::kWhite, true, true);
  PopupKit::Text(bonus->transform(), "moves", "+5 Moves", {1.2f, -0.95f, 0.f}, 0.3f, PopupKit::kInk, true);
  PopupKit::Text(bonus->transform(), "videoMoves", "Watch a video", {-1.2f, -0.95f, 0.f}, 0.3f, PopupKit::kInk, true);
  h->continueReward = video->gameObject();
  h->bonusGameButtons = bonus;
  bonus->SetActive(false);

  PopupKit::Sprite(form, "myCoin", "icon_coin", {-0.9f, -2.5f, -0.1f}, 0.55f);
  h->coin = PopupKit::Text(form, "coin", "0", {0.2f, -2.5f, -0.1f}, 0.4f, PopupKit::kInk, true);
  return f.member;
}
