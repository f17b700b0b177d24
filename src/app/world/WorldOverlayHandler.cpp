/*
 * Runs the map's overlay. Entering subscribes to wallet changes, writes the coin count and sets
 * the banners; leaving ends the subscription and the countdown. SetEventBanner reads the offer
 * from Prefs, shows and places the banners and starts CoEventTimer, which calls SetEventBanner
 * again once the time is up. Clicks arrive by method name through the message table, under the
 * names Build gives its buttons.
 */
#include "app/world/WorldOverlayHandler.h"

#include <string>

#include "app/records/StarterPackPopupState.h"
#include "app/root/AppArt.h"
#include "app/world/DailySpinTimer.h"
#include "app/world/WorldSceneHandler.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/Wallet.h"
#include "framework/util/CompositeFormat.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/draw/Camera.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

using rt::data::DateTime;

// Build passes these names as strings, so renaming a handler means changing the entry here and the
// string there together.
RT_MESSAGES(WorldOverlayHandler, {"OnClickBack", &WorldOverlayHandler::OnClickBack},
            {"OnClickCoinStore", &WorldOverlayHandler::OnClickCoinStore},
            {"OnClickStarterPack", &WorldOverlayHandler::OnClickStarterPack},
            {"OnClickSetting", &WorldOverlayHandler::OnClickSetting},
            {"OnClickMePosition", &WorldOverlayHandler::OnClickMePosition});

namespace {
constexpr std::string_view kAtlas = "world";
constexpr float kOrthographicSize = 9.6f;  // the map's scale, so the banners stand where the map expects
}  // namespace

std::optional<DateTime> WorldOverlayHandler::StarterPackEndTime() {
  const std::string key(StarterPackPopupState::kEndTimeKey);
  if (!rt::Prefs::HasKey(key)) return std::nullopt;
  return DateTime::ParseExact(rt::Prefs::GetString(key), "yyyyMMddHHmmss");
}

// Needs a stored end time and no purchase key. The comparison includes the end itself, so an offer
// with exactly nothing left still counts as showing.
bool WorldOverlayHandler::IsShowStarterPackBanner() {
  if (!rt::Prefs::HasKey(std::string(StarterPackPopupState::kEndTimeKey)) ||
      rt::Prefs::HasKey(std::string(StarterPackPopupState::kBuyKey)))
    return false;
  auto end = StarterPackEndTime();
  return end && DateTime::Now() <= *end;
}

bool WorldOverlayHandler::IsShowDailyStarterPackPopup() {
  if (!StarterPackPopupState::IsShowed()) return false;
  auto date = DateTime::Parse(rt::Prefs::GetString(std::string(StarterPackPopupState::kDailyDateKey)));
  // A stored date that does not parse counts as due, so a damaged value brings the popup up
  // instead of blocking it.
  return !date || DateTime::Now() >= *date;
}

std::string WorldOverlayHandler::CountdownText(rt::data::TimeSpan left) {
  if (left.Ticks() <= 0) return "00:00:00";
  // Hours come from the total ticks, while Minutes and Seconds are only the remainders: 2 days, 3
  // hours, 4 minutes and 9 seconds give 51:04:09. Two digits are a minimum, so 100 hours print as
  // 100:00:00.
  const int64_t hours = left.Ticks() / rt::data::TimeSpan::kTicksPerHour;
  return Pallomir::FormatComposite("{0:D2}:{1:D2}:{2:D2}", {hours, left.Minutes(), left.Seconds()});
}

void WorldOverlayHandler::OnEnterUIOveray(const rt::Any&) {
  rt::Ref<WorldOverlayHandler> self(this);
  // The callback reports changes only, which is why the coin count is also written once below. It
  // holds a Ref and tests it, since the wallet may call after this object is gone.
  walletSub_ = Pallomir::Wallet::AddItemChanged([self](Pallomir::InventoryItem& item, int count) {
    if (self) self->OnChangedItem(item, count);
  });
  // A new showing of the overlay may queue the daily popup again, even for the same offer.
  queuedFor_.reset();
  UpdateCoinCountInfo();
  SetEventBanner();
}

void WorldOverlayHandler::OnLeaveUIOveray() {
  Pallomir::Wallet::RemoveItemChanged(walletSub_);
  walletSub_ = 0;
  if (dailySpin && dailySpin->gameObject()->activeSelf()) dailySpin->gameObject()->SetActive(false);
  // A countdown left running would reach its end after the overlay has closed and set the banners
  // again.
  StopCoroutine(countdown);
}

// Refreshes on a change to whatever item, because the count is read from the wallet and not from
// the arguments.
void WorldOverlayHandler::OnChangedItem(Pallomir::InventoryItem&, int) { UpdateCoinCountInfo(); }

void WorldOverlayHandler::UpdateCoinCountInfo() {
  if (!coinCount) return;
  coinCount->SetText(std::to_string(Pallomir::Wallet::GetItemCount("coin")));
  coinCount->Commit();
}

void WorldOverlayHandler::SetEventBanner() {
  const bool spin = DailySpinTimer::IsShowDailySpin();
  const bool pack = IsShowStarterPackBanner();
  if (dailySpin) dailySpin->gameObject()->SetActive(spin);
  if (starterPack) starterPack->SetActive(pack);
  // The shown banners are packed into the first slots, so there is no gap: both give the spin x =
  // 5 and the pack x = 2, while the pack alone moves to x = 5.
  rt::GameObject* shown[2] = {};
  int n = 0;
  if (spin && dailySpin) shown[n++] = dailySpin->gameObject();
  if (pack && starterPack) shown[n++] = starterPack.get();
  if (pack) {
    // SetEventBanner can run while a countdown is still going; stopping the old one first keeps
    // two from writing the same text.
    StopCoroutine(countdown);
    auto end = StarterPackEndTime();
    if (end) countdown = StartCoroutine(CoEventTimer(*end));
    // Comparing with the end time, not with a plain flag, lets an offer with a new end time queue
    // its own popup within the same showing.
    if (end && IsShowDailyStarterPackPopup() && queuedFor_ != end) {
      queuedFor_ = end;
      Scene::QueuePopup("StarterPackPopup", {}, {});
    }
  }
  for (int i = 0; i < n; ++i) shown[i]->transform()->SetLocalPosition({EventBannerOffsetX[i], -3.f, -0.1f});
}

rt::Routine WorldOverlayHandler::CoEventTimer(DateTime endTime) {
  for (;;) {
    // The time left is taken from the clock on each pass, so waits that run longer than a second
    // do not add up to an error.
    const rt::data::TimeSpan remaining = endTime - DateTime::Now();
    if (starterPackTimer) {
      starterPackTimer->SetText(CountdownText(remaining));
      starterPackTimer->Commit();
    }
    if (remaining.Ticks() <= 0) break;
    co_yield rt::WaitForSeconds{1.f};
  }
  // The banners are set again a frame later: never inside the frame (or the call) that ended the count.
  co_yield rt::NextFrame{};
  SetEventBanner();
}

void WorldOverlayHandler::OnClickBack(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ChangeTo("MainScene", {});
}

void WorldOverlayHandler::OnClickCoinStore(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ShowPopup("StorePopup", {}, [](const rt::Any&) {
    // Once the store popup reports back, the starter pack is put forward if it has been showed
    // before and not bought.
    if (StarterPackPopupState::IsShowed() && !StarterPackPopupState::IsPurchased())
      Scene::ShowPopup("StarterPackPopup", {}, {});
  });
}

void WorldOverlayHandler::OnClickStarterPack(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  rt::Ref<WorldOverlayHandler> self(this);
  Scene::ShowPopup("StarterPackPopup", {}, [self](const rt::Any& result) {
    const bool* bought = rt::AnyAs<bool>(result);
    // Only a result of true hides the banner. The pack stands last in the row, so no other banner
    // has to move up.
    if (bought && *bought && self && self->starterPack) self->starterPack->SetActive(false);
  });
}

void WorldOverlayHandler::OnClickSetting(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ShowPopup("SettingPopup", {}, {});
}

void WorldOverlayHandler::OnClickMePosition(rt::tk::UIItem*) {
  // The name must match an entry in WorldSceneHandler's message table, and a receiver is required.
  Scene::SendMessage<WorldSceneHandler>("ScrollMoveToCurrentLevel", {}, rt::SendMessageOptions::RequireReceiver);
  QVSoundHelper::Play("button_click");
}

rt::GameObject* WorldOverlayHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SceneMember::Layout layout;
  layout.position = position;
  layout.toolkitCamera = true;
  layout.orthographicSize = kOrthographicSize;
  layout.cameraDepth = 1.f;
  rt::GameObject* member = SceneMember::Build(root, name, layout);
  rt::Transform* t = member->transform();
  auto* handler = member->AddComponent<WorldOverlayHandler>();
  handler->cam = SceneMember::CameraOf(member);
  handler->curtain = Scene::GetCurtain(member);

  AppArt::AddButton(t, "btnBack", kAtlas, "btn_back", {-5.2f, 8.2f, 0.f}, member, "OnClickBack");
  AppArt::AddButton(t, "btnSetting", kAtlas, "btn_setting", {5.2f, 8.2f, 0.f}, member, "OnClickSetting");
  AppArt::AddButton(t, "btnMe", kAtlas, "btn_me", {-5.2f, -8.2f, 0.f}, member, "OnClickMePosition");
  rt::GameObject* coins = AppArt::AddSprite(t, "coinBar", kAtlas, "coin_bar", {-0.4f, 8.2f, 0.f}, 1.2f)->gameObject();
  handler->coinCount = AppArt::AddText(coins->transform(), "coinCount", "0", {0.35f, -0.02f, -0.1f}, 0.52f, rt::Color::white());
  AppArt::AddButton(coins->transform(), "btnCoinStore", kAtlas, "btn_plus", {1.45f, 0.f, -0.1f}, member, "OnClickCoinStore");

  // The banners stand on a row along the bottom, from the right; SetEventBanner places the shown ones.
  rt::GameObject* banners = AppArt::Child(t, "eventBanners", {0.f, -4.6f, 0.f});
  // The starting places of both banners are slots 0 and 1 of EventBannerOffsetX at the height
  // SetEventBanner uses, so they agree before the first call.
  rt::GameObject* spin = AppArt::AddSprite(banners->transform(), "dailySpin", kAtlas, "btn_spin", {5.f, -3.f, -0.1f})->gameObject();
  auto* spinTimer = spin->AddComponent<DailySpinTimer>();
  AppArt::AddSprite(spin->transform(), "plate", kAtlas, "timer_plate", {0.f, -0.95f, -0.05f}, 0.9f);
  spinTimer->nextSpinTimer = AppArt::AddText(spin->transform(), "nextSpinTimer", "Spin!", {0.f, -0.95f, -0.1f}, 0.36f, rt::Color::white());
  // The click goes to the spin object itself, not to member, because this handler's table has no
  // OnClickDailySpin.
  AppArt::MakeButton(spin, spin, "OnClickDailySpin");
  spinTimer->collider = spin->GetComponent<rt::BoxCollider>();
  handler->dailySpin = spinTimer;

  rt::GameObject* pack = AppArt::AddSprite(banners->transform(), "starterPack", kAtlas, "banner_starter", {2.f, -3.f, -0.1f})->gameObject();
  AppArt::AddSprite(pack->transform(), "plate", kAtlas, "timer_plate", {0.f, -0.95f, -0.05f}, 0.9f);
  handler->starterPackTimer = AppArt::AddText(pack->transform(), "starterPackTimer", "00:00:00", {0.f, -0.95f, -0.1f}, 0.36f, rt::Color::white());
  AppArt::MakeButton(pack, member, "OnClickStarterPack");
  handler->starterPack = pack;
  return member;
}
