/*
 * Prepares a level start: shows the level's goals and stars, lets the player switch boosters on,
 * and turns the switched-on ones into start items. Play takes them, records them and closes in one
 * go. The video path takes them first, then keeps the scene locked until a callback either records
 * them with the reward or gives them back. The fields taken_, fromWallet_ and freeBomb_ carry that
 * unfinished state between the steps, and recording or giving back clears them. Leaving the popup
 * settles whatever is still open.
 */
#include "popups/ready/PlayReadyPopupHandler.h"

#include <algorithm>

#include "app/records/TutorialGate.h"
#include "engine/GameManager.h"
#include "app/root/Director.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/Wallet.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "popups/common/GoalSlots.h"
#include "popups/common/PopupEconomy.h"
#include "popups/common/PopupKit.h"
#include "popups/common/PopupToggle.h"
#include "popups/ready/ReadyRewards.h"
#include "runtime/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"

using Pallomir::Diagnostics::Debugger;
using Pallomir::Wallet;

// Buttons find their handler by these names; Build passes "OnClickPlay", "OnClickRewardVideo" and
// "OnClickClose" as strings, so both places must change together.
RT_MESSAGES(PlayReadyPopupHandler, {"DoDataExchange", &PlayReadyPopupHandler::DoDataExchange},
            {"OnEnterPopup", &PlayReadyPopupHandler::OnEnterPopup}, {"OnLeavePopup", &PlayReadyPopupHandler::OnLeavePopup},
            {"OnEscape", &PlayReadyPopupHandler::OnEscape}, {"OnClickClose", &PlayReadyPopupHandler::OnClickClose},
            {"OnClickPlay", &PlayReadyPopupHandler::OnClickPlay},
            {"OnClickRewardVideo", &PlayReadyPopupHandler::OnClickRewardVideo});

void PlayReadyPopupHandler::Awake() { Director::InspectPublicField(this); }

// Row r has r + 1 used positions, spaced 1.6 apart and centred on 0, and zeros as padding. Row 2,
// for instance, is -1.6, 0 and 1.6.
const float PlayReadyPopupHandler::TARGET_POS[4][4] = {
    {0.f, 0.f, 0.f, 0.f}, {-0.8f, 0.8f, 0.f, 0.f}, {-1.6f, 0.f, 1.6f, 0.f}, {-2.4f, -0.8f, 0.8f, 2.4f}};

namespace {

// Shared by EnsureSlots, which creates the icons, and ArrangeMission, which multiplies it by each
// goal's own scale.
constexpr float kIconScale = 0.62f;
constexpr float kRowPitch = 1.3f;

}  // namespace

std::string PlayReadyPopupHandler::GetBlockName(int index) { return GoalSlots::GetBlockName(index); }

// The list holds toggles, which sit on the "Item" child, while the BoosterItem sits on the holder
// above it, hence the step to the parent. Null comes back for an index out of range, an empty
// entry or a missing parent, so callers test the result.
BoosterItem* PlayReadyPopupHandler::BoosterOf(size_t i) const {
  if (i >= boosters.size() || !boosters[i]) return nullptr;
  rt::Transform* parent = boosters[i]->transform()->parent();
  return parent ? parent->gameObject()->GetComponent<BoosterItem>() : nullptr;
}

// Resets what an earlier showing may have left: toggles, taken boosters, the lock and the button
// row. The video callbacks are set first, so they are in place before CheckVideoAds runs further
// down.
void PlayReadyPopupHandler::OnEnterPopup(const rt::Any& param) {
  if (rewardVideo) {
    rewardVideo->SetZoneName(kVideoZone);
    rewardVideo->OnChangeActiveCallback = [this](bool on) { OnChangeRewardVideoActiveCallback(on); };
    rewardVideo->OnShowVideoSuccessCallback = [this](std::function<void()> a) { OnShowVideoSuccessCallback(std::move(a)); };
    rewardVideo->OnShowVideoFailCallback = [this](RewardVideoHandler::FAIL_TYPE t) { OnShowVideoFailCallback(t); };
  }
  // The parameter holds a Level pointer, so AnyAs yields a pointer to that pointer. A wrong type
  // or a null level leaves level null; the title is then plain "LEVEL", with no stars, goals,
  // video check or lesson.
  Data::Level* const* given = rt::AnyAs<Data::Level*>(param);
  Data::Level* level = given ? *given : nullptr;
  const int grade = level ? level->record().Grade : 0;
  // Grade counts from the left: a grade of 2 shows stars 0 and 1 and hides star 2.
  for (size_t i = 0; i < stars.size(); ++i) PopupKit::Show(stars[i], static_cast<int>(i) < grade);
  for (PopupToggle* t : boosters)
    if (t) t->SetIsOn(false);
  for (size_t i = 0; i < boosters.size(); ++i)
    if (BoosterItem* b = BoosterOf(i)) b->UpdateBooster();
  taken_ = {};
  fromWallet_ = {};
  freeBomb_ = false;
  locked = false;
  // The plain Play row is the starting state. It is set before the video check, so that a callback
  // reporting an available video can still swap the rows.
  PopupKit::Show(rewardBtnRoot, false);
  PopupKit::Show(normalBtnRoot, true);
  // The video is only looked for after at least one failure in a row on this level.
  if (level && level->StraightFailCount() > 0 && rewardVideo) rewardVideo->CheckVideoAds();
  PopupKit::SetText(title, level ? "LEVEL " + std::to_string(level->GlobalIndex()) : std::string("LEVEL"));
  ArrangeMission(level);
  if (level) {
    // A negative stage is the signal that a booster lesson is due at this level; zero or more
    // starts nothing.
    int stage = TutorialGate::Get().GetBoostItemTutorialStage(level->GlobalIndex());
    if (stage < 0) StartCoroutine(CoBoosterTutorial(stage));
  }
  if (!stars.empty() && stars[0]) PopupKit::Show(stars[0]->transform()->parent()->gameObject(), true);
  QVSoundHelper::Play("popup");
}

// Runs beside the popup and can outlive its usefulness, so it checks that the popup is still open
// while it waits.
rt::Routine PlayReadyPopupHandler::CoBoosterTutorial(int stage) {
  co_yield rt::WaitForSeconds{kTutorialDelay};
  // The lesson points at this popup's toggles and is marked done as it starts: while another popup
  // covers this one (the world map's daily gift opens over it), it waits until this one is on top again.
  while (Scene::CurrentPopup() != gameObject()) {
    // The popup was closed while it was covered: end here without activating the lesson, so it is
    // not marked done.
    if (!Scene::IsPopupOpen(kName)) co_return;
    co_yield rt::NextFrame{};
  }
  ITutorialGate& gate = TutorialGate::Get();
  gate.SetCamPos({0.f, 0.f, -100.f});
  // An empty id means the gate has no lesson to offer for this stage.
  std::string id = gate.GetAvailable(stage);
  if (!id.empty()) gate.Activate(id);
}

// Only ever adds slots, so the three mission lists stay the same length and share one index. With
// 4 slots present, asking for 3 does nothing and asking for 6 adds mission4 and mission5.
// missionRoot must be set before a call that has to add.
void PlayReadyPopupHandler::EnsureSlots(size_t n) {
  while (missions.size() < n) {
    size_t j = missions.size();
    rt::GameObject* slot = rt::GameObject::Create("mission" + std::to_string(j), missionRoot->transform());
    missionIcons.push_back(PopupKit::GoalSprite(slot->transform(), "icon", "coins", {0.f, 0.08f, 0.f}, kIconScale));
    missionTexts.push_back(PopupKit::Text(slot->transform(), "count", "", {0.f, -0.5f, -0.05f}, 0.36f, PopupKit::kInk, true));
    // New slots start hidden; ArrangeMission switches on the ones it fills.
    slot->SetActive(false);
    missions.push_back(slot);
  }
}

// Reuses the slots from one level to the next: the icons and counts are first put back to their
// defaults, since the previous level may have rescaled an icon or hidden a count.
void PlayReadyPopupHandler::ArrangeMission(const Data::Level* level) {
  Debugger::Assert(level != nullptr, "PlayReadyPopupHandler.ArrangeMission : Level is null.");
  for (size_t j = 0; j < missionIcons.size(); ++j) {
    missionIcons[j]->transform()->SetLocalScale({kIconScale, kIconScale, 1.f});
    missionTexts[j]->gameObject()->SetActive(true);
  }
  GoalSlots::Goals goals = level ? GoalSlots::Of(*level) : GoalSlots::Goals{};
  // Must come before the loop below, which indexes the slots by goal. Afterwards there are at
  // least n of them.
  EnsureSlots(goals.slots.size());
  const int n = static_cast<int>(goals.slots.size());
  std::vector<GoalSlots::Place> places = GoalSlots::Layout(n, TARGET_POS, kRowPitch);
  for (size_t j = 0; j < missions.size(); ++j) {
    // Slots past the goal count stay in the lists but are hidden: with 4 slots and 2 goals,
    // mission2 and mission3 are switched off.
    bool shown = static_cast<int>(j) < n;
    missions[j]->SetActive(shown);
    if (!shown) continue;
    const GoalSlots::Slot& slot = goals.slots[j];
    PopupKit::SetGoalSprite(missionIcons[j], slot.sprite);
    // The icon carries the goal's scale and the slot carries the layout's, so the two multiply: a
    // goal scale of 0.5 gives an icon scale of 0.31 before the slot's own.
    float s = kIconScale * slot.scale;
    missionIcons[j]->transform()->SetLocalScale({s, s, 1.f});
    if (slot.hasCount)
      PopupKit::SetText(missionTexts[j], std::to_string(slot.count));
    else
      missionTexts[j]->gameObject()->SetActive(false);
    const GoalSlots::Place& p = places[j];
    missions[j]->transform()->SetLocalPosition({p.x, p.y, 0.f});
    missions[j]->transform()->SetLocalScale({p.scale, p.scale, 1.f});
  }
}

// Starts from a clean record, then notes for each booster whether it was obtained and whether the
// wallet paid. That difference decides later what is refunded and what goes back as a pending
// bomb.
void PlayReadyPopupHandler::TakeBoosters(bool withEconomyLog) {
  taken_ = {};
  fromWallet_ = {};
  freeBomb_ = false;
  for (size_t i = 0; i < boosters.size() && i < taken_.size(); ++i) {
    if (!boosters[i] || !boosters[i]->isOn()) continue;
    // The position in the list is the booster type, so Build must add the toggles in enum order.
    auto kind = static_cast<BOOSTER_ITEM_TYPE>(i);
    const char* id = BoosterItemId(kind);
    // The pending bomb is consumed only when the bomb toggle is on, because the type and toggle
    // tests come first. It is used before the wallet, so the player keeps the one they own.
    if (kind == BOOSTER_ITEM_TYPE::BOMB && ReadyRewards::TakeBomb()) {
      // The bomb a video already paid for is the one this toggle asks for.
      taken_[i] = true;
      freeBomb_ = true;
      continue;
    }
    // Only what the wallet gives is equipped (its count may have dropped since the toggle went on).
    if (!Wallet::Use(id, 1, "", 0.f)) continue;
    taken_[i] = true;
    fromWallet_[i] = true;
    PopupEconomy::UseDesignEvent(id, 1);
    if (withEconomyLog) PopupEconomy::EconomyLog(PopupEconomy::From::READY, PopupEconomy::Kind::CONSUMPTION, id, 1);
  }
  // One save covers all the boosters taken in the loop.
  Wallet::Save();
}

// Works from fromWallet_ and freeBomb_, not from the toggles, so just what was obtained goes back.
// Both are cleared afterwards, and a second call refunds nothing.
void PlayReadyPopupHandler::GiveBackBoosters() {
  bool any = false;
  for (size_t i = 0; i < fromWallet_.size(); ++i)
    if (fromWallet_[i]) {
      Wallet::Gain(BoosterItemId(static_cast<BOOSTER_ITEM_TYPE>(i)), 1, "refund", 0.f);
      any = true;
    }
  // The bomb that came from the pending reward becomes pending again rather than turning into a
  // wallet item.
  if (freeBomb_) ReadyRewards::GrantBomb();
  if (any) Wallet::Save();
  taken_ = {};
  fromWallet_ = {};
  freeBomb_ = false;
  for (size_t i = 0; i < boosters.size(); ++i)
    if (BoosterItem* b = BoosterOf(i)) {
      // Read before UpdateBooster refreshes the item; a booster still switched on then has its
      // count badge hidden.
      bool on = boosters[i] && boosters[i]->isOn();
      b->UpdateBooster();
      PopupKit::Show(b->countBG ? b->countBG->gameObject() : nullptr, !on);
    }
}

// Merges three sources into one set of flags: the boosters taken, a pending bomb and, after a
// video, the reward item.
void PlayReadyPopupHandler::SetStartItems(bool hasReward) {
  bool score = taken_[0];
  // With the bomb toggle off, a pending bomb is still consumed and equipped here. If TakeBoosters
  // already used it, taken_[1] is true and the second test is skipped.
  bool bomb = taken_[1] || ReadyRewards::TakeBomb();
  bool move = taken_[2];
  if (hasReward) {
    score = score || rewardItem == BOOSTER_ITEM_TYPE::SCORE;
    bomb = bomb || rewardItem == BOOSTER_ITEM_TYPE::BOMB;
  }
  GameManager::EquipItems(score, bomb, move, false);
  // Recorded: nothing is left to give back.
  taken_ = {};
  fromWallet_ = {};
  freeBomb_ = false;
}

// Releases the scene and the popup's own flag together, since OnEscape and OnLeavePopup rely on
// the flag to tell whether a lock is held.
void PlayReadyPopupHandler::Unlock() {
  Scene::Unlock();
  locked = false;
}

void PlayReadyPopupHandler::OnClickPlay(rt::tk::UIItem*) {
  Scene::Lock();
  locked = true;
  TakeBoosters(true);
  // Has to run before the popup closes: it clears the taken flags, and OnLeavePopup would
  // otherwise refund boosters that are already equipped.
  SetStartItems(false);
  Unlock();
  Scene::ClosePopup(kName, READY_RESULT::PLAY);
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
}

// Leaves the scene locked on purpose; the success or fail callback releases it, and OnLeavePopup
// does so if neither has come. The boosters are taken without the economy log.
void PlayReadyPopupHandler::OnClickRewardVideo(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::Lock();
  locked = true;
  TakeBoosters(false);
  if (rewardVideo) rewardVideo->ShowVideoAds();
}

// Same order as a plain Play: record, unlock, close. Passing true adds the reward chosen when the
// video row appeared.
void PlayReadyPopupHandler::OnShowVideoSuccessCallback(std::function<void()>) {
  SetStartItems(true);
  Unlock();
  Scene::ClosePopup(kName, READY_RESULT::PLAY);
  QVSoundHelper::Play("popdown");
}

void PlayReadyPopupHandler::OnShowVideoFailCallback(RewardVideoHandler::FAIL_TYPE type) {
  // The boosters go back to the wallet and the toggles stay as they were: the next press takes them again.
  GiveBackBoosters();
  Unlock();
  // Only a failed connection or a failed showing brings up the error popup; other failures just
  // return the player to this one.
  if (type == RewardVideoHandler::FAIL_TYPE::CONNECT_FAIL || type == RewardVideoHandler::FAIL_TYPE::SHOW_VIDEO_FAIL)
    Scene::ShowPopup("ConnectionErrorPopup");
}

void PlayReadyPopupHandler::OnChangeRewardVideoActiveCallback(bool isActive) {
  PopupKit::Show(rewardBtnRoot, isActive);
  PopupKit::Show(normalBtnRoot, !isActive);
  if (!isActive) return;
  // A result of 1 means the bomb and anything else the score booster; the extra moves are never
  // the reward. The choice is kept in rewardItem, so the icon shown and the item later equipped
  // agree.
  rewardItem = QVCommon::QVTool::EngineRandomRange(0, 2) == 1 ? BOOSTER_ITEM_TYPE::BOMB : BOOSTER_ITEM_TYPE::SCORE;
  if (rewardItemIcon) rewardItemIcon->SetSprite(rewardItem == BOOSTER_ITEM_TYPE::BOMB ? "item_bomb" : "item_heart");
}

void PlayReadyPopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, READY_RESULT::CLOSE);
}

// A running lesson takes the key first and only the lesson closes; the popup needs another press.
void PlayReadyPopupHandler::OnEscape() {
  ITutorialGate& gate = TutorialGate::Get();
  if (gate.IsShowing()) {
    gate.Close();
    return;
  }
  // While a video is pending the key is ignored, so the taken boosters wait for the callback.
  if (locked) return;
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName, READY_RESULT::CLOSE);
}

void PlayReadyPopupHandler::OnLeavePopup() {
  // The callbacks capture this popup, so they are detached before a late answer could act on a
  // closed one.
  if (rewardVideo) {
    rewardVideo->OnChangeActiveCallback = nullptr;
    rewardVideo->OnShowVideoSuccessCallback = nullptr;
    rewardVideo->OnShowVideoFailCallback = nullptr;
  }
  // Boosters taken for a video that never answered are not lost with the popup.
  if (fromWallet_[0] || fromWallet_[1] || fromWallet_[2] || freeBomb_) GiveBackBoosters();
  // Balances the Lock of a video press that got no answer; after a normal Play or callback the
  // flag is already false.
  if (locked) Unlock();
}

rt::GameObject* PlayReadyPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<PlayReadyPopupHandler>();
  h->rewardVideo = f.member->AddComponent<RewardVideoHandler>();
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 740.f}, {0.f, -0.15f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {400.f, 110.f}, {0.f, 3.4f, 0.1f});
  h->title = PopupKit::Text(form, "title", "LEVEL 1", {0.f, 3.46f, -0.1f}, 0.5f, PopupKit::kWhite, true, true);
  PopupKit::IconButton(form, "close", "btn_close", {2.3f, 3.15f, -0.2f}, 0.9f, target, "OnClickClose");

  // The best stars over their empty places.
  rt::GameObject* starGroup = rt::GameObject::Create("stars", form);
  starGroup->transform()->SetLocalPosition({0.f, 2.35f, -0.1f});
  // The middle star is larger and 0.15 higher. The empty places hang on the form at 2.35 + y, the
  // lit stars in a group already at 2.35, so each pair lines up.
  for (int i = 0; i < 3; ++i) {
    float x = (static_cast<float>(i) - 1.f) * 1.05f;
    float y = i == 1 ? 0.15f : 0.f;
    float s = i == 1 ? 0.8f : 0.65f;
    PopupKit::Sprite(form, "starPlace" + std::to_string(i), "star_off", {x, 2.35f + y, 0.f}, s);
    h->stars.push_back(PopupKit::Sprite(starGroup->transform(), "star" + std::to_string(i), "star_on", {x, y, 0.f}, s)->gameObject());
  }

  PopupKit::Sliced(form, "well", "popup_inner", {460.f, 190.f}, {0.f, 0.95f, 0.1f});
  rt::GameObject* goals = rt::GameObject::Create("missions", form);
  goals->transform()->SetLocalPosition({0.f, 1.0f, -0.1f});
  goals->transform()->SetLocalScale({0.85f, 0.85f, 1.f});
  h->missionRoot = goals;
  // Needs missionRoot, set just above. Levels with more than 4 goals get further slots when they
  // are shown.
  h->EnsureSlots(4);

  PopupKit::Text(form, "boostersTitle", "Select boosters", {0.f, -0.25f, -0.1f}, 0.36f, PopupKit::kPinkText, true);
  // In BOOSTER_ITEM_TYPE order, because the loop index is also cast to the booster's type.
  static const char* const kIcons[] = {"item_heart", "item_bomb", "item_extra3m"};
  for (int i = 0; i < 3; ++i) {
    rt::GameObject* holder = rt::GameObject::Create("booster" + std::to_string(i), form);
    holder->transform()->SetLocalPosition({(static_cast<float>(i) - 1.f) * 1.55f, -1.2f, -0.1f});
    // The toggle's object: its well, picture and ring, its collider (the child "Item") and touch item.
    rt::GameObject* item = rt::GameObject::Create("Item", holder->transform());
    PopupKit::Sprite(item->transform(), "slot", "booster_slot", {0.f, 0.f, 0.1f}, 0.9f);
    PopupKit::Sprite(item->transform(), "icon", kIcons[i], {0.f, 0.02f, 0.f}, 0.85f);
    rt::tk::Sprite* ring = PopupKit::Sprite(item->transform(), "on", "booster_on", {0.f, 0.f, -0.05f}, 0.9f);
    auto* box = item->AddComponent<rt::BoxCollider>();
    box->size = {1.3f, 1.3f, 0.2f};
    item->AddComponent<rt::tk::UIItem>();
    auto* toggle = item->AddComponent<PopupToggle>();
    toggle->onObject = ring->gameObject();
    // The toggle reports to the holder, where the BoosterItem is added below, and not to this
    // popup.
    toggle->target = holder;
    toggle->method = "OnToggleBooster";
    rt::tk::Sprite* badge = PopupKit::Sprite(item->transform(), "countBG", "btn_circle_blue", {0.45f, -0.45f, -0.1f}, 0.95f);
    rt::tk::TextMesh* count = PopupKit::Text(badge->transform(), "countText", "0", {0.f, 0.f, -0.05f}, 0.3f, PopupKit::kWhite, true);
    rt::tk::Sprite* plus = PopupKit::Sprite(badge->transform(), "plus", "plus", {0.f, 0.f, -0.05f}, 0.6f);
    rt::tk::Sprite* cover = PopupKit::Sprite(holder->transform(), "locked", "booster_lock", {0.f, 0.f, -0.2f}, 0.9f);

    auto* booster = holder->AddComponent<BoosterItem>();
    booster->type = static_cast<BOOSTER_ITEM_TYPE>(i);
    booster->locked = cover->gameObject();
    booster->button = item;
    booster->toggle = toggle;
    booster->countText = count;
    booster->plus = plus;
    booster->countBG = badge;
    // Entry i is the booster of type i, which TakeBoosters and GiveBackBoosters depend on.
    h->boosters.push_back(toggle);
  }

  rt::GameObject* normal = rt::GameObject::Create("normalBtnRoot", form);
  normal->transform()->SetLocalPosition({0.f, -2.65f, -0.1f});
  PopupKit::Button(normal->transform(), "play", "btn_green", {380.f, 130.f}, {0.f, 0.f, 0.f}, "Play!", target, "OnClickPlay", 0.52f);
  h->normalBtnRoot = normal;

  // Takes the same place as the plain row, so just one of the two should be visible. Its left
  // button is the ordinary Play without a video.
  rt::GameObject* reward = rt::GameObject::Create("rewardBtnRoot", form);
  reward->transform()->SetLocalPosition({0.f, -2.65f, -0.1f});
  PopupKit::Button(reward->transform(), "playWithoutVideo", "btn_green", {230.f, 130.f}, {-1.2f, 0.f, 0.f}, "Play!", target, "OnClickPlay", 0.46f);
  rt::tk::UIItem* video =
      PopupKit::Button(reward->transform(), "rewardVideo", "btn_purple", {230.f, 130.f}, {1.2f, 0.f, 0.f}, "", target, "OnClickRewardVideo");
  PopupKit::Sprite(video->transform(), "video", "icon_video", {-0.45f, 0.05f, -0.05f}, 0.7f);
  h->rewardItemIcon = PopupKit::Sprite(video->transform(), "rewardItemIcon", "item_bomb", {0.4f, 0.05f, -0.05f}, 0.55f);
  h->rewardBtnRoot = reward;
  reward->SetActive(false);
  return f.member;
}
