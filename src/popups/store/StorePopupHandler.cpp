/*
 * Runs the shop popup: its coin counter, its scrolling list of packs and coin rows, and the
 * restoring of earlier purchases. Build assembles the objects and wires them to the handler by
 * message name; each opening then refreshes the counter and calls MakeStoreItems, which returns
 * the old rows to the pool and lays out new ones from SHOP_ITEM_KEYS. displayMode decides whether
 * a short list with a More button or the full list is made. Rows hold a pointer to the handler and
 * call MoveToMyCoin after a sale, which also brings the counter up to date.
 */
#include "popups/store/StorePopupHandler.h"

#include "app/root/Director.h"
#include "app/store/ProductCheck.h"
#include "app/store/StoreResult.h"
#include "app/store/Tollvane.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "framework/util/SpriteTextMeshEx.h"
#include "popups/common/PopupKit.h"
#include "popups/store/StoreArt.h"
#include "popups/store/StoreItem.h"
#include "popups/store/StoreListClip.h"
#include "popups/store/StorePackageItem.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/Tweens.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

using Pallomir::Diagnostics::Debugger;
using Pallomir::Wallet;

// These names are what Build hands to the buttons and the scroll area, so a rename has to be made
// in both places.
RT_MESSAGES(StorePopupHandler, {"DoDataExchange", &StorePopupHandler::DoDataExchange},
            {"OnEnterPopup", &StorePopupHandler::OnEnterPopup}, {"OnLeavePopup", &StorePopupHandler::OnLeavePopup},
            {"OnEscape", &StorePopupHandler::OnEscape}, {"OnClickClose", &StorePopupHandler::OnClickClose},
            {"OnClickMore", &StorePopupHandler::OnClickMore}, {"OnClickRestore", &StorePopupHandler::OnClickRestore},
            {"OnScroll", &StorePopupHandler::OnScroll});

namespace {

constexpr float kFirstY = 6.5f;
constexpr float kPackPitch = 4.0f;
constexpr float kCoinPitch = 1.8f;
constexpr float kCoinLift = 0.3f;
constexpr float kEndMargin = 0.2f;
// The list's top (list units) sits at the window's top.
constexpr float kTop = kFirstY + kEndMargin;

}  // namespace

// The order here is the order on screen. Packs must stay ahead of the coin rows, because the short
// list stops at the third coin row and would lose any pack after it.
StorePopupHandler::StorePopupHandler()
    : SHOP_ITEM_KEYS{"starterpack", "taffolin", "candy", "jelly", "cookie", "coin120", "coin660", "coin1320",
                     "coin2880", "coin7800", "coin16800", "adfree"} {}

// Decides which kind of row a key gets; a key not named here is laid out as a coin row.
bool StorePopupHandler::IsPackKey(const std::string& key) {
  for (const char* k : {"starterpack", "taffolin", "candy", "jelly", "cake", "cookie"})
    if (key == k) return true;
  return false;
}

void StorePopupHandler::Awake() { Director::InspectPublicField(this); }

// The restore button is made by Build but hidden at every opening. The list is rebuilt here too,
// so that a pack bought or an item gained since the last visit is taken into account.
void StorePopupHandler::OnEnterPopup(const rt::Any&) {
  PopupKit::Show(restoreButton, false);
  UpdateCoin();
  MakeStoreItems();
  QVSoundHelper::Play("popup");
}

// The next opening starts with the short list again.
void StorePopupHandler::OnLeavePopup() { displayMode = DISPLAY_MODE::SHORT; }

void StorePopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName);
}

void StorePopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

// The rows are made anew rather than added to, as the longer list also has packs in the middle
// that the short one skipped.
void StorePopupHandler::OnClickMore(rt::tk::UIItem*) {
  displayMode = DISPLAY_MODE::LONG;
  MakeStoreItems();
}

// Gives back non-consumable products that the wallet does not hold. The lambda captures nothing,
// so it works even if the popup has closed before the answer.
void StorePopupHandler::OnClickRestore(rt::tk::UIItem*) {
  Scene::Lock("Loading");
  Pallomir::Store::Tollvane::RestoreAllPurchases([](const std::string& result, const std::vector<std::string>& ids) {
    // Unlocked before the result is looked at, so that a failed restore frees the scene too.
    Scene::Unlock();
    TollvaneContext* catalogue = Pallomir::Context::Tollvane.get();
    if (Pallomir::Store::IsSuccess(result) && catalogue)
      for (const std::string& id : ids) {
        const Pallomir::ShopItem* product = catalogue->GetShopItemByPriceID(id);
        // The rewards test also protects the front() call below.
        if (!product || product->consumable() || product->rewards.empty()) {
          // The id comes from the store, so its length in the log is limited to 64 characters.
          Debugger::Log("Tollvane.UpdateInventory Skipping Item : ", id.substr(0, 64));
          continue;
        }
        const Pallomir::InventoryItem* held = Wallet::Get(product->rewards.front().itemId);
        // Makes a repeated restore harmless: an item already held is not gained a second time.
        if (!held || held->count == 0) {
          Wallet::Gain(*product, "restore", 0.f);
          Wallet::Save();
        }
      }
    rt::Prefs::SetInt(kRestoredKey, 1);
  });
}

void StorePopupHandler::OnScroll(rt::tk::ScrollableArea* area) {
  if (displayMode == DISPLAY_MODE::SHORT) {
    // The short list does not scroll: no shadow at either end.
    PopupKit::Show(bottomShadow, false);
    PopupKit::Show(topShadow, false);
    return;
  }
  // 0 is the top of the list and 1 its end. With no area the list counts as being at the top.
  const float v = area ? area->Value() : 0.f;
  // Scrolling calls this often, so the active state is only touched when it changes. A shadow
  // shows while there is more to see on its side: at 0.5 both are on, at 1 only the top one.
  if (topShadow && topShadow->activeSelf() != (v != 0.f)) topShadow->SetActive(v != 0.f);
  if (bottomShadow && bottomShadow->activeSelf() != (v != 1.f)) bottomShadow->SetActive(v != 1.f);
}

void StorePopupHandler::UpdateCoin() {
  Pallomir::SpriteTextMeshEx::IncreaseNumberWithAnimation(coin, Wallet::GetItemCount("coin"), 0.3f);
}

// Sends four coins from the row to the counter, each a tenth of a second after the one before, and
// lets the counter catch up when the first arrives. The balance has already been changed by the
// grant; this is only its display.
void StorePopupHandler::MoveToMyCoin(rt::Transform* coinStart) {
  if (!coinStart || !myCoinRoot || !coinFlight) return;
  const rt::Vector3 start = coinStart->position();
  rt::Ref<StorePopupHandler> self(this);
  for (int i = 0; i < 4; ++i) {
    rt::GameObject* coin = QVPool::GetItem("CoinItem", coinFlight);
    // An empty pool costs one coin of the show, not the rest.
    if (!coin) continue;
    // The list's camera draws after the popup's, so a coin that only the popup camera drew would
    // vanish behind the rows while crossing the window.
    StoreArt::SetLayer(coin, StoreArt::kOverListLayer);
    // Each coin lies 0.1 nearer than the last, which keeps their overlap in a fixed order.
    const float dz = -0.1f * static_cast<float>(i);
    // Takes x and y from the row but z from coinFlight, to fly in front of the popup's content.
    coin->transform()->SetPosition({start.x, start.y, coinFlight->position().z + dz});
    // Coins come from the pool and the last flight left them at 1.1, so the scale is reset.
    coin->transform()->SetLocalScale({1.f, 1.f, 1.f});
    if (rt::Transform* trail = coin->transform()->Find("Trail")) trail->gameObject()->SetActive(true);
    const rt::Vector3 s = coin->transform()->position();
    // The added z cancels the counter's own, leaving coinFlight's z plus dz: the coin keeps its
    // depth along the whole path.
    const rt::Vector3 t = myCoinRoot->position() + rt::Vector3{0.f, 0.f, coinFlight->position().z + dz - myCoinRoot->position().z};
    // The curve passes through this point, 30% of the way to the counter.
    rt::Vector3 m = s + (t - s) * 0.3f;
    m.x *= 1.001f;
    rt::tw::PathOptions path;
    path.type = rt::tw::PathType::CatmullRom;
    path.resolution = 10;
    rt::Ref<rt::GameObject> coinRef(coin);
    rt::tw::Sequence* flight = rt::tw::NewSequence();
    flight->Insert(0.1f * static_cast<float>(i), rt::tw::DOPath(coin->transform(), {s, m, t}, 1.f, path)->SetEase(rt::tw::Ease::InSine));
    flight->Insert(0.1f * static_cast<float>(i), rt::tw::DOScale(coin->transform(), 1.1f, 1.f)->SetEase(rt::tw::Ease::InSine));
    flight->OnComplete([coinRef] {
      // The coin may have been destroyed or already given back by the time it lands; returning it
      // twice is avoided by asking the pool first.
      if (rt::GameObject* c = coinRef.get(); c && QVPool::IsOccupied(c)) QVPool::Abandon(c);
    });
    flight->Play();
  }
  rt::Transform* counter = myCoinRoot;
  rt::tw::Sequence* punch = rt::tw::NewSequence();
  // Matches the one-second flight of the first coin. The others land at 1.1, 1.2 and 1.3 seconds,
  // the sound comes at 1.2, and the counter swells and settles by 1.5.
  punch->AppendInterval(1.f);
  punch->AppendCallback([self] {
    // The popup may have closed during the flight, so the handler is checked before use.
    if (StorePopupHandler* h = self.get()) h->UpdateCoin();
  });
  punch->AppendInterval(0.2f);
  punch->AppendCallback([] { QVSoundHelper::Play("coin_get"); });
  punch->Append(rt::tw::DOScale(counter, 1.3f, 0.15f)->SetEase(rt::tw::Ease::OutSine));
  punch->Append(rt::tw::DOScale(counter, 1.f, 0.15f)->SetEase(rt::tw::Ease::OutSine));
  punch->Play();
}

// Gives the rows back to the pool, leaving out those that are gone or already returned. The More
// button is hidden as well; MakeStoreItems shows it again if the new list is cut short.
void StorePopupHandler::ClearItems() {
  for (rt::GameObject* row : poolItems)
    if (row && QVPool::IsOccupied(row)) QVPool::Abandon(row);
  poolItems.clear();
  PopupKit::Show(moreButton, false);
}

// Walks the keys from top to bottom, with y as the top of the next free slot. With every product
// on offer the short list holds two packs at 6.5 and 2.5, then coin slots at -1.5 and -3.3,
// leaving y at -5.1. A skipped key does not move y, so no gaps appear.
void StorePopupHandler::MakeStoreItems() {
  ClearItems();
  float y = kFirstY;
  int packs = 0, coinRows = 0;
  TollvaneContext* catalogue = Pallomir::Context::Tollvane.get();
  for (const std::string& key : SHOP_ITEM_KEYS) {
    const Pallomir::ShopItem* product = catalogue ? catalogue->GetShopItemByID(key) : nullptr;
    if (!product) {
      Debugger::Assert(false, "ShopItem Key Must Exist. " + key);
      continue;
    }
    if (!product->enabled) continue;
    // The starter pack is offered once; this mark is what takes it off the list.
    if (key == "starterpack" && rt::Prefs::GetInt("STARTER_PACK_BUY", 0) == 1) continue;
    // Without this the row would hide itself in UpdateItem yet still take up a slot.
    if (key == "adfree" && Wallet::GetItemCount("adfree") >= 1) continue;
    const bool pack = IsPackKey(key);
    // Skips rather than stops, since the coin rows still have to come after the packs.
    if (pack && packs >= 2 && displayMode != DISPLAY_MODE::LONG) continue;
    // The third coin row ends the short list, and reaching it is what brings up the More button.
    // The keys after it, adfree among them, are seen only in the long list.
    if (!pack && coinRows > 1 && displayMode == DISPLAY_MODE::SHORT) {
      PopupKit::Show(moreButton, true);
      break;
    }
    // A pack must fill all four reward slots, a coin row needs one reward. What cannot be sold is
    // logged and left out instead of being shown with blanks.
    if (auto why = Pallomir::Store::ProductCheck::WhyNotSellable(*product, pack ? StorePackageItem::kRewardsShown : 1)) {
      Debugger::LogError("StorePopupHandler.MakeStoreItems : ", key, " is left out: ", *why);
      continue;
    }
    if (pack) {
      auto* row = QVPool::GetItem<StorePackageItem>(StorePackageItem::kPoolName, contents);
      // Leaves y and the counts alone, so a failed pool request does not leave a hole.
      if (!row) continue;
      row->transform()->SetLocalPosition({0.f, y, -0.1f});
      // A pooled row may come back with another scale from its last parent or use.
      row->transform()->SetLocalScale({1.f, 1.f, 1.f});
      row->UpdateItem(key, this);
      poolItems.push_back(row->gameObject());
      ++packs;
      y -= kPackPitch;
    } else {
      auto* row = QVPool::GetItem<StoreItem>(StoreItem::kPoolName, contents);
      if (!row) continue;
      row->transform()->SetLocalPosition({0.f, y + kCoinLift, -0.1f});
      row->transform()->SetLocalScale({1.f, 1.f, 1.f});
      row->UpdateItem(key, this);
      poolItems.push_back(row->gameObject());
      ++coinRows;
      y -= kCoinPitch;
    }
  }
  if (scroll) {
    // The short list above gives 6.5 + 5.1 + 0.2 = 11.8 units, just under the 12 that a window 6
    // high shows at half scale, so it has no need to scroll.
    scroll->SetContentLength(kFirstY - y + kEndMargin);
    scroll->SetValue(0.f);
  }
  // Setting the value may not report a scroll, and the mode may have changed, so the shadows are
  // brought up to date directly.
  OnScroll(scroll);
}

float StorePopupHandler::ContentLength() const { return scroll ? scroll->ContentLength() : 0.f; }

// Builds the popup under root and returns its member object. The row templates are registered
// first because the pool makes rows from them when the popup opens.
rt::GameObject* StorePopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  StoreItem::RegisterTemplate();
  StorePackageItem::RegisterTemplate();
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<StorePopupHandler>();
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  rt::Camera* popupCam = SceneMember::CameraOf(f.member);
  // The popup's camera leaves the list to the list's own.
  if (popupCam) popupCam->cullingMask &= ~(1 << StoreArt::kListLayer);

  PopupKit::Sliced(form, "panel", "popup_panel", {540.f, 900.f}, {0.f, -0.1f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {460.f, 112.f}, {0.f, 4.25f, 0.1f});
  PopupKit::Text(form, "title", "SHOP", {0.f, 4.32f, -0.1f}, 0.54f, PopupKit::kWhite, true, true);
  PopupKit::IconButton(form, "close", "btn_close", {2.42f, 4.05f, -0.2f}, 0.9f, target, "OnClickClose");

  PopupKit::Sliced(form, "coinWell", "popup_inner", {250.f, 76.f}, {-1.25f, 3.4f, 0.1f});
  rt::GameObject* myCoin = rt::GameObject::Create("myCoinRoot", form);
  myCoin->transform()->SetLocalPosition({-2.05f, 3.42f, -0.1f});
  h->myCoinRoot = myCoin->transform();
  PopupKit::Sprite(myCoin->transform(), "icon", "icon_coin", {0.f, 0.f, 0.f}, 0.7f);
  h->coin = PopupKit::Text(form, "coin", "0", {-1.05f, 3.4f, -0.1f}, 0.4f, PopupKit::kInk, true);
  rt::tk::UIItem* restore = PopupKit::Button(form, "restore", "btn_purple", {220.f, 76.f}, {1.35f, 3.4f, -0.1f}, "Restore",
                                             target, "OnClickRestore", 0.3f);
  h->restoreButton = restore->gameObject();

  // The list: a window 5 x 6 units, its rows at half scale, drawn through its own camera.
  PopupKit::Sliced(form, "listWell", "popup_inner", {520.f, 620.f}, {0.f, -0.05f, 0.2f});
  rt::GameObject* window = rt::GameObject::Create("listWindow", form);
  window->transform()->SetLocalPosition({0.f, -0.05f, 0.f});
  rt::GameObject* area = rt::GameObject::Create("scroll", window->transform());
  area->transform()->SetLocalScale({kListScale, kListScale, 1.f});
  area->layer = StoreArt::kListLayer;
  auto* scroll = area->AddComponent<rt::tk::ScrollableArea>();
  rt::GameObject* background = rt::GameObject::Create("background", area->transform());
  background->layer = StoreArt::kListLayer;
  background->transform()->SetLocalPosition({0.f, 0.f, 0.5f});
  // Divided by the list's scale, because the area shrinks its children: the box ends up exactly as
  // large as the window.
  background->AddComponent<rt::BoxCollider>()->size = {kWindowWidth / kListScale, kWindowHeight / kListScale, 0.2f};
  auto* backgroundItem = background->AddComponent<rt::tk::UIItem>();
  // Lets a drag that begins on a row's button reach the background, so the list can be scrolled
  // from there.
  backgroundItem->registerPressFromChildren = true;
  rt::GameObject* contents = rt::GameObject::Create("contents", background->transform());
  contents->layer = StoreArt::kListLayer;
  // Half the window is 6 list units, so contents sits at 6 - 6.7 = -0.7 and the first row's top,
  // 6.5, lands at 5.8, the end margin below the window's edge. The z undoes the background's own
  // offset.
  contents->transform()->SetLocalPosition({0.f, 0.5f * kWindowHeight / kListScale - kTop, -0.5f});
  h->contents = contents->transform();
  scroll->contentContainer = contents->transform();
  scroll->SetBackgroundUIItem(backgroundItem);
  // In list units like the content length, as the two are compared to find how far the list can
  // scroll.
  scroll->SetVisibleAreaLength(kWindowHeight / kListScale);
  scroll->sendMessageTarget = target;
  scroll->SendMessageOnScrollMethodName = "OnScroll";
  h->scroll = scroll;
  // The shadows hang on the window, not on contents, so they stay at its edges while the rows
  // move.
  rt::tk::SlicedSprite* top = StoreArt::Sliced(window->transform(), "topShadow", "shadow_top", {500.f, 34.f},
                                               {0.f, 0.5f * kWindowHeight - 0.17f, -1.f});
  rt::tk::SlicedSprite* bottom = StoreArt::Sliced(window->transform(), "bottomShadow", "shadow_bottom", {500.f, 34.f},
                                                  {0.f, -0.5f * kWindowHeight + 0.17f, -1.f});
  // On the list's layer they are drawn by the list's camera together with the rows; on the popup's
  // they would end up behind them.
  StoreArt::SetLayer(top->gameObject(), StoreArt::kListLayer);
  StoreArt::SetLayer(bottom->gameObject(), StoreArt::kListLayer);
  h->topShadow = top->gameObject();
  h->bottomShadow = bottom->gameObject();
  // A child of the member rather than of the form, beside the curtain that the clip copies onto
  // the list.
  rt::GameObject* clipHolder = rt::GameObject::Create("listCam", f.member->transform());
  rt::Transform* curtain = f.member->transform()->Find("curtain");
  h->listClip = StoreListClip::Make(clipHolder, popupCam, window->transform(), {kWindowWidth, kWindowHeight},
                                    curtain ? curtain->gameObject() : nullptr);

  rt::tk::UIItem* more = PopupKit::Button(form, "more", "btn_blue", {300.f, 100.f}, {0.f, -3.72f, -0.1f}, "More", target,
                                          "OnClickMore", 0.4f);
  h->moreButton = more->gameObject();
  rt::GameObject* flight = rt::GameObject::Create("coinFlight", form);
  // This z is the depth of the flying coins, in front of the popup's other parts.
  flight->transform()->SetLocalPosition({0.f, 0.f, -3.f});
  h->coinFlight = flight->transform();
  return f.member;
}
