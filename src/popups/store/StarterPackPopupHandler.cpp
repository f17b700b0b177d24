/*
 * Sells the starter pack and runs the countdown of its limited offer. Opening the popup stores the
 * offer's end if none is stored yet, fills the price and reward slots from the catalogue, then
 * picks the layout with or without the ribbon and, while the offer lasts, starts the timer
 * coroutine. The stored end time is the one source for both the layout and the countdown.
 * OnClickBuy locks the screen, asks the store facade and, on success, grants the pack, stops the
 * ads and closes with true. Build must have set the object fields before the popup is entered.
 */
#include "popups/store/StarterPackPopupHandler.h"

#include <cstdio>

#include "app/root/Director.h"
#include "app/store/ProductCheck.h"
#include "app/store/PurchaseGrant.h"
#include "app/store/StoreResult.h"
#include "app/store/Tollvane.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/TollvaneContext.h"
#include "popups/common/PopupKit.h"
#include "popups/store/StoreArt.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"
#include "services/ads/AdManager.h"

using Pallomir::Diagnostics::Debugger;
using rt::data::DateTime;
using rt::data::TimeSpan;

RT_MESSAGES(StarterPackPopupHandler, {"DoDataExchange", &StarterPackPopupHandler::DoDataExchange},
            {"OnEnterPopup", &StarterPackPopupHandler::OnEnterPopup}, {"OnLeavePopup", &StarterPackPopupHandler::OnLeavePopup},
            {"OnEscape", &StarterPackPopupHandler::OnEscape}, {"OnClickBuy", &StarterPackPopupHandler::OnClickBuy},
            {"OnClickClose", &StarterPackPopupHandler::OnClickClose});

namespace {

// Build creates this many reward slots and ShowRewards fills or hides each of them, so both loops
// share the number.
constexpr int kSlots = 5;

// Null when there is no catalogue or it does not hold the pack; callers have to test for it.
const Pallomir::ShopItem* StarterPack() {
  TollvaneContext* c = Pallomir::Context::Tollvane.get();
  return c ? c->GetShopItemByID(std::string(Pallomir::Store::PurchaseGrant::kStarterPackId)) : nullptr;
}

// Works in whole seconds: with half a second left all four parts are zero and the time counts as
// over.
bool HasTimeLeft(const TimeSpan& r) { return r.Days() > 0 || r.Hours() > 0 || r.Minutes() > 0 || r.Seconds() > 0; }

// Days are folded into the hours, so 2 days, 5 hours, 7 minutes and 9 seconds give 2 * 24 + 5 = 53
// and the text "53:07:09". Negative parts, from an end already passed, are shown as zero.
std::string Countdown(const TimeSpan& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", std::max(0, r.Days() * 24 + r.Hours()), std::max(0, r.Minutes()),
                std::max(0, r.Seconds()));
  return text;
}

}  // namespace

void StarterPackPopupHandler::Awake() { Director::InspectPublicField(this); }

std::optional<DateTime> StarterPackPopupHandler::StarterPackEndTime() const {
  return DateTime::ParseExact(rt::Prefs::GetString(kEndTimeKey), kEndTimeFormat);
}

void StarterPackPopupHandler::OnEnterPopup(const rt::Any&) {
  QVSoundHelper::Play("popup");
  const DateTime now = DateTime::Now();
  // Written only while the key is absent, so opening the popup again does not move the end. First
  // opened on a Monday at 10:00, the offer runs until Thursday at 10:00. This must come before
  // UpdateUIByLimitedOffer, which reads the key back and treats a missing one as an offer that is
  // over.
  if (!rt::Prefs::HasKey(kEndTimeKey)) rt::Prefs::SetString(kEndTimeKey, now.AddDays(3).Format(kEndTimeFormat));
  rt::Prefs::SetInt(kShowedKey, 1);
  // The zeros in the pattern stand for themselves, so the stored value is the start of the next
  // day whatever the time is now.
  rt::Prefs::SetString(kDailyDateKey, now.AddDays(1).Format("yyyy/MM/dd 00:00:00"));
  rt::Prefs::Save();
  ShowRewards();
  UpdateUIByLimitedOffer();
}

// Played on leaving rather than in each close path, so the back key, the close button and a
// finished purchase share it.
void StarterPackPopupHandler::OnLeavePopup() { QVSoundHelper::Play("popdown"); }

void StarterPackPopupHandler::OnEscape() { Scene::ClosePopup(kName, false); }

void StarterPackPopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, false);
}

void StarterPackPopupHandler::UpdateUIByLimitedOffer() {
  std::optional<DateTime> end = StarterPackEndTime();
  // An end that cannot be read counts as over: the offer is never extended by a damaged record.
  if (!end || DateTime::Now() > *end) {
    OnEndStarterPackTime();
    return;
  }
  OnBiginStarterPackTime();
  // The popup can be opened again while an earlier countdown is still running; without the stop
  // two coroutines would write to the same text.
  if (timerRoutine_) StopCoroutine(timerRoutine_);
  timerRoutine_ = StartCoroutine(CoStarterPackTimer());
}

void StarterPackPopupHandler::OnBiginStarterPackTime() {
  PopupKit::Show(limitedOffer, true);
  // The same positions as in Build: the box and the rewards sit high, below the ribbon.
  if (coinBox) coinBox->transform()->SetLocalPosition({0.f, 1.f, -1.f});
  if (items) items->transform()->SetLocalPosition({0.f, -1.f, -1.f});
}

void StarterPackPopupHandler::OnEndStarterPackTime() {
  PopupKit::Show(limitedOffer, false);
  // With the ribbon hidden, the box moves down by 0.83 and the rewards by 1.17 to spread over the
  // freed space.
  if (coinBox) coinBox->transform()->SetLocalPosition({0.f, 0.17f, -1.f});
  if (items) items->transform()->SetLocalPosition({0.f, -2.17f, -1.f});
}

rt::Routine StarterPackPopupHandler::CoStarterPackTimer() {
  std::optional<DateTime> end = StarterPackEndTime();
  TimeSpan remaining = end ? *end - DateTime::Now() : TimeSpan();
  while (HasTimeLeft(remaining)) {
    // Taken from the clock on each pass instead of counting down by one, so late frames do not add
    // up to a wrong time. Starting with 2.4 seconds left, the passes show 00:00:02, 00:00:01 and
    // 00:00:00, and the next test ends the loop.
    remaining = end ? *end - DateTime::Now() : TimeSpan();
    PopupKit::SetText(timer, Countdown(remaining));
    co_yield rt::WaitForSeconds{1.f};
  }
  PopupKit::SetText(timer, "00:00:00");
}

void StarterPackPopupHandler::UnLockItems() { Pallomir::Store::PurchaseGrant::UnLockItems(); }

void StarterPackPopupHandler::OnClickBuy(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  // Both branches below release this lock in their result callback; a new way out of this method
  // has to release it as well.
  Scene::Lock("Loading");
  const Pallomir::ShopItem* found = StarterPack();
  if (!found) {
    // No fallback: the facade refuses what the catalogue does not sell.
    Pallomir::Store::Tollvane::AskForBuy("", true, [](const std::string&) { Scene::Unlock(); });
    return;
  }
  // A copy, because the result can arrive later and the callback should not depend on a pointer
  // into the catalogue.
  const Pallomir::ShopItem product = *found;
  Pallomir::Store::Tollvane::AskForBuy(product.GetPriceID(), product.consumable(), [product](const std::string& result) {
    // Unlocked before the result is looked at, so a failed or cancelled purchase frees the screen
    // too. The popup then stays open and the player can try again.
    Scene::Unlock();
    if (!Pallomir::Store::IsSuccess(result)) return;
    // The unlocks, the rewards and "STARTER_PACK_BUY", stored together.
    Pallomir::Store::PurchaseGrant::Grant(product, "iap", [](const Pallomir::ShopItem::Package& p) {
      StoreArt::ReportPurchaseGain(p.itemId, p.count);
    });
    if (AdManager* ads = AdManager::Get()) ads->Stop();
    // Reached only after a successful purchase; true is how the opener learns that the pack was
    // bought.
    Scene::ClosePopup(kName, true);
  });
}

void StarterPackPopupHandler::ShowRewards() {
  const Pallomir::ShopItem* pack = StarterPack();
  // This is a report for the log only: the popup still shows the pack's price and rewards.
  if (pack && Pallomir::Store::ProductCheck::WhyNotSellable(*pack))
    Debugger::LogError("StarterPackPopupHandler : the starter pack cannot be sold: ",
                       *Pallomir::Store::ProductCheck::WhyNotSellable(*pack));
  // Without a pack in the catalogue the button reads "USD -" and the slots below are all hidden.
  PopupKit::SetText(priceText, "USD " + (pack ? pack->price : std::string("-")));
  if (!items) return;
  // A pack with seven rewards shows its first five; a missing pack shows none.
  const int shown = pack ? std::min<int>(kSlots, static_cast<int>(pack->rewards.size())) : 0;
  // Three shown slots land at x = -0.98, 0 and 0.98, two at -0.49 and 0.49.
  for (int i = 0; i < kSlots; ++i) {
    rt::Transform* slot = items->transform()->Find("slot" + std::to_string(i));
    if (!slot) continue;
    slot->gameObject()->SetActive(i < shown);
    // This also guards the reads below: with no pack, shown is 0 and each pass ends here before
    // pack is used, and no index goes beyond the rewards.
    if (i >= shown) continue;
    // Centred: the shown slots spread evenly about the middle.
    slot->SetLocalPosition({(static_cast<float>(i) - 0.5f * static_cast<float>(shown - 1)) * 0.98f, 0.f, 0.f});
    const auto& reward = pack->rewards[i];
    if (rt::Transform* icon = slot->Find("icon")) StoreArt::SetRewardIcon(icon->gameObject()->GetComponent<rt::tk::Sprite>(), reward.itemId);
    if (rt::Transform* count = slot->Find("count")) {
      char text[24];
      std::snprintf(text, sizeof text, "x%d", reward.count);
      PopupKit::SetText(count->gameObject()->GetComponent<rt::tk::TextMesh>(), text);
    }
  }
}

rt::GameObject* StarterPackPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::DOWN, PopupAnimation::DIRECTION::UP);
  auto* h = f.member->AddComponent<StarterPackPopupHandler>();
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  PopupKit::Sliced(form, "panel", "popup_panel", {540.f, 860.f}, {0.f, -0.15f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {470.f, 112.f}, {0.f, 4.0f, 0.1f});
  PopupKit::Text(form, "title", "STARTER PACK", {0.f, 4.07f, -0.1f}, 0.5f, PopupKit::kWhite, true, true);
  PopupKit::IconButton(form, "close", "btn_close", {2.42f, 3.8f, -0.2f}, 0.9f, target, "OnClickClose");

  rt::GameObject* offer = rt::GameObject::Create("limitedOffer", form);
  offer->transform()->SetLocalPosition({0.f, 2.95f, -1.5f});
  StoreArt::Sprite(offer->transform(), "ribbon", "limited_offer", {0.f, 0.12f, 0.f}, 0.95f);
  PopupKit::Sliced(offer->transform(), "timerWell", "popup_inner", {230.f, 64.f}, {0.f, -0.62f, 0.1f});
  // Three full days as the countdown writes them; the timer coroutine replaces the text on its
  // first pass.
  h->timer = PopupKit::Text(offer->transform(), "timer", "72:00:00", {0.f, -0.62f, -0.1f}, 0.42f, PopupKit::kPinkText, true);
  h->limitedOffer = offer;

  rt::GameObject* box = rt::GameObject::Create("coinBox", form);
  box->transform()->SetLocalPosition({0.f, 1.f, -1.f});
  PopupKit::Sprite(box->transform(), "burst", "burst", {0.f, 0.f, 0.2f}, 1.05f)->SetColor({1.f, 0.95f, 0.7f, 0.7f});
  StoreArt::Sprite(box->transform(), "picture", "coin_box", {0.f, 0.f, 0.f}, 0.85f);
  h->coinBox = box;

  rt::GameObject* items = rt::GameObject::Create("items", form);
  items->transform()->SetLocalPosition({0.f, -1.f, -1.f});
  // ShowRewards looks the slots up by these names, and their children by "icon" and "count". The
  // coin and "x1" are placeholders until it runs.
  for (int i = 0; i < kSlots; ++i) {
    rt::GameObject* slot = rt::GameObject::Create("slot" + std::to_string(i), items->transform());
    PopupKit::Sliced(slot->transform(), "well", "popup_inner", {88.f, 88.f}, {0.f, 0.f, 0.1f});
    StoreArt::RewardIcon(slot->transform(), "icon", "coin", {0.f, 0.04f, 0.f}, 0.55f);
    PopupKit::Text(slot->transform(), "count", "x1", {0.f, -0.52f, -0.1f}, 0.3f, PopupKit::kInk, true);
  }
  h->items = items;

  rt::tk::UIItem* buy = PopupKit::Button(form, "buy", "btn_green", {320.f, 124.f}, {0.f, -3.5f, -0.1f}, "USD 2.99", target,
                                         "OnClickBuy", 0.46f);
  // The price is the button's own label, so this depends on PopupKit::Button naming its text child
  // "label".
  h->priceText = buy->transform()->Find("label")->gameObject()->GetComponent<rt::tk::TextMesh>();
  return f.member;
}
