/*
 * Asks the player to confirm a desktop purchase and passes the choice back to the vendor store.
 * Install hooks in a callback that describes the product in a SandboxPurchase and opens the popup
 * with it; OnEnterPopup writes the texts and lifts a lock that is in force. The handler that
 * closes the popup gives a bool, which comes back through the callback passed to ShowPopup, and
 * that callback restores the lock before it answers the store. wasLocked_ and lockedWith_ carry
 * the lock's state from opening to closing. The popup has to be registered under kName before a
 * purchase is asked for.
 */
#include "popups/store/SandboxPurchasePopupHandler.h"

#include "framework/platform/Context.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/TollvaneContext.h"
#include "popups/common/PopupKit.h"
#include "popups/store/StoreArt.h"
#include "runtime/GameObject.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "runtime/vendor/Store.h"
#include "screens/scene/IndicatorWithMessage.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(SandboxPurchasePopupHandler, {"DoDataExchange", &SandboxPurchasePopupHandler::DoDataExchange},
            {"OnEnterPopup", &SandboxPurchasePopupHandler::OnEnterPopup},
            {"OnLeavePopup", &SandboxPurchasePopupHandler::OnLeavePopup}, {"OnEscape", &SandboxPurchasePopupHandler::OnEscape},
            {"OnClickBuy", &SandboxPurchasePopupHandler::OnClickBuy}, {"OnClickCancel", &SandboxPurchasePopupHandler::OnClickCancel});

void SandboxPurchasePopupHandler::OnEnterPopup(const rt::Any& param) {
  QVSoundHelper::Play("popup");
  // A parameter of another type gives null here, and the sheet then shows "?" with an empty price.
  const SandboxPurchase* what = rt::AnyAs<SandboxPurchase>(param);
  PopupKit::SetTextFit(productText, what ? what->title : std::string("?"), 0.5f, 4.4f);
  PopupKit::SetText(priceText, what ? what->price : std::string());
  // The purchase's lock (its indicator would cover the sheet, and it holds the back key) gives way
  // while the player chooses; the sheet's close puts it back until the purchase's answer.
  wasLocked_ = Scene::IsLocked();
  // Cleared on each entry, so that the text of an earlier lock cannot come back with a later one.
  lockedWith_.clear();
  if (wasLocked_) {
    IndicatorWithMessage* indicator = IndicatorWithMessage::instance();
    // A lock can be in force while its indicator is hidden; the text then stays empty, which tells
    // the closing callback to lock without an indicator.
    if (indicator && indicator->gameObject()->activeInHierarchy()) lockedWith_ = indicator->Text();
    Scene::Unlock();
  }
}

void SandboxPurchasePopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName, false);
}

// The bool given to ClosePopup is the answer itself: it arrives as the result in the callback that
// Install passed to ShowPopup.
void SandboxPurchasePopupHandler::OnClickBuy(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, true);
}

void SandboxPurchasePopupHandler::OnClickCancel(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, false);
}

// The store waits for answer, so each path through this callback has to reach it: through the
// popup's result when the sheet was shown, or with false at once when it was not.
void SandboxPurchasePopupHandler::Install() {
  rt::vendor::SetPurchaseConfirmation([](const rt::vendor::Product& product, std::function<void(bool)> answer) {
    SandboxPurchase what;
    TollvaneContext* catalogue = Pallomir::Context::Tollvane.get();
    const Pallomir::ShopItem* item = catalogue ? catalogue->GetShopItemByID(product.definition.id) : nullptr;
    // The catalogue's name is preferred; a product it does not know, or one with an empty name, is
    // shown by its id.
    what.title = item && !item->name.empty() ? item->name : product.definition.id;
    what.price = product.metadata.localizedPriceString;
    rt::GameObject* sheet = Scene::FindRegisteredPopup(kName);
    auto* handler = sheet ? sheet->GetComponent<SandboxPurchasePopupHandler>() : nullptr;
    // The handler is held through rt::Ref and tested before use, as it may be gone when the popup
    // closes. The lock has to return before answer runs, because the answer can lead to the
    // buyer's own Scene::Unlock; in the other order the screen could stay locked. A lock that
    // showed "Loading" returns as Lock(true, "Loading"), one without text as Lock(false, "").
    const bool shown = handler && Scene::ShowPopup(kName, what, [answer, handler = rt::Ref<SandboxPurchasePopupHandler>(handler)](const rt::Any& result) {
      // The purchase's lock is put back until its answer arrives.
      if (SandboxPurchasePopupHandler* h = handler.get(); h && h->wasLocked_) Scene::Lock(!h->lockedWith_.empty(), h->lockedWith_);
      // A result that is not a bool counts as a refusal, just like false.
      const bool* buy = rt::AnyAs<bool>(result);
      answer(buy && *buy);
    });
    // No sheet to ask with: nothing is bought.
    if (!shown) answer(false);
  });
}

rt::GameObject* SandboxPurchasePopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN, 0.65f);
  auto* h = f.member->AddComponent<SandboxPurchasePopupHandler>();
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 520.f}, {0.f, 0.f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {440.f, 106.f}, {0.f, 2.55f, 0.1f});
  PopupKit::SetTextFit(PopupKit::Text(form, "title", "CONFIRM PURCHASE", {0.f, 2.62f, -0.1f}, 0.4f, PopupKit::kWhite, true, true),
                       "CONFIRM PURCHASE", 0.4f, 3.4f);
  StoreArt::Sprite(form, "card", "sandbox_card", {0.f, 1.35f, 0.f}, 0.9f);
  // The product and price written here are placeholders that OnEnterPopup replaces.
  h->productText = PopupKit::Text(form, "product", "Starter Pack", {0.f, 0.42f, -0.1f}, 0.5f, PopupKit::kInk, true);
  h->priceText = PopupKit::Text(form, "price", "$0.99", {0.f, -0.18f, -0.1f}, 0.5f, PopupKit::kPinkText, true);
  PopupKit::Text(form, "notice", kNotice, {0.f, -0.92f, -0.1f}, 0.3f, PopupKit::kInk, false);
  PopupKit::Button(form, "cancel", "btn_orange", {200.f, 104.f}, {-1.15f, -2.05f, -0.1f}, "Cancel", target, "OnClickCancel", 0.38f);
  PopupKit::Button(form, "buy", "btn_green", {200.f, 104.f}, {1.15f, -2.05f, -0.1f}, "Buy", target, "OnClickBuy", 0.42f);
  return f.member;
}
