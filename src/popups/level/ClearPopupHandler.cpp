/*
 * Shows the result of a cleared level, credits its coins and reports how the player leaves.
 * OnEnterPopup fills the popup and starts the star sequence; its end sets starsLanded_, which
 * releases CoFadeInButtons, and only then are the buttons pressable and the scene unlocked. Next,
 * Close and Escape go through Leave, which on a bonus level with coins first flies them into the
 * counter. The wallet is credited on entry, so that flight is for show. OnLeavePopup returns the
 * pooled coins and drops the video callbacks.
 */
#include "popups/level/ClearPopupHandler.h"

#include <limits>

#include "app/root/Director.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/pool/QVPool.h"
#include "framework/pool/QVRecycler.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "framework/util/SpriteTextMeshEx.h"
#include "leveldata/LevelTree.h"
#include "popups/common/PopupEconomy.h"
#include "popups/common/PopupKit.h"
#include "popups/level/ClearPopupButton.h"
#include "runtime/Prefab.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/Tweens.h"
#include "screens/scene/Scene.h"
#include "services/ads/BannerAnchor.h"

using Pallomir::Diagnostics::Debugger;
using Pallomir::Wallet;

// Popup events and button clicks arrive by these names. Build gives the buttons the same strings,
// so renaming a handler means changing both places.
RT_MESSAGES(ClearPopupHandler, {"DoDataExchange", &ClearPopupHandler::DoDataExchange},
            {"OnEnterPopup", &ClearPopupHandler::OnEnterPopup}, {"OnLeavePopup", &ClearPopupHandler::OnLeavePopup},
            {"OnEscape", &ClearPopupHandler::OnEscape}, {"OnClickClose", &ClearPopupHandler::OnClickClose},
            {"OnClickNext", &ClearPopupHandler::OnClickNext}, {"OnClickReplay", &ClearPopupHandler::OnClickReplay},
            {"OnClickRewardVideo", &ClearPopupHandler::OnClickRewardVideo},
            {"OnClickStoreItem", &ClearPopupHandler::OnClickStoreItem});

void ClearPopupHandler::Awake() { Director::InspectPublicField(this); }

namespace {

// The purchase hook is shared by every instance of the popup and emptied by the reset; while it is
// empty, a click on the store item ends with "Uninitialized".
ClearPopupHandler::AskForBuy& Purchase() {
  static ClearPopupHandler::AskForBuy ask;
  return ask;
}

const bool kReset = rt::RegisterReset(rt::Layer::Popups, "ClearPopupHandler.AskForBuy", [] { Purchase() = nullptr; });

std::string N0(int value) { return rt::data::FormatN0(static_cast<int64_t>(value)); }

// Builds a counter's text once at the widest number it can show, so the count-ups of later frames fit
// the mesh it already holds (a text that gains a digit would otherwise grow its mesh mid-animation).
void ReserveNumberText(rt::tk::TextMesh* text) {
  if (!text) return;
  const std::string shown = text->text();
  // The largest int has ten digits, so no count the popup shows needs more. The text shown before
  // is put back and committed at once, so the long number is not left standing.
  text->SetText(N0(std::numeric_limits<int>::max()));
  text->Commit();
  text->SetText(shown);
  text->Commit();
}

}  // namespace

void ClearPopupHandler::SetAskForBuy(AskForBuy ask) { Purchase() = std::move(ask); }

bool ClearPopupHandler::IsBonus() const { return currentLevel && currentLevel->isBonusGame; }

void ClearPopupHandler::OnEnterPopup(const rt::Any& param) {
  const ClearInfo* given = rt::AnyAs<ClearInfo>(param);
  Debugger::Assert(given != nullptr, "ClearPopupHandler.OnEnterPopup : Param is wrong.");
  if (form) form->transform()->SetLocalPosition({0.f, BannerAnchor::BannerActive() ? 2.f : 0.f, -1.f});
  // A wrong parameter leaves a default ClearInfo, so the rest of the method still has values to
  // work with.
  info = given ? *given : ClearInfo{};
  currentLevel = info.level;
  const bool bonus = IsBonus();
  // The character and the coin pocket share one spot in the form, so exactly one of them is shown.
  PopupKit::Show(character ? character->gameObject() : nullptr, !bonus);
  PopupKit::Show(coinPocket ? coinPocket->gameObject() : nullptr, bonus);
  if (bonus) {
    PopupKit::Show(myCoin, true);
    ReserveNumberText(myCoinText);
    ReserveNumberText(coinText);
    // Must run before the wallet gains the coins below: the counter has to show the old balance so
    // that the count-up on leaving has somewhere to start. With 100 owned and 20 earned it reads
    // 100 now and runs to 120 later.
    UpdateCoin(info.coin);
    // Coins left from an earlier showing go back to the pool before new ones are taken, or the
    // list would mix both.
    AbandonCoins();
    for (int i = 0; i < kCoinItemCount; ++i) {
      rt::GameObject* coin = QVPool::GetItem(kCoinItem, coinContainer);
      // The pool may have nothing to give, so coinItems can end up shorter than kCoinItemCount.
      if (!coin) continue;
      // Each coin lies 0.1 behind the one before in z, coin 3 at 0.3, so that no two share a
      // depth. Scale and trail are put back because a pooled coin may come from an earlier flight.
      coin->transform()->SetLocalPosition({0.f, 0.f, 0.1f * static_cast<float>(i)});
      coin->transform()->SetLocalScale({1.f, 1.f, 1.f});
      if (rt::Transform* trail = coin->transform()->Find("Trail")) trail->gameObject()->SetActive(false);
      coinItems.push_back(coin);
    }
  } else {
    PopupKit::Show(myCoin, false);
  }
  PopupKit::Show(normalGameButtons, true);
  PopupKit::Show(bonusGameButtons, false);
  // A bonus level with coins offers to double them for a video, once the video handler says one is ready.
  if (bonus && info.coin > 0) RegisterRewardVideoCallback();

  if (info.coin > 0) {
    // Credited and saved on entry, so the coins are kept whichever way the popup is left.
    Wallet::Gain("coin", info.coin, "clear", 0.f);
    Wallet::Save();
    PopupEconomy::Gained("coin", info.coin);
    PopupEconomy::EconomyLog(PopupEconomy::From::EPISODE_CLEAR, PopupEconomy::Kind::SUPPLY, "coin", info.coin);
  }
  PopupKit::SetText(title, "LEVEL " + std::to_string(currentLevel ? currentLevel->GlobalIndex() : 0));
  PopupKit::SetText(scoreText, "Score : " + rt::data::FormatN0(info.score));
  if (nextButton) nextButton->SetLocalScale({1.f, 1.f, 1.f});
  for (rt::GameObject* p : particles) PopupKit::Show(p, false);
  // The buttons start out transparent and without colliders, so nothing can be pressed while the
  // stars fall.
  for (ClearPopupButton* b : buttons) b->ResetButton();

  // The buttons' fade-in waits from here for the stars to land (started now rather than when they
  // land, so no frame of the animation builds a routine); it dies with the popup like any routine.
  rt::Ref<ClearPopupHandler> self(this);
  // Cleared before the sequence and the routine start; a value left from an earlier showing would
  // let the buttons fade in at once.
  starsLanded_ = false;
  ShowStarEffect(info.currGrade, [self] {
    if (ClearPopupHandler* h = self.get()) h->starsLanded_ = true;
  });
  StartCoroutine(CoFadeInButtons([self] {
    ClearPopupHandler* c = self.get();
    if (!c) return;
    // The colliders come on together after the last fade, so no button can be pressed while others
    // are still appearing.
    for (ClearPopupButton* b : c->buttons)
      if (b->buttonCollider) b->buttonCollider->SetEnabled(true);
    // Releases the lock taken at kLockAt in the star sequence. It comes before the check below,
    // which may open another popup.
    Scene::Unlock();
    c->CheckCanShowHavingFunPopup();
  }));

  missions.Show(missionContainer, kIconPitch, 0.f, -1.f, kIconScale);
  missions.CheckAll();
  PopupKit::Show(adfreeBanner, IsTimeToShowAdfreeBanner());
  QVSoundHelper::Play("game_clear");
  QVSoundHelper::Play("popup");
}

void ClearPopupHandler::UpdateCoin(int earnedCoin) {
  PopupKit::SetText(myCoinText, N0(Wallet::GetItemCount("coin")));
  PopupKit::SetText(coinText, N0(earnedCoin));
}

void ClearPopupHandler::ShowStarEffect(int starCount, std::function<void()> callback) {
  Debugger::Assert(static_cast<bool>(callback), "ClearPopupHandler.ShowStarEffect : Callback is null.");
  // The instance id names this popup's star sequence, so one still running from an earlier showing
  // is stopped before the stars are moved again.
  rt::tw::Kill(GetInstanceID());
  seq = rt::tw::NewSequence();
  seq->SetId(GetInstanceID());
  // Keeps the sequence 0.5 s long even with no star earned, so its completion still comes and the
  // buttons still appear.
  seq->AppendInterval(0.5f);
  seq->InsertCallback(kLockAt, [] { Scene::Lock(); });
  // More stars fall faster. Three take 0.3 s each and land at 0.8, 1.1 and 1.4 s; a single one
  // takes 0.5 s and lands at 1.0 s.
  const float d = 0.6f - 0.1f * static_cast<float>(starCount);
  float t = 0.5f;
  for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
    rt::tk::Sprite* star = stars[static_cast<size_t>(i)];
    rt::Transform* st = star->transform();
    // Stars start 20 units above their slots, at x -2, 0 and 2 for three of them, and fall to the
    // slot's own origin. Unearned ones are placed as well, then hidden and skipped.
    st->SetLocalPosition({(static_cast<float>(i) - 1.f) * 2.f, 20.f, 0.f});
    st->SetLocalScale({2.5f, 2.5f, 2.5f});
    st->SetLocalEulerAngles({0.f, 0.f, 0.f});
    bool earned = i < starCount;
    star->gameObject()->SetActive(earned);
    if (!earned) continue;
    seq->Insert(t, rt::tw::DOLocalMove(st, {0.f, 0.f, 0.f}, d)->SetEase(rt::tw::Ease::OutSine));
    seq->Insert(t, rt::tw::DOScale(st, 1.f, d)->SetEase(rt::tw::Ease::OutSine));
    // FastBeyond360 makes this a full turn; by the shortest way, -360 degrees would be no turn at
    // all.
    seq->Insert(t, rt::tw::DOLocalRotate(st, {0.f, 0.f, -360.f}, d, rt::tw::RotateMode::FastBeyond360)->SetEase(rt::tw::Ease::Linear));
    // A star without a matching particle still lands and sounds, just without the glow.
    rt::GameObject* effect = i < static_cast<int>(particles.size()) ? particles[static_cast<size_t>(i)] : nullptr;
    rt::Ref<rt::GameObject> effectRef(effect);
    seq->InsertCallback(t + d, [effectRef, i] {
      if (rt::GameObject* e = effectRef.get()) e->SetActive(true);
      QVSoundHelper::Play("star_achieved_" + std::to_string(i + 1));
    });
    // The next star sets off at the moment this one lands.
    t += d;
  }
  seq->OnComplete(std::move(callback));
  seq->Play();
}

// Waits frame by frame for starsLanded_, then fades the visible buttons one after another in the
// order Build added them. On a normal level that is close, Replay, Next, so the callback comes
// three fades after the stars.
rt::Routine ClearPopupHandler::CoFadeInButtons(std::function<void()> callback) {
  Debugger::Assert(static_cast<bool>(callback), "ClearPopupHandler.CoFadeInButtons : Callback is null.");
  while (!starsLanded_) co_yield rt::NextFrame{};
  for (size_t i = 0; i < buttons.size(); ++i) {
    ClearPopupButton* b = buttons[i];
    // A button of the group not shown needs no time of its own.
    if (!b->gameObject()->activeInHierarchy()) continue;
    b->FadeIn(kButtonFade);
    co_yield rt::WaitForSeconds{kButtonFade};
  }
  if (callback) callback();
}

void ClearPopupHandler::CheckCanShowHavingFunPopup() {
  const int n = rt::Prefs::GetInt(HAVINGFUN_SHOW_COUNT_KEY, 0);
  const int g = currentLevel ? currentLevel->GlobalIndex() : 0;
  // Asked at level 30 and then at every multiple of 20 above it: 40, 60, 80. Level 20 is still too
  // early, and a count of 3 ends the question for good.
  if (n > 2 || g < 30 || !(g == 30 || g % 20 == 0)) return;
  // A question that cannot be asked does not use up one of the three.
  if (!Scene::IsRegisteredPopup("HavingFunPopup")) {
    rt::Log::Warning("ClearPopupHandler.CheckCanShowHavingFunPopup : HavingFunPopup is not registered");
    return;
  }
  // Counted and saved before the popup opens, so a question left unanswered uses up one of the
  // three as well.
  rt::Prefs::SetInt(HAVINGFUN_SHOW_COUNT_KEY, n + 1);
  rt::Prefs::Save();
  Scene::ShowPopup("HavingFunPopup", {}, [](const rt::Any& result) {
    const bool* fun = rt::AnyAs<bool>(result);
    // A result that is not a bool means no answer was given, so neither follow-up popup opens.
    if (!fun) return;
    if (*fun) {
      Scene::ShowPopup("RatePopup", {}, [](const rt::Any& rated) {
        const bool* yes = rt::AnyAs<bool>(rated);
        if (!yes || !*yes) return;
        // Agreeing to rate puts the count at its limit, so the question does not return.
        rt::Prefs::SetInt(HAVINGFUN_SHOW_COUNT_KEY, 3);
        rt::Prefs::Save();
      });
    } else {
      Scene::ShowPopup("GiveUsFeedbackPopup");
    }
  });
}

bool ClearPopupHandler::IsTimeToShowAdfreeBanner() const {
  const int g = currentLevel ? currentLevel->GlobalIndex() : 0;
  // Levels 20, 30, 40 and so on, as long as the wallet holds no "adfree". Without a level the
  // index is 0 and the banner stays hidden.
  return Wallet::GetItemCount("adfree") <= 0 && g >= 20 && g % 10 == 0;
}

void ClearPopupHandler::OnClickStoreItem(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  TollvaneContext* catalogue = Pallomir::Context::Tollvane.get();
  const Pallomir::ShopItem* product = catalogue ? catalogue->GetShopItemByID("adfree") : nullptr;
  if (!product) {
    rt::Log::Error("ClearPopupHandler.OnClickStoreItem : no product adfree in the catalogue");
    return;
  }
  Scene::Lock("Loading...");
  // The purchase may be answered much later, so the callback works on its own copy of the product.
  Pallomir::ShopItem bought = *product;
  rt::Ref<ClearPopupHandler> self(this);
  // The rewards are credited even if the popup has gone by then; only hiding the banner needs it,
  // hence the look through self. Unlock sits outside the success branch so that a failed purchase
  // frees the screen too.
  auto done = [self, bought](const std::string& result) {
    if (result == "success") {
      for (const auto& package : bought.rewards) {
        Wallet::Gain(package.itemId, package.count, "iap", 0.f);
        Wallet::Save();
        PopupEconomy::GainedByPurchase(package.itemId, package.count);
      }
      if (ClearPopupHandler* h = self.get()) PopupKit::Show(h->adfreeBanner, false);
    }
    Scene::Unlock();
  };
  if (Purchase())
    Purchase()(bought.GetPriceID(), bought.consumable(), done);
  else
    done("Uninitialized");
}

void ClearPopupHandler::OnClickReplay(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  // Replay skips Leave and so the coin flight; OnLeavePopup returns the coins that stayed in the
  // pocket.
  Scene::ClosePopup(kName, CLEAR_RESULT::REPLAY);
}

void ClearPopupHandler::OnClickNext(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Leave(CLEAR_RESULT::NEXT);
}

void ClearPopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Leave(CLEAR_RESULT::CLOSE);
}

void ClearPopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Leave(CLEAR_RESULT::CLOSE);
}

void ClearPopupHandler::Leave(CLEAR_RESULT result) {
  if (IsBonus() && info.coin > 0) {
    // Locked for the whole flight, so a second press cannot start another one or close the popup
    // halfway.
    Scene::Lock();
    StartCoroutine(CoFlyCoins(result));
    return;
  }
  Scene::ClosePopup(kName, result);
}

rt::Routine ClearPopupHandler::CoFlyCoins(CLEAR_RESULT result) {
  MoveCoins();
  CountUpCoinsAfter(1.f);
  co_yield rt::WaitForSeconds{1.f};
  QVSoundHelper::Play("coin_get");
  co_yield rt::WaitForSeconds{0.8f};
  // Balances the lock taken in Leave, before the popup that took it closes.
  Scene::Unlock();
  Scene::ClosePopup(kName, result);
}

void ClearPopupHandler::CountUpCoinsAfter(float delay) {
  // The counter's count-up from the number it shows to the wallet's, 0.3 s long, as the framework's
  // count-up makes it (TextMeshEx::CountUp); made now and started by its delay, so that the frame the
  // coins land in builds nothing.
  if (!myCoinText) return;
  rt::GameObject* owner = myCoinText->gameObject();
  // Stops an older count-up where it stands, without jumping to its end, so that two do not write
  // the same label.
  rt::tw::Kill(owner, false);
  // Starts from the number on the label and runs to the wallet's, so doubled coins are included:
  // 100 shown, 20 earned and doubled, runs to 140. The value is shared because the tween's lambdas
  // outlive this method.
  auto value = std::make_shared<int>(Pallomir::SpriteTextMeshEx::TrimToNumber(myCoinText));
  rt::Ref<rt::tk::TextMesh> label(myCoinText);
  rt::tw::ToInt([value] { return *value; }, [value](int v) { *value = v; }, Wallet::GetItemCount("coin"), 0.3f, myCoinText)
      ->SetEase(rt::tw::Ease::Linear)
      ->SetDelay(delay)
      ->SetId(owner)
      ->OnUpdate([value, label] {
        // The label may be gone before the tween ends; the reference then gives null and the step
        // does nothing.
        if (rt::tk::TextMesh* t = label.get()) {
          t->SetText(rt::data::FormatN0(static_cast<int64_t>(*value)));
          t->Commit();
        }
      });
}

void ClearPopupHandler::MoveCoins() {
  QVSoundHelper::Play("coin");
  if (coinItems.empty() || !coinDest) return;
  rt::Ref<ClearPopupHandler> self(this);
  for (size_t i = 0; i < coinItems.size(); ++i) {
    rt::GameObject* coin = coinItems[i];
    if (rt::Transform* trail = coin->transform()->Find("Trail")) trail->gameObject()->SetActive(true);
    rt::Vector3 s = coin->transform()->position();
    // Each coin aims one unit deeper than the one before, so that they do not meet at the same
    // depth at the counter.
    rt::Vector3 d = coinDest->position() + rt::Vector3{0.f, 0.f, static_cast<float>(i)};
    rt::Vector3 mid = s + (d - s) * 0.3f;
    mid.x *= 1.001f;
    rt::tw::PathOptions path;
    path.type = rt::tw::PathType::CatmullRom;
    path.resolution = 10;
    // Coin i leaves 0.1·i s after the first. Every tween starts now, its start held back by its ease
    // (still until its turn, then InSine over its 1 s), so no later frame of the flight builds one.
    const float wait = 0.1f * static_cast<float>(i);
    // The share of the longer tween spent waiting. Coin 3 waits 0.3 s of 1.3 s, so hold is about
    // 0.23 and the remaining 1 s is the flight itself.
    const float hold = wait / (1.f + wait);
    rt::tw::EaseFunction lateInSine = [hold](float t) {
      // After the hold, the remaining time is stretched back to 0 to 1, so every coin flies the
      // full InSine curve and still ends exactly at 1.
      return t <= hold ? 0.f : rt::tw::Evaluate(rt::tw::Ease::InSine, (t - hold) / (1.f - hold));
    };
    rt::Ref<rt::GameObject> coinRef(coin);
    rt::tw::Sequence* flight = rt::tw::NewSequence();
    // Path and scale share one duration and ease, so the coin grows while it flies and not while
    // it waits.
    flight->Insert(0.f, rt::tw::DOPath(coin->transform(), {s, mid, d}, 1.f + wait, path)->SetEase(lateInSine));
    flight->Insert(0.f, rt::tw::DOScale(coin->transform(), 1.1f, 1.f + wait)->SetEase(lateInSine));
    // Each coin returns itself through its own reference, because the first landing already
    // empties coinItems. The occupied test covers a coin that AbandonCoins gave back in the
    // meantime.
    flight->OnComplete([self, coinRef] {
      if (rt::GameObject* c = coinRef.get(); c && QVPool::IsOccupied(c)) QVPool::Abandon(c);
      if (ClearPopupHandler* h = self.get()) h->coinItems.clear();
    });
    flight->Play();
    rt::Transform* dest = coinDest;
    rt::tw::Sequence* pulse = rt::tw::NewSequence();
    // The counter's icon swells at 1.2 s, shortly after the first landing at 1 s, and is back at
    // scale 1 by 1.5 s, before CoFlyCoins closes the popup.
    pulse->AppendInterval(1.2f);
    pulse->Append(rt::tw::DOScale(dest, 1.3f, 0.15f)->SetEase(rt::tw::Ease::OutSine));
    pulse->Append(rt::tw::DOScale(dest, 1.f, 0.15f)->SetEase(rt::tw::Ease::OutSine));
    pulse->InsertCallback(1.2f, [] { QVSoundHelper::Play("coin_get"); });
    pulse->Play();
  }
}

void ClearPopupHandler::AbandonCoins() {
  for (rt::GameObject* coin : coinItems)
    if (coin && QVPool::IsOccupied(coin)) QVPool::Abandon(coin);
  coinItems.clear();
}

void ClearPopupHandler::OnClickRewardVideo(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  if (rewardVideo) rewardVideo->ShowVideoAds();
}

void ClearPopupHandler::RegisterRewardVideoCallback() {
  if (!rewardVideo) return;
  rewardVideo->SetZoneName(kVideoZone);
  // These callbacks hold a plain pointer to the popup, so they must be removed before it goes;
  // videoSubscribed_ tells OnLeavePopup whether that is still to be done.
  rewardVideo->OnChangeActiveCallback = [this](bool on) { OnChangeRewardVideoActiveCallback(on); };
  rewardVideo->OnShowVideoSuccessCallback = [this](std::function<void()> a) { OnShowVideoSuccessCallback(std::move(a)); };
  rewardVideo->OnShowVideoFailCallback = [this](RewardVideoHandler::FAIL_TYPE t) { OnShowVideoFailCallback(t); };
  videoSubscribed_ = true;
  // Asked last, so that an answer given straight away finds the callbacks in place.
  rewardVideo->CheckVideoAds();
}

void ClearPopupHandler::UnRegisterRewardVideoCallback() {
  if (!rewardVideo) return;
  rewardVideo->OnChangeActiveCallback = nullptr;
  rewardVideo->OnShowVideoSuccessCallback = nullptr;
  rewardVideo->OnShowVideoFailCallback = nullptr;
  // Calls the video handler still has scheduled are cancelled along with the callbacks.
  rewardVideo->CancelInvoke();
  videoSubscribed_ = false;
}

void ClearPopupHandler::OnChangeRewardVideoActiveCallback(bool isActive) {
  // The two groups occupy the same place in the form, so one always goes as the other comes.
  PopupKit::Show(bonusGameButtons, isActive);
  PopupKit::Show(normalGameButtons, !isActive);
}

void ClearPopupHandler::OnShowVideoSuccessCallback(std::function<void()>) {
  // The reward comes first and the callbacks go after it, so a later change in the video's
  // readiness cannot bring the bonus buttons back.
  RewardCoin();
  // The coins are doubled once: the offer does not come back.
  UnRegisterRewardVideoCallback();
}

void ClearPopupHandler::OnShowVideoFailCallback(RewardVideoHandler::FAIL_TYPE type) {
  // Only these two failures are told to the player; any other type passes without a popup.
  if (type == RewardVideoHandler::FAIL_TYPE::CONNECT_FAIL || type == RewardVideoHandler::FAIL_TYPE::SHOW_VIDEO_FAIL)
    Scene::ShowPopup("ConnectionErrorPopup");
}

void ClearPopupHandler::RewardCoin() {
  // The first share was credited on entry, so one more makes the double: 20 earned adds another 20
  // here while the label runs to 40.
  Wallet::Gain("coin", info.coin, "double_coin", 0.f);
  Wallet::Save();
  PopupEconomy::Gained("coin", info.coin);
  QVSoundHelper::Play("coin");
  Pallomir::SpriteTextMeshEx::IncreaseNumberWithAnimation(coinText, 2 * info.coin, 0.5f);
  PopupKit::Show(normalGameButtons, true);
  PopupKit::Show(bonusGameButtons, false);
}

void ClearPopupHandler::OnLeavePopup() {
  missions.Clear();
  // The pocket's coins go back whether or not they flew (a Replay closes without the flight).
  AbandonCoins();
  // After a video that paid out, the callbacks are already gone and the flag is false, so this is
  // skipped.
  if (videoSubscribed_) UnRegisterRewardVideoCallback();
}

// The star sequence carries this id and would otherwise go on moving stars of a popup that no
// longer exists.
void ClearPopupHandler::OnDestroy() { rt::tw::Kill(GetInstanceID()); }

void ClearPopupHandler::RegisterCoinItem() {
  // The pool looks templates up by their lower-cased name.
  if (rt::Prefabs::Exists("coinitem")) return;
  rt::Prefabs::Register("coinitem", [](rt::GameObject& root) {
    // Carried by every coin made from this template, whose children "Trail" and "coin" are found
    // by name; OnEnterPopup and MoveCoins look for "Trail".
    root.AddComponent<QVRecycler>();
    PopupKit::Sprite(root.transform(), "Trail", "coin_trail", {0.f, -0.28f, 0.05f}, 1.f)->gameObject()->SetActive(false);
    PopupKit::Sprite(root.transform(), "coin", "coin_item", {0.f, 0.f, 0.f}, 1.f);
  });
}

// Assembles the popup in code and hands each part to the handler's fields. Buttons, stars and
// particles are added in the order in which the animations later run through them, so moving a
// block here changes what the player sees.
rt::GameObject* ClearPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::DOWN, PopupAnimation::DIRECTION::UP);
  auto* h = f.member->AddComponent<ClearPopupHandler>();
  h->rewardVideo = f.member->AddComponent<RewardVideoHandler>();
  h->form = f.form;
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  // Turns a finished button into a fading one. Bind searches the button's children, so the label
  // must exist by the time this is called.
  auto fading = [h](rt::tk::UIItem* item) {
    auto* b = item->gameObject()->AddComponent<ClearPopupButton>();
    b->Bind();
    h->buttons.push_back(b);
    return item;
  };

  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 720.f}, {0.f, -0.1f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {400.f, 110.f}, {0.f, 3.3f, 0.1f});
  h->title = PopupKit::Text(form, "title", "LEVEL 1", {0.f, 3.36f, -0.1f}, 0.5f, PopupKit::kWhite, true, true);
  fading(PopupKit::IconButton(form, "close", "btn_close", {2.3f, 3.05f, -0.2f}, 0.9f, target, "OnClickClose"));

  // The coin counter the pocket's coins fly into, above the popup.
  rt::GameObject* counter = rt::GameObject::Create("myCoin", form);
  counter->transform()->SetLocalPosition({0.f, 4.3f, -0.1f});
  PopupKit::Sliced(counter->transform(), "plate", "popup_inner", {300.f, 84.f}, {0.25f, 0.f, 0.1f});
  // The icon is both part of the counter and the point the coins fly to, so moving the counter
  // moves the end of the flight with it.
  h->coinDest = PopupKit::Sprite(counter->transform(), "coinDest", "icon_coin", {-0.85f, 0.f, -0.05f}, 0.8f)->transform();
  h->myCoinText = PopupKit::Text(counter->transform(), "myCoinText", "0", {0.4f, 0.f, -0.05f}, 0.42f, PopupKit::kInk, true);
  h->myCoin = counter;

  for (int i = 0; i < 3; ++i) {
    // Gives x -1.15, 0 and 1.15, with the middle slot 0.2 higher and larger.
    float x = (static_cast<float>(i) - 1.f) * 1.15f;
    float y = 2.2f + (i == 1 ? 0.2f : 0.f);
    float s = i == 1 ? 0.95f : 0.78f;
    rt::GameObject* slot = rt::GameObject::Create("starSlot" + std::to_string(i), form);
    slot->transform()->SetLocalPosition({x, y, -0.1f});
    slot->transform()->SetLocalScale({s, s, 1.f});
    PopupKit::Sprite(slot->transform(), "place", "star_off", {0.f, 0.f, 0.1f}, 1.f);
    rt::tk::Sprite* glow = PopupKit::Sprite(slot->transform(), "effect", "star_glow", {0.f, 0.f, 0.05f}, 1.2f);
    glow->gameObject()->SetActive(false);
    // The glow and the star of a slot are added in the same pass, so index i names the same slot
    // in both lists, as ShowStarEffect expects.
    h->particles.push_back(glow->gameObject());
    h->stars.push_back(PopupKit::Sprite(slot->transform(), "star", "star_on", {0.f, 0.f, 0.f}, 1.f));
  }

  h->character = PopupKit::Sprite(form, "character", "redhood_happy1", {-1.5f, 0.85f, -0.1f}, 0.8f);
  h->coinPocket = PopupKit::Sprite(form, "coinPocket", "coin_pocket", {-1.5f, 0.85f, -0.1f}, 0.85f);
  // Placed at the pocket's x and nearer in z, so the pooled coins appear in front of it.
  rt::GameObject* pocketCoins = rt::GameObject::Create("coinContainer", form);
  pocketCoins->transform()->SetLocalPosition({-1.5f, 1.05f, -0.3f});
  h->coinContainer = pocketCoins->transform();
  PopupKit::Text(form, "clear", "Level Clear!", {0.65f, 1.25f, -0.1f}, 0.46f, PopupKit::kPinkText, true);
  h->scoreText = PopupKit::Text(form, "scoreText", "Score : 0", {0.65f, 0.7f, -0.1f}, 0.36f, PopupKit::kInk, true);
  // A child of the pocket, so the earned amount is shown and hidden along with it.
  rt::GameObject* earned = rt::GameObject::Create("earned", h->coinPocket->transform());
  earned->transform()->SetLocalPosition({0.f, -0.95f, -0.05f});
  h->coinText = PopupKit::Text(earned->transform(), "coinText", "0", {0.f, 0.f, 0.f}, 0.42f, PopupKit::kInk, true);

  h->missionContainer = PopupKit::GoalWell(form, -0.55f);

  rt::tk::UIItem* adfree = PopupKit::IconButton(form, "adfreeBanner", "adfree_banner", {0.f, -1.75f, -0.1f}, 1.f, target, "OnClickStoreItem");
  h->adfreeBanner = adfree->gameObject();

  rt::GameObject* normal = rt::GameObject::Create("normalGameButtons", form);
  normal->transform()->SetLocalPosition({0.f, -2.9f, -0.1f});
  fading(PopupKit::Button(normal->transform(), "replay", "btn_orange", {220.f, 130.f}, {-1.2f, 0.f, 0.f}, "Replay", target, "OnClickReplay", 0.42f));
  rt::tk::UIItem* next =
      fading(PopupKit::Button(normal->transform(), "next", "btn_green", {220.f, 130.f}, {1.2f, 0.f, 0.f}, "Next", target, "OnClickNext", 0.46f));
  h->nextButton = next->transform();
  h->normalGameButtons = normal;

  rt::GameObject* bonus = rt::GameObject::Create("bonusGameButtons", form);
  bonus->transform()->SetLocalPosition({0.f, -2.9f, -0.1f});
  fading(PopupKit::Button(bonus->transform(), "replayWithVideo", "btn_orange", {160.f, 130.f}, {-1.65f, 0.f, 0.f}, "Replay", target, "OnClickReplay", 0.34f));
  fading(PopupKit::Button(bonus->transform(), "nextWithVideo", "btn_green", {160.f, 130.f}, {0.f, 0.f, 0.f}, "Next", target, "OnClickNext", 0.4f));
  rt::tk::UIItem* video =
      fading(PopupKit::Button(bonus->transform(), "rewardVideo", "btn_purple", {160.f, 130.f}, {1.65f, 0.f, 0.f}, "x2", target, "OnClickRewardVideo", 0.4f));
  PopupKit::Sprite(video->transform(), "icon", "icon_video", {-0.42f, 0.35f, -0.1f}, 0.55f);
  h->bonusGameButtons = bonus;
  // Hidden until the video handler reports a video ready; until then the normal group stands in
  // its place.
  bonus->SetActive(false);
  return f.member;
}
