/*
 * Sells one item for coins in a popup that keeps a single piece of state, the item on offer.
 * Opening it settles that item and fills the labels from tables indexed by it; the buy press reads
 * the same tables, so what is shown and what is charged agree. A press with enough coins goes
 * through BuyItem, which grants, charges, saves and closes; too few coins lead to the store, whose
 * callback only refreshes the coin label. Build creates the widgets and must have run before the
 * popup is entered.
 */
#include "popups/ready/BuyPopupHandler.h"

#include "app/root/Director.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Profile.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/Wallet.h"
#include "popups/common/PopupEconomy.h"
#include "popups/common/PopupKit.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"

using Pallomir::Diagnostics::Debugger;
using Pallomir::Wallet;

// Build wires its buttons with the names "OnClickClose" and "OnClickBuy", so a handler renamed
// here must be renamed there too.
RT_MESSAGES(BuyPopupHandler, {"DoDataExchange", &BuyPopupHandler::DoDataExchange},
            {"OnEnterPopup", &BuyPopupHandler::OnEnterPopup}, {"OnLeavePopup", &BuyPopupHandler::OnLeavePopup},
            {"OnEscape", &BuyPopupHandler::OnEscape}, {"OnClickClose", &BuyPopupHandler::OnClickClose},
            {"OnClickBuy", &BuyPopupHandler::OnClickBuy});

void BuyPopupHandler::Awake() { Director::InspectPublicField(this); }

// Index(), the numeric value of type, selects the entry in this table and in the four below. They
// must keep the same order and length as the items they describe.
const char* const BuyPopupHandler::ITEM_SPRITE_NAME[6] = {"item_bomb",       "item_extra3m",       "item_heart",
                                                          "buy_item_hammer", "buy_item_magicwand", "buy_item_honeybrush"};
const char* const BuyPopupHandler::TITLE[6] = {"Bomb",         "Extra 3 Moves", "Special Arrows",
                                               "Magic Hammer", "Magic Wand",    "Honey Brush"};
const char* const BuyPopupHandler::DESCRIPTION[6] = {
    "Remove 20 cookies at once",         "Add 3 moves when starting level",      "Start level with 2 special arrows",
    "Remove a single cookie you select", "Remove all cookies of the same color", "Rearrange all cookies easier to link"};
// Coins for the whole purchase, not for one piece: index 3 costs 120 and adds kBuyCount = 3, which
// is 40 each.
const int BuyPopupHandler::ITEM_PRICE[6] = {90, 90, 90, 120, 190, 290};
// OnEnterPopup compares the entry with 3 to decide whether the fixed "x 3" label shows, so the
// first three items hide it and the last three show it.
const int BuyPopupHandler::ITEM_COUNT[6] = {1, 1, 1, 3, 3, 3};

namespace {

constexpr float kDescriptionHeight = 0.32f;
constexpr float kDescriptionWidth = 4.5f;

}  // namespace

void BuyPopupHandler::OnEnterPopup(const rt::Any& param) {
  // AnyAs gives null when the parameter holds another type, so the pointer is tested again below,
  // after the assert.
  const BUY_ITEM_TYPE* kind = rt::AnyAs<BUY_ITEM_TYPE>(param);
  Debugger::Assert(kind != nullptr, "BuyPopupHandler.OnEnterPopup : Param is wrong.");
  QVSoundHelper::Play("popup");
  // A wrong parameter shows the first item rather than whatever the last showing offered.
  type = kind && WalletItemId(*kind).size() > 0 ? *kind : BUY_ITEM_TYPE::BOMB;
  // The type has to be settled before this line, because each table lookup from here on goes
  // through Index().
  PopupKit::SetText(title, TITLE[Index()]);
  PopupKit::SetTextFit(description, DESCRIPTION[Index()], kDescriptionHeight, kDescriptionWidth);
  if (itemIcon) {
    itemIcon->SetSprite(ITEM_SPRITE_NAME[Index()]);
    itemIcon->SetScale({1.f, 1.f, 1.f});
  }
  PopupKit::SetText(price, std::to_string(ITEM_PRICE[Index()]));
  if (itemCountLabel) itemCountLabel->gameObject()->SetActive(ITEM_COUNT[Index()] == 3);
  PopupKit::SetText(coinText, rt::data::FormatN0(static_cast<int64_t>(Wallet::GetItemCount("coin"))));
}

void BuyPopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName, BUY_RESULT::CANCLE);
}

void BuyPopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, BUY_RESULT::CANCLE);
}

void BuyPopupHandler::OnClickBuy(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  const std::string id(WalletItemId(type));
  // Cheat mode grants the items without looking at the coins or charging them, and returns before
  // BuyItem, so the popup stays open.
  if (Pallomir::Profile::IsEnableCheat()) {
    Wallet::Gain(id, kBuyCount, "buy", 0.f);
    Wallet::Save();
    return;
  }
  // The exact price is enough: with a price of 90, 89 coins open the store and 90 coins buy.
  if (Wallet::GetItemCount("coin") < ITEM_PRICE[Index()]) {
    ShowStorePopup();
    return;
  }
  BuyItem(kBuyCount, ITEM_PRICE[Index()]);
}

// Does not check the balance itself; the caller must have compared the coins with the cost first.
void BuyPopupHandler::BuyItem(int itemCount, int cost) {
  const std::string id(WalletItemId(type));
  Wallet::Gain(id, itemCount, "buy", 0.f);
  PopupEconomy::Gained(id, itemCount);
  Wallet::Use("coin", cost, "buy", 0.f);
  // Saved once, after both the gain and the charge, so the stored wallet has the two changes
  // together.
  Wallet::Save();
  PopupEconomy::Used("coin", cost);
  // The three in-level items are logged as bought while playing, the pre-level ones as bought from
  // the ready popup.
  bool inLevel = type == BUY_ITEM_TYPE::HAMMER || type == BUY_ITEM_TYPE::MAGICWAND || type == BUY_ITEM_TYPE::HONEYBRUSH;
  PopupEconomy::EconomyLog(inLevel ? PopupEconomy::From::ON_PLAYING : PopupEconomy::From::READY,
                           PopupEconomy::Kind::CONSUMPTION, "coin", cost);
  PopupKit::SetText(coinText, rt::data::FormatN0(static_cast<int64_t>(Wallet::GetItemCount("coin"))));
  Scene::ClosePopup(kName, BUY_RESULT::BUY);
}

void BuyPopupHandler::ShowStorePopup() {
  // The callback runs later, so it holds a Ref and tests it instead of using a bare this. It
  // updates the label only; the player has to press buy again.
  rt::Ref<BuyPopupHandler> self(this);
  Scene::ShowPopup("StorePopup", {}, [self](const rt::Any&) {
    if (BuyPopupHandler* h = self.get()) PopupKit::SetText(h->coinText, std::to_string(Wallet::GetItemCount("coin")));
  });
}

rt::GameObject* BuyPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<BuyPopupHandler>();
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 580.f}, {0.f, 0.f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {440.f, 110.f}, {0.f, 2.8f, 0.1f});
  h->title = PopupKit::Text(form, "title", TITLE[0], {0.f, 2.86f, -0.1f}, 0.5f, PopupKit::kWhite, true, true);
  PopupKit::IconButton(form, "close", "btn_close", {2.3f, 2.55f, -0.2f}, 0.9f, target, "OnClickClose");

  PopupKit::Sliced(form, "well", "popup_inner", {300.f, 230.f}, {0.f, 1.15f, 0.1f});
  h->itemIcon = PopupKit::Sprite(form, "itemIcon", ITEM_SPRITE_NAME[0], {0.f, 1.18f, 0.f}, 1.35f);
  h->itemCountLabel = PopupKit::Text(form, "itemCountLabel", "x 3", {1.05f, 0.45f, -0.1f}, 0.46f, PopupKit::kPinkText, true);
  h->description = PopupKit::Text(form, "description", DESCRIPTION[0], {0.f, -0.2f, -0.1f}, kDescriptionHeight, PopupKit::kInk, false);

  // The coin and the price are children of the button, so their positions are relative to it and
  // they move with it.
  rt::tk::UIItem* buy = PopupKit::Button(form, "buy", "btn_green", {330.f, 120.f}, {0.f, -1.3f, -0.1f}, "", target, "OnClickBuy");
  PopupKit::Sprite(buy->transform(), "coin", "icon_coin", {-0.72f, 0.05f, -0.05f}, 0.8f);
  h->price = PopupKit::Text(buy->transform(), "price", "90", {0.22f, 0.07f, -0.05f}, 0.56f, PopupKit::kWhite, true, true);

  PopupKit::Sprite(form, "myCoin", "icon_coin", {-0.9f, -2.3f, -0.1f}, 0.55f);
  h->coinText = PopupKit::Text(form, "coinText", "0", {0.2f, -2.3f, -0.1f}, 0.4f, PopupKit::kInk, true);
  return f.member;
}
