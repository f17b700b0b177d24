/*
 * Runs the seven-day gift calendar: it finds the first uncollected day, credits that day's gifts
 * when its box is opened, then plays the opening and shows a countdown. Reset sets rewardDay as
 * the popup opens; OnClickGet passes it to Collect, and GainReward reads it again a second later
 * to show the gift. Storing comes before the effects, so the animations only display what has
 * already been credited. isGained gives closing two meanings: before a collection it collects
 * first, afterwards it just closes.
 */
#include "popups/daily/Day7RewardPopupHandler.h"

#include "app/root/AppArt.h"
#include "app/root/Director.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/Wallet.h"
#include "framework/tasks/Timer.h"
#include "framework/tasks/TimerManager.h"
#include "framework/util/SpriteTextMeshEx.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "popups/common/PopupEconomy.h"
#include "popups/common/PopupKit.h"
#include "popups/daily/DailyArt.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/draw/Animator.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/Tweens.h"
#include "runtime/vendor/Services.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

using rt::data::DateTime;

// Buttons and Invoke reach these methods by string, so renaming one means changing its entry here
// as well as the strings in OnClickGet and BuildContent.
RT_MESSAGES(Day7RewardPopupHandler, {"OnEscape", &Day7RewardPopupHandler::OnEscape},
            {"OnClickGet", &Day7RewardPopupHandler::OnClickGet}, {"OnClickClose", &Day7RewardPopupHandler::OnClickClose},
            {"GainReward", &Day7RewardPopupHandler::GainReward});

namespace {

void Show(const rt::Ref<rt::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

// The flag of the player's record a day unlocks (days 1 to 5).
bool* UnlockFlag(Data::GameDataRecord& r, int day) {
  switch (day) {
    case 1: return &r.HammerUnlocked;
    case 2: return &r.BombUnlocked;
    case 3: return &r.MoveUnlocked;
    case 4: return &r.MagicWandUnlocked;
    case 5: return &r.HoneyBrushUnlocked;
    default: return nullptr;
  }
}

}  // namespace

const std::array<std::vector<Day7RewardPopupHandler::Gift>, Day7RewardState::kDays>& Day7RewardPopupHandler::Rewards() {
  static const std::array<std::vector<Gift>, kDays> rewards = {{
      {{"coin", 100}},
      {{"hammer", 1}},
      {{"bomb", 1}},
      {{"move", 1}},
      {{"magicwand", 1}},
      {{"honeybrush", 1}},
      {{"hammer", 1}, {"magicwand", 1}, {"honeybrush", 1}},
  }};
  return rewards;
}

void Day7RewardPopupHandler::Awake() { Director::InspectPublicField(this); }

void Day7RewardPopupHandler::OnEnterPopup(const rt::Any&) {
  QVSoundHelper::Play("popup");
  Reset();
  UpdateCoin();
}

void Day7RewardPopupHandler::OnLeavePopup() { StopCoroutine(timerRoutine); }

void Day7RewardPopupHandler::OnEscape() { OnClickClose(nullptr); }

// The first loop puts all seven cells back to closed and unlit, since an earlier opening may have
// left them otherwise. The second walks from day 0 and stops at the first uncollected one. With
// days 0 and 1 collected, those two show their gifts with a check, rewardDay becomes 2 and box 2
// shines; boxes 3 to 6 stay closed.
void Day7RewardPopupHandler::Reset() {
  isGained = false;
  Show(getButton, true);
  if (nextRewardTimer) nextRewardTimer->gameObject()->SetActive(false);
  for (int day = 0; day < kDays; ++day) {
    Show(reward[day], false);
    Show(giftBox[day], true);
    Show(shine[day], false);
  }
  rewardDay = 0;
  for (int day = 0; day < kDays; ++day) {
    if (!IsRewarded(day)) {
      rewardDay = day;
      Show(shine[day], true);
      break;
    }
    Show(reward[day], true);
    Show(giftBox[day], false);
    if (reward[day]) PopupKit::Show(AppArt::FindDeep(reward[day].get(), "check"), true);
  }
}

// The number comes from the wallet, which Collect has already credited, so the moment of this call
// decides when the player sees the increase.
void Day7RewardPopupHandler::UpdateCoin() {
  if (!myCoin) return;
  Pallomir::SpriteTextMeshEx::IncreaseNumberWithAnimation(myCoin.get(), Pallomir::Wallet::GetItemCount("coin"), 0.3f);
}

void Day7RewardPopupHandler::Collect(int day) {
  const auto& gifts = Rewards()[static_cast<size_t>(day)];
  for (const Gift& g : gifts) Pallomir::Wallet::Gain(g.item, g.count, "attend", 0);
  for (const Gift& g : gifts) PopupEconomy::GainDesignEvent(g.item, g.count);
  for (const Gift& g : gifts)
    rt::vendor::Services::gameAnalytics()->NewResourceEvent(rt::vendor::GAResourceFlowType::Source, g.item,
                                                            static_cast<float>(g.count), "game", g.item);
  for (const Gift& g : gifts) PopupEconomy::EconomyLog(PopupEconomy::From::DAY7_REWARD, PopupEconomy::Kind::SUPPLY, g.item, g.count);
  // The record is saved only when a flag really changes; a day without a flag, or a flag that is
  // already set, skips the save.
  if (Data::Root* root = ::Root::Data(); root && root->gameData) {
    if (bool* flag = UnlockFlag(root->gameData->record(), day); flag && !*flag) {
      *flag = true;
      root->gameData->SaveContext();
    }
  }
  rt::Prefs::SetInt(RewardedKey(day), 1);
  // One due time feeds both the stored string and the running timer, so the two agree after a
  // restart.
  const DateTime due = DateTime::Now().AddDays(1);
  // The timer's stored form goes in with the rest; the wallet's save then writes all of it at once.
  rt::Prefs::SetString(std::string(DAILY_KEY), Pallomir::Timer(due).DestTimeString());
  // If the wallet's save returns false, the day's key and the timer string still have to be
  // written, so the prefs are saved directly.
  if (!Pallomir::Wallet::Save()) rt::Prefs::Save();
  Pallomir::TimerManager::SetTimer(std::string(DAILY_KEY), due);
}

// isGained turns a second press into a no-op, so one opening of the popup credits the day once.
void Day7RewardPopupHandler::OnClickGet(rt::tk::UIItem*) {
  if (isGained) return;
  Collect(rewardDay);
  isGained = true;
  QVSoundHelper::Play("button_click");
  QVSoundHelper::Play("daily_reward_box");
  if (rt::GameObject* box = giftBox[rewardDay].get())
    for (rt::Animator* a : box->GetComponentsInChildren<rt::Animator>(true)) a->Play("open");
  Invoke("GainReward", 1.f);
  Show(getButton, false);
  if (nextRewardTimer) nextRewardTimer->gameObject()->SetActive(true);
  // Must come after Collect, because CoTimer fetches the timer that Collect has just set.
  timerRoutine = StartCoroutine(CoTimer());
}

// On day 0 the counter is left to MoveToMyCoin, which raises it as the first coin lands; on the
// other days nothing flies, so it is updated at once.
void Day7RewardPopupHandler::GainReward() {
  QVSoundHelper::Play("reward_get");
  Show(reward[rewardDay], true);
  if (rewardDay == 0 && reward[0])
    if (rt::GameObject* coin = AppArt::FindDeep(reward[0].get(), "coin")) MoveToMyCoin(coin->transform());
  if (rewardDay != 0) UpdateCoin();
}

// Sends four pooled coins to the counter, starting 0.1 s apart and flying 1 s each, so they land
// at 1.0, 1.1, 1.2 and 1.3 s. A separate sequence updates the number at 1.0 s and pulses the
// counter from 1.2 s.
void Day7RewardPopupHandler::MoveToMyCoin(rt::Transform* coinStart) {
  rt::Transform* target = myCoinRoot.get();
  if (!coinStart || !target) return;
  for (int i = 0; i < 4; ++i) {
    // Gives each coin its own depth, from -10 to -9.7, so that they don't share one plane.
    const float z = 0.1f * static_cast<float>(i) - 10.f;
    rt::GameObject* coin = QVPool::GetItem(DailyArt::kCoinPool, coinStart);
    if (!coin) continue;
    coin->transform()->SetLocalPosition({0.f, 0.f, z});
    // A coin goes back to the pool scaled to 1.1 by its last flight, so its scale is set again
    // here.
    coin->transform()->SetLocalScale({1.f, 1.f, 1.f});
    const rt::Vector3 s = coin->transform()->position();
    const rt::Vector3 t = target->position() + rt::Vector3(0.f, 0.f, z);
    // The waypoint lies 30% of the way along, with x then nudged by a thousandth: from x = 0 to x
    // = 10 it is 3, then 3.003.
    rt::Vector3 m = s + (t - s) * 0.3f;
    m.x *= 1.001f;
    rt::tw::PathOptions path;
    path.type = rt::tw::PathType::CatmullRom;
    path.resolution = 10;
    // The flight ends up to 1.3 s later, so the callback keeps a Ref and tests it before returning
    // the coin to the pool.
    rt::Ref<rt::GameObject> ref(coin);
    rt::tw::NewSequence()
        ->Insert(0.1f * static_cast<float>(i), rt::tw::DOPath(coin->transform(), {m, t}, 1.f, path)->SetEase(rt::tw::Ease::InSine))
        ->Insert(0.1f * static_cast<float>(i), rt::tw::DOScale(coin->transform(), 1.1f, 1.f)->SetEase(rt::tw::Ease::InSine))
        ->OnComplete([ref] {
          if (rt::GameObject* g = ref.get()) QVPool::Abandon(g);
        });
  }
  rt::Ref<Day7RewardPopupHandler> self(this);
  rt::Ref<rt::Transform> root(target);
  rt::tw::NewSequence()
      ->AppendInterval(1.f)
      ->AppendCallback([self] {
        if (self) self->UpdateCoin();
      })
      ->AppendInterval(0.2f)
      ->AppendCallback([root] {
        QVSoundHelper::Play("coin_get");
        if (rt::Transform* r = root.get())
          rt::tw::NewSequence()
              ->Append(rt::tw::DOScale(r, 1.3f, 0.15f)->SetEase(rt::tw::Ease::OutSine))
              ->Append(rt::tw::DOScale(r, 1.f, 0.15f)->SetEase(rt::tw::Ease::OutSine));
      });
}

// Refreshes the text once a second until the timer is done, or ends at once if there is none. The
// last text stays on screen, and OnLeavePopup stops the loop when the popup closes early.
rt::Routine Day7RewardPopupHandler::CoTimer() {
  std::shared_ptr<Pallomir::Timer> timer = Pallomir::TimerManager::GetTimer(std::string(DAILY_KEY));
  while (timer && !timer->IsDone()) {
    const std::string text = DailyTimers::Display(timer->Span(), kTimerFormat);
    DailyArt::SetColourTagged(nextRewardTimer.get(), nextRewardTime.get(), text);
    co_yield rt::WaitForSeconds{1.f};
  }
}

// Leaving with the box unopened still collects the day, and Escape takes the same route. The popup
// then stays for a while so the player can see the gift.
void Day7RewardPopupHandler::OnClickClose(rt::tk::UIItem*) {
  if (isGained) {
    QVSoundHelper::Play("button_click");
    QVSoundHelper::Play("popdown");
    Scene::ClosePopup(kName);
    return;
  }
  OnClickGet(nullptr);
  StartCoroutine(CoCloseLater());
}

rt::Routine Day7RewardPopupHandler::CoCloseLater() {
  // Must be longer than the 1 s delay before GainReward, or the popup would close before the gift
  // appears.
  co_yield rt::WaitForSeconds{2.f};
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName);
}

// Only the body's transform is handed over here; it has to be set before the first opening,
// because BuildContent makes no layout without it.
rt::GameObject* Day7RewardPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<Day7RewardPopupHandler>();
  h->form = f.form->transform();
  return f.member;
}

void Day7RewardPopupHandler::DoDataExchange() {
  if (!built_) BuildContent();
}

// The layout is made the first time the popup opens: its atlas need not load with the main scene.
void Day7RewardPopupHandler::BuildContent() {
  built_ = true;
  Day7RewardPopupHandler* h = this;
  rt::Transform* form = this->form.get();
  rt::GameObject* target = gameObject();
  if (!form) return;
  PopupKit::Sliced(form, "panel", "popup_panel", {600.f, 820.f}, {0.f, -0.1f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {420.f, 110.f}, {0.f, 3.9f, 0.1f});
  PopupKit::Text(form, "title", "Daily Gifts", {0.f, 3.96f, -0.1f}, 0.48f, PopupKit::kWhite, true, true);
  PopupKit::IconButton(form, "close", "btn_close", {2.6f, 3.65f, -0.2f}, 0.9f, target, "OnClickClose");
  DailyArt::CoinCounter counter = DailyArt::MakeCoinCounter(form, {0.f, 3.0f, -0.1f});
  h->myCoinRoot = counter.root;
  h->myCoin = counter.text;

  for (int day = 0; day < kDays; ++day) {
    DailyArt::DayCell cell = DailyArt::MakeDayCell(form, day, Rewards()[static_cast<size_t>(day)]);
    h->shine[day] = cell.shine;
    h->reward[day] = cell.reward;
    h->giftBox[day] = cell.giftBox;
  }
  // The button and the countdown occupy nearly the same spot, so OnClickGet hides one as it shows
  // the other.
  h->getButton = PopupKit::Button(form, "get", "btn_green", {260.f, 130.f}, {0.f, -2.95f, -0.1f}, "Open!", target, "OnClickGet", 0.46f)->gameObject();
  h->nextRewardTimer = PopupKit::Text(form, "nextRewardTimer", "", {0.f, -2.75f, -0.1f}, 0.3f, PopupKit::kInk, true);
  // Being a child of the label, the time is shown and hidden along with it.
  h->nextRewardTime = PopupKit::Text(h->nextRewardTimer->transform(), "time", "", {0.f, -0.62f, 0.f}, 0.42f,
                                     rt::Color(0.529f, 0.118f, 0.698f, 1.f), true);
}
