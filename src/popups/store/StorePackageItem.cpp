/*
 * Fills and sells one pack row of the shop list. RegisterTemplate lays out the row once as a
 * prefab with four reward slots; UpdateItem then looks up the product for a key and writes its
 * title, picture, counts and price into those objects. The product found there is kept in
 * shopInfo, and the buy button works from it, so a row must be updated before it can sell. A
 * successful purchase is granted through PurchaseGrant, and the popup handler then animates the
 * coins.
 */
#include "popups/store/StorePackageItem.h"

#include "app/store/PurchaseGrant.h"
#include "app/store/StoreResult.h"
#include "app/store/Tollvane.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/pool/QVRecycler.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/TollvaneContext.h"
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

// The buy button made in RegisterTemplate sends its press by this name.
RT_MESSAGES(StorePackageItem, {"OnClickStoreItem", &StorePackageItem::OnClickStoreItem});

namespace {

// The parts of a pack's look that are fixed here; counts and price come from the catalogue.
struct PackLook {
  const char* key;
  const char* title;
  const char* icon;
  bool badge;
};
// A pack sold in the list needs an entry here, or its row keeps the title and picture it had
// before.
constexpr PackLook kLooks[] = {
    {"starterpack", "Starter Pack", "image_pack_starter", true}, {"taffolin", "Taffolin Pack", "image_pack_taffolin", false},
    {"candy", "Candy Pack", "image_pack_candy", false},          {"jelly", "Jelly Pack", "image_pack_jelly", false},
    {"cake", "Cake Pack", "image_pack_cake", false},             {"cookie", "Cookie Pack", "image_pack_cookie", false},
};

// Row geometry (list units): a pack row's slot is 4 high, its middle 1.95 below its top.
constexpr float kMiddle = -1.95f;
// A reward slot is 1.18 units square: the icon above its middle, the count in its lower part, at most
// the slot's inner width wide.
constexpr float kIconRise = 0.13f, kIconScale = 0.72f;
constexpr float kCountDrop = -0.37f, kCountHeight = 0.3f, kCountWidth = 1.f;

// The count of reward k as text; a null product or an index past the last reward gives "0", so
// callers need no check of their own.
std::string CountOf(const Pallomir::ShopItem* s, std::size_t k) {
  return s && k < s->rewards.size() ? std::to_string(s->rewards[k].count) : std::string("0");
}

}  // namespace

// The badge is hidden first because the row may have shown the starter pack before; only a look
// that has one turns it on again.
void StorePackageItem::UpdateItem(const std::string& key, StorePopupHandler* owner) {
  handler = owner;
  storeKey = key;
  PopupKit::Show(badge ? badge->gameObject() : nullptr, false);
  TollvaneContext* c = Pallomir::Context::Tollvane.get();
  shopInfo = c ? c->GetShopItemByID(key) : nullptr;
  for (const PackLook& look : kLooks) {
    if (key != look.key) continue;
    if (packageIcon) packageIcon->SetSprite(look.icon);
    PopupKit::SetText(titleText, look.title);
    PopupKit::Show(badge ? badge->gameObject() : nullptr, look.badge);
  }
  PopupKit::SetText(priceText, "USD " + (shopInfo ? shopInfo->price : std::string()));
  // The figure beside the coin picture is the first reward's count, so a pack's coins must be
  // listed first. The same reward appears again in slot 0.
  PopupKit::SetText(rewardCoin, CountOf(shopInfo, 0));
  for (std::size_t k = 0; k < kRewardsShown; ++k) {
    PopupKit::SetTextFit(rewardItem[k], CountOf(shopInfo, k), kCountHeight, kCountWidth);
    // A count can fall back to "0", but there is no item to draw for a missing reward, so its icon
    // stays as it is.
    if (shopInfo && k < shopInfo->rewards.size()) StoreArt::SetRewardIcon(rewardIcon[k], shopInfo->rewards[k].itemId);
  }
}

void StorePackageItem::UnLockItems() { Pallomir::Store::PurchaseGrant::UnLockItems(); }

// Locks the scene, then asks the store; the callback unlocks on both outcomes as its last step, so
// it must not return before that.
void StorePackageItem::OnClickStoreItem(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  if (!shopInfo) {
    Debugger::LogError("StorePackageItem.OnClickStoreItem : no product ", storeKey);
    return;
  }
  Scene::Lock("Loading...");
  // Copied because shopInfo belongs to whatever key the row shows when the answer comes, and the
  // grant must be for the pack that was pressed.
  const Pallomir::ShopItem product = *shopInfo;
  rt::Ref<StorePackageItem> self(this);
  Pallomir::Store::Tollvane::AskForBuy(product.GetPriceID(), product.consumable(), [self, product](const std::string& result) {
    if (Pallomir::Store::IsSuccess(result)) {
      QVSoundHelper::Play("coin");
      // The rewards, the unlocks and the starter pack's mark, stored together.
      Pallomir::Store::PurchaseGrant::Grant(product, "iap", [](const Pallomir::ShopItem::Package& p) {
        StoreArt::ReportPurchaseGain(p.itemId, p.count);
      });
      if (AdManager* ads = AdManager::Get()) ads->Stop();
      StorePackageItem* row = self.get();
      // The grant above does not depend on the row; only the animation does, and it is skipped
      // when the row or its handler is gone.
      if (row && row->handler) row->handler->MoveToMyCoin(row->coinRoot);
    }
    Scene::Unlock();
  });
}

// The prefab is registered under the lower-cased form of kPoolName. The early return makes
// repeated calls harmless, as each Build of the popup makes one.
void StorePackageItem::RegisterTemplate() {
  if (rt::Prefabs::Exists("packageitem")) return;
  rt::Prefabs::Register("packageitem", [](rt::GameObject& root) {
    root.AddComponent<QVRecycler>();
    auto* row = root.AddComponent<StorePackageItem>();
    rt::Transform* t = root.transform();
    StoreArt::Sliced(t, "bg", "row_pack", {940.f, 372.f}, {0.f, kMiddle, 0.3f});
    row->packageIcon = StoreArt::Sprite(t, "packageIcon", "image_pack_taffolin", {-3.3f, kMiddle + 0.25f, 0.f}, 1.25f);
    row->badge = StoreArt::Sprite(t, "badge", "badge_best", {-3.3f, kMiddle - 1.3f, -0.3f}, 0.95f);
    row->titleText = PopupKit::Text(t, "titleText", "Pack", {0.75f, kMiddle + 1.35f, -0.1f}, 0.66f, PopupKit::kPinkText, true);
    // Marks where the flying coins start, and carries the coin picture so that they rise from it.
    rt::GameObject* coinRoot = rt::GameObject::Create("coinRoot", t);
    coinRoot->transform()->SetLocalPosition({-1.2f, kMiddle + 0.45f, -0.1f});
    row->coinRoot = coinRoot->transform();
    PopupKit::Sprite(coinRoot->transform(), "coin", "icon_coin", {0.f, 0.f, 0.f}, 1.3f);
    row->rewardCoin = PopupKit::Text(t, "rewardCoin", "0", {0.45f, kMiddle + 0.45f, -0.1f}, 0.8f, PopupKit::kInk, true);
    for (std::size_t k = 0; k < kRewardsShown; ++k) {
      // Slot middles fall at -1.55, -0.2, 1.15 and 2.5; slots 1.18 wide leave gaps of 0.17 between
      // them.
      const float x = -1.55f + 1.35f * static_cast<float>(k);
      rt::Vector3 at{x, kMiddle - 0.95f, -0.05f};
      StoreArt::Sliced(t, "slot" + std::to_string(k), "reward_slot", {118.f, 118.f}, {at.x, at.y, 0.1f});
      // The icon in the slot's upper part, the count under it on the slot's pale well in ink: white on the
      // pale icons could not be read, and below the slot it ran onto the row.
      row->rewardIcon[k] = StoreArt::RewardIcon(t, "rewardIcon" + std::to_string(k), "bomb", {at.x, at.y + kIconRise, -0.05f}, kIconScale);
      row->rewardItem[k] = PopupKit::Text(t, "rewardItem" + std::to_string(k), "0", {at.x, at.y + kCountDrop, -0.2f}, kCountHeight,
                                          PopupKit::kInk, true);
    }
    rt::tk::UIItem* buy = PopupKit::Button(t, "buy", "btn_green", {300.f, 130.f}, {3.35f, kMiddle + 0.45f, -0.1f}, "USD 0.99", &root,
                                           "OnClickStoreItem", 0.44f);
    // The label child of the button holds the price, so UpdateItem can write it directly.
    row->priceText = buy->transform()->Find("label")->gameObject()->GetComponent<rt::tk::TextMesh>();
    // Runs after the last child is made, since objects added afterwards would stay off the list's
    // layer and out of its camera.
    StoreArt::SetLayer(&root, StoreArt::kListLayer);
  });
}
