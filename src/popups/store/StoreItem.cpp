/*
 * Fills and sells one coin row of the shop list. RegisterTemplate builds the row's objects once as
 * a prefab, and UpdateItem then dresses a pooled row for a product key, mixing fixed looks from
 * kLooks with the amount and price from the catalogue. ShopInfo is the one lookup the other
 * queries rest on, so storeKey has to be set before any of them is asked. A press on the buy
 * button locks the scene, asks the store, and on success grants the product, stops the ads and
 * sends coins flying through the popup handler.
 */
#include "popups/store/StoreItem.h"

#include "app/store/PurchaseGrant.h"
#include "app/store/StoreResult.h"
#include "app/store/Tollvane.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/pool/QVRecycler.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "popups/common/PopupKit.h"
#include "popups/store/StoreArt.h"
#include "popups/store/StorePopupHandler.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"
#include "services/ads/AdManager.h"

using Pallomir::Diagnostics::Debugger;

// The button in RegisterTemplate sends its press by this name, so the two strings must stay equal.
RT_MESSAGES(StoreItem, {"OnClickStoreItem", &StoreItem::OnClickStoreItem});

namespace {

// How a coin row looks by key; rows of other keys keep the template's look.
struct CoinRowLook {
  // Compared with the whole store key, so one key matches at most one look.
  const char* key;
  bool sale;
  const char* coinSprite;
  float coinScale;
  const char* badge;  // none: hidden
  const char* saleText;
  // On a sale row this is the amount before the bonus, written out by hand, while the total in
  // rewardText2 comes from the catalogue; the two have to be kept in step.
  const char* rewardText1;  // none: the reward count
  float rewardScale;
};
// The amounts and percentages agree with each other: 2400 with +20% makes 2880, and 12000 with
// +40% makes 16800. A change to a pack's count in the catalogue needs a matching change here.
constexpr CoinRowLook kLooks[] = {
    {"coin120", false, "store_coin1", 1.f, nullptr, nullptr, nullptr, 0.6f},
    {"coin660", true, "store_coin2", 1.f, "badge_Most", "+10%", "600", 0.5f},
    {"coin1320", true, "store_coin3", 1.f, nullptr, "+10%", "1200", 0.5f},
    {"coin2880", true, "store_coin4", 1.f, nullptr, "+20%", "2400", 0.5f},
    {"coin7800", true, "store_coin5", 1.f, nullptr, "+30%", "6000", 0.5f},
    {"coin16800", true, "store_coin6", 1.f, "badge_best", "+40%", "12000", 0.5f},
    {"adfree", false, "image_adfree", 0.8f, nullptr, nullptr, "adfree", 0.6f},
};

// Row geometry (list units): a coin row's slot is 1.8 high, its picture centred 1.2 below its top.
constexpr float kMiddle = -1.2f;
// The height of reward text 1 at scale 1, and the template's scale.
constexpr float kRewardHeight = 1.1f;
constexpr float kTemplateRewardScale = 0.5f;

// Refits the text the mesh already holds to the given height, at most 3.2 units wide. It reads the
// mesh's own text, so it has to run after SetText.
void SetHeight(rt::tk::TextMesh* mesh, float height) {
  if (!mesh) return;
  PopupKit::SetTextFit(mesh, mesh->text(), height, 3.2f);
}

}  // namespace

// Looks the product up once per key and keeps the pointer. A failed lookup is not kept as an
// answer: while the pointer is null each call tries again, so a catalogue that becomes available
// later is still found.
const Pallomir::ShopItem* StoreItem::ShopInfo() {
  if (cachedKey_ != storeKey || !shopInfo_) {
    TollvaneContext* c = Pallomir::Context::Tollvane.get();
    shopInfo_ = c ? c->GetShopItemByID(storeKey) : nullptr;
    cachedKey_ = storeKey;
  }
  return shopInfo_;
}

// Only the first reward counts for a coin row; a product that is unknown or has no rewards gives
// null.
const Pallomir::ShopItem::Package* StoreItem::RewardInfo() {
  const Pallomir::ShopItem* s = ShopInfo();
  return s && !s->rewards.empty() ? &s->rewards.front() : nullptr;
}

// A missing product or one without rewards counts as not bought, so its row is still shown.
bool StoreItem::Purchased() {
  const Pallomir::ShopItem* s = ShopInfo();
  const Pallomir::ShopItem::Package* r = RewardInfo();
  return s && r && !s->consumable() && Pallomir::Wallet::GetItemCount(r->itemId) > 0;
}

std::string StoreItem::ItemKey() {
  const Pallomir::ShopItem::Package* r = RewardInfo();
  return r ? r->itemId : std::string();
}

// An unknown product gives false here, the same answer as a consumable one.
bool StoreItem::IsNonconsumable() {
  const Pallomir::ShopItem* s = ShopInfo();
  return s && !s->consumable();
}

int StoreItem::RewardCount() {
  const Pallomir::ShopItem::Package* r = RewardInfo();
  return r ? r->count : 0;
}

rt::Transform* StoreItem::TF() { return transform(); }

// Rows are reused, so whatever an earlier key may have changed (active state, badge, picture
// scale, sale flag) is put back before the look for the new key is applied.
void StoreItem::UpdateItem(const std::string& key, StorePopupHandler* owner) {
  storeKey = key;
  handler = owner;
  // The key and handler are already set at this point, as Purchased needs the key; the rest of a
  // hidden row is left as it was.
  if (Purchased()) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  PopupKit::Show(badge ? badge->gameObject() : nullptr, false);
  if (coinSprite) coinSprite->transform()->SetLocalScale({1.f, 1.f, 1.f});
  IsSale = false;
  // Taken as text once, since it serves both as the fallback for rewardText1 and as the total in
  // rewardText2.
  const std::string count = std::to_string(RewardCount());
  float rewardScale = kTemplateRewardScale;
  for (const CoinRowLook& look : kLooks) {
    if (key != look.key) continue;
    IsSale = look.sale;
    if (coinSprite) {
      coinSprite->SetSprite(look.coinSprite);
      coinSprite->transform()->SetLocalScale({look.coinScale, look.coinScale, 1.f});
    }
    if (look.badge && badge) {
      badge->SetSprite(look.badge);
      PopupKit::Show(badge->gameObject(), true);
    }
    // A row without sale text keeps its old one unseen: saleText is a child of the ribbon, which
    // is hidden when IsSale is false.
    if (look.saleText) PopupKit::SetText(saleText, look.saleText);
    PopupKit::SetText(rewardText1, look.rewardText1 ? look.rewardText1 : count);
    rewardScale = look.rewardScale;
  }
  // A sale row shows its base amount above the total; a plain row its one amount in the middle.
  if (rewardText1) rewardText1->transform()->SetLocalPosition({-1.1f, IsSale ? kMiddle + 0.36f : kMiddle, -0.1f});
  // For coin660 this is 1.1 * 0.5 = 0.55 units, for coin120 1.1 * 0.6 = 0.66. The text has been
  // set above, which SetHeight relies on.
  SetHeight(rewardText1, kRewardHeight * rewardScale);
  PopupKit::Show(ribbonSprite ? ribbonSprite->gameObject() : nullptr, IsSale);
  PopupKit::Show(rewardText2 ? rewardText2->gameObject() : nullptr, IsSale);
  PopupKit::SetText(rewardText2, count);
  const Pallomir::ShopItem* s = ShopInfo();
  // With no product the label is just the currency and a space.
  PopupKit::SetText(priceText, "USD " + (s ? s->price : std::string()));
}

// The lock is taken before the request and released at the end of the callback on success and
// failure alike, so no path through the callback may return early.
void StoreItem::OnClickStoreItem(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  const Pallomir::ShopItem* found = ShopInfo();
  if (!found) {
    Debugger::LogError("StoreItem.OnClickStoreItem : no product ", storeKey);
    return;
  }
  Scene::Lock("Loading...");
  // Copied, so that the callback grants the product that was pressed even if the row has been
  // given another key or the catalogue entry has changed by then.
  const Pallomir::ShopItem product = *found;
  // The row may be gone when the answer comes; the callback therefore asks the reference for it
  // and checks for null.
  rt::Ref<StoreItem> self(this);
  Pallomir::Store::Tollvane::AskForBuy(product.GetPriceID(), product.consumable(), [self, product](const std::string& result) {
    if (Pallomir::Store::IsSuccess(result)) {
      // Granted whatever became of the row meanwhile: the purchase is the player's.
      if (product.id != "adfree") QVSoundHelper::Play("coin");
      // The lambda reports each reward package to the analytics under its own item and count.
      Pallomir::Store::PurchaseGrant::Grant(product, "iap", [](const Pallomir::ShopItem::Package& p) {
        StoreArt::ReportPurchaseGain(p.itemId, p.count);
      });
      // Done after any successful purchase from this row, coin packs included.
      if (AdManager* ads = AdManager::Get()) ads->Stop();
      StoreItem* row = self.get();
      // The no-ads product brings no coins, so nothing flies for it. The handler is read through
      // the row, hence both checks.
      if (row && row->handler && product.id != "adfree") row->handler->MoveToMyCoin(row->coinRoot);
    }
    Scene::Unlock();
  });
}

void StoreItem::RegisterTemplate() {
  // The pool looks templates up by their lower-cased name.
  if (rt::Prefabs::Exists("storeitem")) return;
  // The lambda builds the row each time the prefab is made. Everything is placed around kMiddle,
  // below the row's origin, so the origin is the row's top.
  rt::Prefabs::Register("storeitem", [](rt::GameObject& root) {
    root.AddComponent<QVRecycler>();
    auto* row = root.AddComponent<StoreItem>();
    rt::Transform* t = root.transform();
    StoreArt::Sliced(t, "bg", "row_coin", {940.f, 164.f}, {0.f, kMiddle, 0.3f});
    rt::GameObject* coinRoot = rt::GameObject::Create("coinRoot", t);
    coinRoot->transform()->SetLocalPosition({-3.55f, kMiddle, -0.1f});
    row->coinRoot = coinRoot->transform();
    row->coinSprite = StoreArt::Sprite(coinRoot->transform(), "coinSprite", "store_coin1", {0.f, 0.f, 0.f});
    row->badge = StoreArt::Sprite(t, "badge", "badge_Most", {-3.35f, kMiddle + 0.62f, -0.3f}, 0.9f);
    row->rewardText1 = PopupKit::Text(t, "rewardText1", "0", {-1.1f, kMiddle, -0.1f}, kRewardHeight * kTemplateRewardScale,
                                      PopupKit::kInk, true);
    row->ribbonSprite = StoreArt::Sprite(t, "ribbonSprite", "ribbon_sale", {0.65f, kMiddle + 0.36f, -0.1f}, 1.f);
    // Hung on the ribbon, so it moves and hides with it.
    row->saleText = PopupKit::Text(row->ribbonSprite->transform(), "saleText", "+10%", {-0.1f, 0.02f, -0.05f}, 0.42f,
                                   PopupKit::kWhite, true, true);
    row->rewardText2 = PopupKit::Text(t, "rewardText2", "0", {-0.45f, kMiddle - 0.38f, -0.1f}, 0.7f, PopupKit::kPinkText, true, true);
    rt::tk::UIItem* buy = PopupKit::Button(t, "buy", "btn_green", {300.f, 118.f}, {3.2f, kMiddle, -0.1f}, "USD 0.99", &root,
                                           "OnClickStoreItem", 0.44f);
    // The price is written on the button's own label, so this name must match the child that
    // PopupKit::Button makes.
    row->priceText = buy->transform()->Find("label")->gameObject()->GetComponent<rt::tk::TextMesh>();
    // Has to come last: it puts the objects that exist by now on the list's layer, and a child
    // added later would be missed and not drawn by the list's camera.
    StoreArt::SetLayer(&root, StoreArt::kListLayer);
  });
}
