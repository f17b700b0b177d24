/*
 * Runs a prize wheel from idle turning to payout. SpinLoops turns the wheel until the stop button;
 * StartSpin then draws the reward and works out the angle that brings its slot under the pointer,
 * CoSpin turns the wheel there, and GetReward shows the prize. The wallet is credited later, in
 * OnClickGetBtn, and CoComplete then offers a further spin for a video or starts the countdown.
 * rewardIndex holds the unpaid reward, -1 when there is none; isSpinPlaying and alreadySpinned
 * keep clicks from interfering with a spin.
 */
#include "popups/daily/DailySpinPopupHandler.h"

#include <chrono>
#include <cmath>
#include <random>

#include "app/root/AppArt.h"
#include "app/root/Director.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/Wallet.h"
#include "framework/tasks/Timer.h"
#include "framework/tasks/TimerManager.h"
#include "framework/util/QVTool.h"
#include "framework/util/SpriteTextMeshEx.h"
#include "popups/common/PopupEconomy.h"
#include "popups/common/PopupKit.h"
#include "popups/daily/DailyArt.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/net/Reachability.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/Tweens.h"
#include "runtime/vendor/Services.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "services/ads/AdManager.h"

using rt::data::DateTime;

// Buttons reach the handler through these names, so each must match the method string given to its
// button in BuildContent.
RT_MESSAGES(DailySpinPopupHandler, {"OnEscape", &DailySpinPopupHandler::OnEscape},
            {"OnClickStopBtn", &DailySpinPopupHandler::OnClickStopBtn},
            {"OnClickADSpinBtn", &DailySpinPopupHandler::OnClickADSpinBtn},
            {"OnClickGet", &DailySpinPopupHandler::OnClickGet}, {"OnClickClose", &DailySpinPopupHandler::OnClickClose});

std::function<int()> DailySpinPopupHandler::rewardDraw;
std::function<int(int, int)> DailySpinPopupHandler::engineInt;
std::function<float(float, float)> DailySpinPopupHandler::engineFloat;

namespace {

// The three draw hooks are static, so a function set once would serve every later popup; the reset
// empties them and the built-in random numbers take over again.
const bool kReset = rt::RegisterReset(rt::Layer::Popups, "DailySpinPopupHandler", [] {
  DailySpinPopupHandler::rewardDraw = nullptr;
  DailySpinPopupHandler::engineInt = nullptr;
  DailySpinPopupHandler::engineFloat = nullptr;
});

std::mt19937& EngineGenerator() {
  static std::mt19937 g(std::random_device{}());
  return g;
}

int EngineInt(int lo, int hi) {
  if (DailySpinPopupHandler::engineInt) return DailySpinPopupHandler::engineInt(lo, hi);
  return QVCommon::QVTool::EngineRandomRange(lo, hi);
}

float EngineFloat(float lo, float hi) {
  if (DailySpinPopupHandler::engineFloat) return DailySpinPopupHandler::engineFloat(lo, hi);
  // The standard distribution leaves out its upper bound, so the bound is moved to the next float
  // up and hi itself can be drawn.
  return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.f))(EngineGenerator());
}

// The shortest signed turn from one angle to another, -180 to 180.
float DeltaAngle(float from, float to) {
  // The remainder lies between -360 and 360 and one correction brings it into range: from -90 to
  // 122.5 is 212.5, which becomes -147.5.
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}

void Show(const rt::Ref<rt::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

constexpr const char* kJackpotItems[] = {"hammer", "bomb", "magicwand", "honeybrush"};

}  // namespace

// The order here is the order round the wheel, and the index links the draw, the landing angle and
// the icon. The chances are percentages that add up to 100, which SlotForDraw relies on. The
// jackpot has no sprite or label because it has an object of its own; the coin slot has no label,
// so its amount is shown. The wheel's own "30" is written separately in BuildContent and must
// follow this amount.
const std::array<DailySpinPopupHandler::Slot, DailySpinPopupHandler::REWARD_COUNT>& DailySpinPopupHandler::rewardList() {
  static const std::array<Slot, REWARD_COUNT> list = {{
      {"jackpot", 1, 3.f, nullptr, nullptr},
      {"bomb", 1, 20.f, "item_bomb", "Bomb"},
      {"hammer", 1, 25.f, "buy_item_hammer", "Hammer"},
      {"score", 1, 5.f, "item_heart", "SpecialArrow"},
      {"honeybrush", 1, 10.f, "buy_item_honeybrush", "Honeybrush"},
      {"magicwand", 1, 10.f, "buy_item_magicwand", "Magicwand"},
      {"move", 1, 20.f, "item_extra3m", "Extra 3 moves"},
      {"coin", 30, 7.f, "coinbox_crash", nullptr},
  }};
  return list;
}

// At INIT_ANGLE the middle of slot 0, which lies 22.5 degrees counter-clockwise from the top,
// stands exactly under the pointer.
DailySpinPopupHandler::DailySpinPopupHandler()
    : INIT_ANGLE(-22.5f), MIN_CYCLE(2.f), MAX_CYCLE(4.f), MIN_TIME(3.f), MAX_TIME(4.f), SPEED_UP_TIME(0.1f), FRICTION(2.6f) {}

void DailySpinPopupHandler::Awake() { Director::InspectPublicField(this); }

bool DailySpinPopupHandler::IsPossibleVideo() const {
  if (rt::net::Reachability() == rt::net::NetworkReachability::NotReachable) return false;
  AdManager* ads = AdManager::Get();
  return ads && ads->IsPossibleToShowVideo();
}

void DailySpinPopupHandler::OnEnterPopup(const rt::Any&) {
  QVSoundHelper::Play("popup");
  alreadySpinned = false;
  isSpinPlaying = false;
  if (againText) againText->gameObject()->SetActive(false);
  UpdateCoin();
  // The wheel must be back at INIT_ANGLE before SpinLoops starts its tween from there. SpinLoops
  // also replaces the NONE set below with the stop button.
  ResetSpin();
  SetUI(BUTTON_TYPE::NONE);
  SpinLoops();
}

void DailySpinPopupHandler::OnLeavePopup() { StopCoroutine(timerRoutine); }

// The idle turn repeats without end, so it has to be killed by its id when the popup is disabled.
void DailySpinPopupHandler::OnDisable() {
  if (tweener) rt::tw::Kill(rt::tw::TweenId(this));
  tweener = nullptr;
}

// The three buttons stand in the same place; showing one hides the other two, and NONE hides them
// all.
void DailySpinPopupHandler::SetUI(BUTTON_TYPE type) {
  Show(stopBtn, type == BUTTON_TYPE::STOP);
  Show(adSpinBtn, type == BUTTON_TYPE::AD);
  Show(getBtn, type == BUTTON_TYPE::GET);
}

void DailySpinPopupHandler::ResetSpin() {
  // GetReward and CoComplete move the board to z = 5, farther back than the panel; this brings it
  // forward again.
  if (board) board->transform()->SetLocalPosition({0.f, 0.f, 0.f});
  ResetLights();
  if (wheelRoot) wheelRoot->SetLocalRotation(rt::Quaternion::Euler({0.f, 0.f, INIT_ANGLE}));
}

void DailySpinPopupHandler::ResetLights() {
  for (auto& l : lights)
    if (l) DailyArt::SetSprite(l.get(), "light_spin_2");
}

void DailySpinPopupHandler::SpinLoops() {
  if (tweener) rt::tw::Kill(rt::tw::TweenId(this));
  tweener = nullptr;
  if (wheelRoot) {
    // The end angle is a whole turn away from INIT_ANGLE, so the jump back at each restart is not
    // seen, provided the wheel started at INIT_ANGLE. Callers therefore run ResetSpin first.
    tweener = rt::tw::DOLocalRotate(wheelRoot.get(), {0.f, 0.f, INIT_ANGLE - 360.f}, 3.f, rt::tw::RotateMode::FastBeyond360)
                  ->SetEase(rt::tw::Ease::Linear)
                  ->SetLoops(-1, rt::tw::LoopType::Restart)
                  ->SetId(rt::tw::TweenId(this));
  }
  SetUI(BUTTON_TYPE::STOP);
  isSpinReady = true;
  StartCoroutine(CoLights());
}

// Lights with odd and even index swap pictures every 0.2 s, through the idle turn and the spin
// alike. CoSpin clears isSpinReady when the wheel has stopped; the next tick notices it, leaves
// the loop and puts all lights back to the resting picture.
rt::Routine DailySpinPopupHandler::CoLights() {
  bool swap = false;
  for (;;) {
    co_yield rt::WaitForSeconds{0.2f};
    if (!isSpinReady) break;
    for (size_t i = 0; i < lights.size(); ++i) {
      const bool odd = i % 2 == 1;
      if (lights[i]) DailyArt::SetSprite(lights[i].get(), (odd != swap) ? "light_spin_1" : "light_spin_2");
    }
    swap = !swap;
  }
  ResetLights();
}

void DailySpinPopupHandler::OnClickStopBtn(rt::tk::UIItem* item) {
  if ((item && item->IsPressed()) || Scene::IsPopupShowing() || alreadySpinned) return;
  // The idle tween must be gone before CoSpin reads the wheel's angle, or both would go on setting
  // the rotation.
  if (tweener) rt::tw::Kill(rt::tw::TweenId(this));
  tweener = nullptr;
  alreadySpinned = true;
  QVSoundHelper::Play("button_click");
  rt::Ref<DailySpinPopupHandler> self(this);
  StartSpin([self] {
    if (self) self->OnSpinEnd();
  });
}

// Runs after GetReward has shown the prize, for the first spin and the video spin alike, so the
// one-day wait counts from the latest spin. The prize may still be unpaid at this point.
void DailySpinPopupHandler::OnSpinEnd() {
  alreadySpinned = false;
  Pallomir::TimerManager::SetTimer(std::string(SPIN_KEY), DateTime::Now().AddDays(1));
  if (OnCompleteSpin.count() > 0) OnCompleteSpin.Invoke();
}

// Adds up the chances in hundredths of a percent until they reach r. The running sums are 300,
// 2300, 4800, 5300, 6300, 7300, 9300 and 10000, so a draw of 300 is still the jackpot, 301 is the
// bomb and 9999 the coins. A draw above 10000 falls through to slot 0.
int DailySpinPopupHandler::SlotForDraw(int r) {
  int sum = 0;
  for (int i = 0; i < REWARD_COUNT; ++i) {
    sum += static_cast<int>(rewardList()[static_cast<size_t>(i)].chance * 100.f);
    if (sum >= r) return i;
  }
  return 0;
}

int DailySpinPopupHandler::PickReward() const {
  int r;
  if (rewardDraw) {
    r = rewardDraw();
  } else {
    std::mt19937 fresh(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    r = std::uniform_int_distribution<int>(0, 9999)(fresh);
  }
  return SlotForDraw(r);
}

void DailySpinPopupHandler::StartSpin(std::function<void()> callback) {
  SetUI(BUTTON_TYPE::NONE);
  rewardIndex = PickReward();
  // The reward is settled before the wheel moves; the angle just follows it. Slots are 45 degrees
  // wide, so an offset of up to 20 stays within the 22.5 on either side of the middle. Slot 2 with
  // offset 10 gives 100, and less INIT_ANGLE 122.5: turned clockwise by that much, the slot's
  // middle (112.5) stops 10 degrees past the pointer.
  const float target = static_cast<float>(rewardIndex * (360 / REWARD_COUNT) + EngineInt(-20, 20));
  spinAngle = target - INIT_ANGLE;
  StartCoroutine(CoSpin(spinAngle, std::move(callback)));
}

float DailySpinPopupHandler::WheelAngle() const {
  if (!wheelRoot) return 0.f;
  float z = std::fmod(wheelRoot->localEulerAngles().z, 360.f);
  return z < 0.f ? z + 360.f : z;
}

// Angles in here count clockwise, the opposite of the wheel's own z, hence the minus signs on
// reading and writing it.
rt::Routine DailySpinPopupHandler::CoSpin(float totalAngle, std::function<void()> callback) {
  if (isSpinPlaying) co_return;
  isSpinPlaying = true;
  const float initialAngle = -WheelAngle();
  // Finds the forward way to the target, then adds whole turns, which do not change where the
  // wheel stops. From -90 to 122.5 the shortest turn is -147.5, made forward 212.5; with three
  // extra turns the total is 1292.5, ending at 1202.5, the same position as 122.5.
  float totalRotation = DeltaAngle(initialAngle, totalAngle);
  if (totalRotation < 0.f) totalRotation += 360.f;
  totalRotation += 360.f * std::ceil(EngineFloat(MIN_CYCLE, MAX_CYCLE));
  const float totalTime = EngineFloat(MIN_TIME, MAX_TIME);
  const float initialTime = rt::Time::time();
  QVSoundHelper::Play("daily_wheel");
  while (!UpdateRotation(initialAngle, totalRotation, initialTime, totalTime, SPEED_UP_TIME)) co_yield rt::NextFrame{};
  // The prize is shown while isSpinPlaying still holds, and the callback comes last, so OnSpinEnd
  // finds the spin finished.
  GetReward();
  isSpinPlaying = false;
  isSpinReady = false;
  if (callback) callback();
}

bool DailySpinPopupHandler::UpdateRotation(float initialAngle, float totalRotation, float initialTime, float totalTime,
                                           float speedUpTime) {
  const float t = std::clamp((rt::Time::time() - initialTime) / totalTime, 0.f, 1.f);
  const float s = speedUpTime / totalTime;
  // Two curves joined at t = s: a short run-up, then a long slowing down. Both give p = s at the
  // joint, so the wheel does not jump there, and the second reaches 1 at t = 1. With SPEED_UP_TIME
  // 0.1 and a 4 s spin, s is 0.025.
  float p = t < s ? s * std::pow(t / s, FRICTION) : s + (1.f - s) * (1.f - std::pow(1.f - (t - s) / (1.f - s), FRICTION));
  float angle = initialAngle + p * totalRotation;
  // The slowing curve creeps at its end, so the last half degree is skipped and the spin counts as
  // done. For 1292.5 degrees in 4 s that saves about 0.19 s.
  if (std::fabs(angle - (initialAngle + totalRotation)) < 0.5f) {
    angle = initialAngle + totalRotation;
    p = 1.f;
  }
  if (wheelRoot) wheelRoot->SetLocalRotation(rt::Quaternion::Euler({0.f, 0.f, -angle}));
  return p >= 1.f;
}

// Shows the drawn prize but pays nothing; rewardIndex stays set until OnClickGetBtn pays it out.
void DailySpinPopupHandler::GetReward() {
  if (rewardIndex == -1) return;
  QVSoundHelper::Play("reward_get");
  if (board) board->transform()->SetLocalPosition({0.f, 0.f, 5.f});
  const Slot& slot = rewardList()[static_cast<size_t>(rewardIndex)];
  const bool isJackpot = std::string_view(slot.key) == "jackpot";
  Show(jackpot, isJackpot);
  if (rewardImage) {
    rewardImage->gameObject()->SetActive(!isJackpot);
    if (!isJackpot) DailyArt::SetSprite(rewardImage.get(), slot.sprite);
  }
  if (!isJackpot && rewardName) PopupKit::SetText(rewardName.get(), slot.label ? std::string(slot.label) : std::to_string(slot.amount));
  Show(rewardRoot, true);
  SetUI(BUTTON_TYPE::GET);
}

// Pays the pending reward once: rewardIndex goes back to -1 at the end, so a further call returns
// at once. The jackpot credits each of the four items with the slot's amount. The wallet is saved
// before any animation starts, so closing the popup during the coin flight loses nothing.
void DailySpinPopupHandler::OnClickGetBtn() {
  if (rewardIndex == -1) return;
  const Slot& slot = rewardList()[static_cast<size_t>(rewardIndex)];
  const std::string key = slot.key;
  float delay = 0.1f;
  if (key == "jackpot") {
    for (const char* item : kJackpotItems) Pallomir::Wallet::Gain(item, slot.amount, "attend", 0);
    for (const char* item : kJackpotItems) PopupEconomy::GainDesignEvent(item, slot.amount);
    for (const char* item : kJackpotItems)
      rt::vendor::Services::gameAnalytics()->NewResourceEvent(rt::vendor::GAResourceFlowType::Source, item,
                                                              static_cast<float>(slot.amount), "game", item);
    Pallomir::Wallet::Save();
    for (const char* item : {"bomb", "hammer", "magicwand", "honeybrush"})
      PopupEconomy::EconomyLog(PopupEconomy::From::DAILY_SPIN, PopupEconomy::Kind::SUPPLY, item, slot.amount);
  } else {
    Pallomir::Wallet::Gain(key, slot.amount, "attend", 0);
    Pallomir::Wallet::Save();
    PopupEconomy::EconomyLog(PopupEconomy::From::DAILY_SPIN, PopupEconomy::Kind::SUPPLY, key, slot.amount);
  }
  if (key == "coin") {
    rt::Transform* from = rewardImage ? rewardImage->transform() : nullptr;
    rt::Transform* to = myCoinRoot.get();
    if (from && to) {
      // Four coins leave 0.1 s apart and fly for 1 s each, landing from 1.0 to 1.3 s. If the pool
      // gives no coin that flight is left out; the payment is already made.
      for (int i = 0; i < 4; ++i) {
        const float z = 0.1f * static_cast<float>(i) - 10.f;
        rt::GameObject* coin = QVPool::GetItem(DailyArt::kCoinPool, from);
        if (!coin) continue;
        coin->transform()->SetLocalPosition({0.f, 0.f, z});
        coin->transform()->SetLocalScale({1.f, 1.f, 1.f});
        const rt::Vector3 s = coin->transform()->position();
        const rt::Vector3 t = to->position() + rt::Vector3(0.f, 0.f, z);
        rt::Vector3 m = s + (t - s) * 0.3f;
        m.x *= 1.001f;
        rt::tw::PathOptions path;
        path.type = rt::tw::PathType::CatmullRom;
        rt::Ref<rt::GameObject> ref(coin);
        rt::tw::NewSequence()
            ->Insert(0.1f * static_cast<float>(i), rt::tw::DOPath(coin->transform(), {m, t}, 1.f, path)->SetEase(rt::tw::Ease::InSine))
            ->Insert(0.1f * static_cast<float>(i), rt::tw::DOScale(coin->transform(), 1.1f, 1.f)->SetEase(rt::tw::Ease::InSine))
            ->OnComplete([ref] {
              if (rt::GameObject* g = ref.get()) QVPool::Abandon(g);
            });
      }
      rt::Ref<DailySpinPopupHandler> self(this);
      rt::Ref<rt::Transform> root(to);
      // Timed to the flights: the counter starts to rise at 1.0 s as the first coin lands, and at
      // 1.2 s its root swells and shrinks back within 0.3 s. The 1.5 s delay below lets this
      // finish before the reward panel goes.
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
    delay = 1.5f;
  }
  StartCoroutine(CoComplete(delay));
  rewardIndex = -1;
  SetUI(BUTTON_TYPE::NONE);
}

rt::Routine DailySpinPopupHandler::CoComplete(float delay) {
  co_yield rt::WaitForSeconds{delay};
  Show(rewardRoot, false);
  if (board) board->transform()->SetLocalPosition({0.f, 0.f, 0.f});
  // The flag says that the spin just paid was the one earned by a video. It is then cleared, the
  // board moves back and the countdown appears; after a spin without it the video button is
  // offered.
  if (rt::Prefs::GetInt(std::string(SPIN_AD_KEY), 0) != 0) {
    rt::Prefs::SetInt(std::string(SPIN_AD_KEY), 0);
    rt::Prefs::Save();
    SetUI(BUTTON_TYPE::NONE);
    timerRoutine = StartCoroutine(CoAgainTimer());
    if (againText) againText->gameObject()->SetActive(true);
    if (board) board->transform()->SetLocalPosition({0.f, 0.f, 5.f});
  } else {
    SetUI(BUTTON_TYPE::AD);
  }
}

void DailySpinPopupHandler::OnClickADSpinBtn(rt::tk::UIItem* item) {
  if ((item && item->IsPressed()) || Scene::IsPopupShowing() || alreadySpinned || !IsPossibleVideo()) return;
  alreadySpinned = true;
  QVSoundHelper::Play("button_click");
  rt::Ref<DailySpinPopupHandler> self(this);
  // The button stays blocked by alreadySpinned until the video reports back. The interstitial
  // pause is set even if the popup has gone meanwhile. A rewarded view stores the flag that
  // CoComplete reads and starts the wheel anew; any other leaves the popup without a spin button.
  AdManager::Get()->ShowVideo(kVideoZone, [self](bool rewarded) {
    if (AdManager* ads = AdManager::Get()) ads->SkipInterstitial(30.f);
    if (!self) return;
    if (rewarded) {
      rt::Prefs::SetInt(std::string(SPIN_AD_KEY), 1);
      rt::Prefs::Save();
      self->ResetSpin();
      self->SpinLoops();
    } else {
      self->SetUI(BUTTON_TYPE::NONE);
    }
    self->alreadySpinned = false;
  }, 0);
}

// Rewrites the remaining time once a second and ends when the timer is done or there is none.
// OnLeavePopup stops it earlier.
rt::Routine DailySpinPopupHandler::CoAgainTimer() {
  std::shared_ptr<Pallomir::Timer> timer = Pallomir::TimerManager::GetTimer(std::string(SPIN_KEY));
  while (timer && !timer->IsDone()) {
    if (againText) PopupKit::SetText(againText.get(), DailyTimers::Display(timer->Span(), kAgainFormat));
    co_yield rt::WaitForSeconds{1.f};
  }
}

void DailySpinPopupHandler::UpdateCoin() {
  if (myCoin) Pallomir::SpriteTextMeshEx::IncreaseNumberWithAnimation(myCoin.get(), Pallomir::Wallet::GetItemCount("coin"), 0.3f);
}

void DailySpinPopupHandler::OnClickClose(rt::tk::UIItem* item) {
  // rewardIndex is already set while the wheel turns, so closing then would pay out a prize not
  // yet shown; that is why a running spin blocks it.
  if ((item && item->IsPressed()) || Scene::IsPopupShowing() || isSpinPlaying) return;
  if (rewardIndex != -1) {
    const bool coins = std::string_view(rewardList()[static_cast<size_t>(rewardIndex)].key) == "coin";
    OnClickGetBtn();
    // Coins keep the popup open for 2 s, longer than the 1.5 s their flight and the counter's
    // pulse take.
    if (coins) {
      StartCoroutine(CoCloseLater());
      return;
    }
  }
  QVSoundHelper::Play("button_click");
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName);
}

rt::Routine DailySpinPopupHandler::CoCloseLater() {
  co_yield rt::WaitForSeconds{2.f};
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

void DailySpinPopupHandler::OnEscape() {
  if (Scene::IsPopupShowing() || isSpinPlaying) return;
  // A pending prize is paid first here too, but the popup closes without waiting for the coin
  // flight.
  if (rewardIndex != -1) OnClickGetBtn();
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName);
}

rt::GameObject* DailySpinPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<DailySpinPopupHandler>();
  // BuildContent hangs the whole layout on this transform and makes nothing without it, so it must
  // be set before DoDataExchange runs.
  h->form = f.form->transform();
  return f.member;
}

void DailySpinPopupHandler::DoDataExchange() {
  if (!built_) BuildContent();
}

// The layout is made the first time the popup opens: its atlas need not load with the main scene.
void DailySpinPopupHandler::BuildContent() {
  built_ = true;
  DailySpinPopupHandler* h = this;
  rt::Transform* form = this->form.get();
  rt::GameObject* target = gameObject();
  if (!form) return;
  PopupKit::Sliced(form, "panel", "popup_panel", {600.f, 880.f}, {0.f, -0.15f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {420.f, 110.f}, {0.f, 4.05f, 0.1f});
  PopupKit::Text(form, "title", "Daily Spin", {0.f, 4.11f, -0.1f}, 0.48f, PopupKit::kWhite, true, true);
  PopupKit::IconButton(form, "close", "btn_close", {2.6f, 3.8f, -0.2f}, 0.9f, target, "OnClickClose");
  DailyArt::CoinCounter counter = DailyArt::MakeCoinCounter(form, {0.f, 3.2f, -0.1f});
  h->myCoinRoot = counter.root;
  h->myCoin = counter.text;

  // The board: the wheel (which turns), its pointer and lights (which stay).
  rt::GameObject* boardObject = AppArt::Child(form, "board", {0.f, 0.f, 0.f});
  rt::Transform* b = boardObject->transform();
  const rt::Vector3 centre{0.f, 0.25f, -0.1f};
  rt::GameObject* wheel = AppArt::Child(b, "wheel", centre);
  wheel->transform()->SetLocalScale({0.88f, 0.88f, 1.f});
  DailyArt::Sprite(wheel->transform(), "plate", "spin_wheel", {0.f, 0.f, 0.f});
  for (int k = 0; k < REWARD_COUNT; ++k) {
    // Slot k's middle lies 45k + 22.5 degrees counter-clockwise from the top.
    const float beta = 45.f * static_cast<float>(k) + 22.5f;
    // Turns the angle from the top into one from the x axis: slot 0 lies at 112.5 degrees, about
    // (-0.55, 1.34). The icon is tilted by the same beta, so it stands upright when its slot is at
    // the top.
    const float rad = (90.f + beta) * 3.14159265f / 180.f;
    const Slot& slot = rewardList()[static_cast<size_t>(k)];
    rt::GameObject* icon = AppArt::Child(wheel->transform(), "slot" + std::to_string(k),
                                         {1.45f * std::cos(rad), 1.45f * std::sin(rad), -0.05f});
    icon->transform()->SetLocalEulerAngles({0.f, 0.f, beta});
    if (slot.sprite) {
      DailyArt::Sprite(icon->transform(), "icon", slot.sprite, {0.f, 0.1f, 0.f}, std::string_view(slot.key) == "coin" ? 0.5f : 0.45f);
    } else {
      DailyArt::Sprite(icon->transform(), "icon", "spin_jackpot", {0.f, 0.05f, 0.f}, 0.38f);
    }
    PopupKit::Text(icon->transform(), "label", std::string_view(slot.key) == "coin" ? "30" : (slot.key == std::string_view("jackpot") ? "" : "x1"),
                   {0.f, -0.42f, -0.02f}, 0.22f, PopupKit::kInk, true);
  }
  DailyArt::Sprite(b, "hub", "spin_hub", {centre.x, centre.y, -0.3f}, 0.8f);
  DailyArt::Sprite(b, "pointer", "spin_pointer", {centre.x, centre.y + 2.15f, -0.35f}, 0.85f);
  constexpr int kLights = 16;
  for (int i = 0; i < kLights; ++i) {
    // Sixteen lights, 22.5 degrees apart, form a ring round the wheel's centre; light 4 is at the
    // top. They are children of the board, not of the wheel, so they stay in place as it turns.
    const float a = static_cast<float>(i) * 360.f / kLights * 3.14159265f / 180.f;
    h->lights.emplace_back(
        DailyArt::Sprite(b, "light" + std::to_string(i), "light_spin_2", {centre.x + 2.06f * std::cos(a), centre.y + 2.06f * std::sin(a), -0.2f}));
  }
  h->wheelRoot = wheel->transform();
  h->board = boardObject;

  // The reward panel over the wheel.
  rt::GameObject* reward = AppArt::Child(form, "rewardRoot", {0.f, 0.45f, -0.6f});
  DailyArt::Sprite(reward->transform(), "rays", "reward_rays", {0.f, 0.1f, 0.1f}, 1.2f);
  h->jackpot = DailyArt::Sprite(reward->transform(), "jackpot", "spin_jackpot", {0.f, 0.2f, -0.05f}, 1.1f)->gameObject();
  // The bomb is a stopgap picture; GetReward sets the drawn slot's sprite before the panel is
  // shown.
  h->rewardImage = DailyArt::Sprite(reward->transform(), "rewardImage", "item_bomb", {0.f, 0.25f, -0.05f}, 1.2f);
  h->rewardName = PopupKit::Text(reward->transform(), "rewardName", "", {0.f, -1.15f, -0.1f}, 0.5f, PopupKit::kPinkText, true, true);
  h->rewardRoot = reward;
  reward->SetActive(false);

  h->stopBtn = PopupKit::Button(form, "stop", "btn_orange", {260.f, 130.f}, {0.f, -3.05f, -0.1f}, "STOP!", target, "OnClickStopBtn", 0.46f)->gameObject();
  h->adSpinBtn = PopupKit::Button(form, "adSpin", "btn_purple", {300.f, 130.f}, {0.f, -3.05f, -0.1f}, "Spin again", target, "OnClickADSpinBtn", 0.4f)->gameObject();
  PopupKit::Sprite(h->adSpinBtn->transform(), "video", "icon_video", {-1.05f, 0.05f, -0.1f}, 0.6f);
  h->getBtn = PopupKit::Button(form, "get", "btn_green", {260.f, 130.f}, {0.f, -3.05f, -0.1f}, "Get", target, "OnClickGet", 0.46f)->gameObject();
  h->againText = PopupKit::Text(form, "againText", "", {0.f, -2.9f, -0.1f}, 0.3f, PopupKit::kInk, true);
  h->againText->gameObject()->SetActive(false);
}
