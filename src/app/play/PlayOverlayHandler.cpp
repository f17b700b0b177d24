/*
 * Connects the level's display and booster buttons with the engine while the overlay is entered.
 * Entering registers the overlay with the game manager and subscribes it to the engine's relays
 * and the wallet; leaving or destroying it undoes both. The armed booster is the central state:
 * the toggles set it through Arm and SetEquipment, taps on the board and the Use button act on it,
 * and a move, the bonus phase or the game's end clears it. Popups opened from here pause the level
 * and resume it when they close or cannot be shown.
 */
#include "app/play/PlayOverlayHandler.h"

#include <string>

#include "app/hud/DurabilityCount.h"
#include "app/hud/Mission.h"
#include "app/hud/MissionManager.h"
#include "app/hud/SettingButton.h"
#include "app/hud/ToggleButton.h"
#include "app/play/ItemButton.h"
#include "app/records/PopupRecords.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/Wallet.h"
#include "leveldata/LevelTree.h"
#include "pieces/rockets/Boss.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/Reset.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"

using Pallomir::Diagnostics::Debugger;

RT_MESSAGES(PlayOverlayHandler, {"OnClickHammer", &PlayOverlayHandler::OnClickHammer},
            {"OnClickMagicWand", &PlayOverlayHandler::OnClickMagicWand},
            {"OnClickHoneyBrush", &PlayOverlayHandler::OnClickHoneyBrush}, {"OnClickUse", &PlayOverlayHandler::OnClickUse},
            {"OnClickPause", &PlayOverlayHandler::OnClickPause}, {"OnClickCoin", &PlayOverlayHandler::OnClickCoin},
            {"UpdateItems", &PlayOverlayHandler::UpdateItems}, {"ShowBoardMask", &PlayOverlayHandler::ShowBoardMask},
            {"UpdateMaskPositionAndSize", &PlayOverlayHandler::UpdateMaskPositionAndSize});

namespace {

// One flag shared by all overlay instances: while it is false, OnClickPanel ignores taps for
// boosters. Entering the overlay and the registered reset both set it back to true.
bool g_canUseItem = true;
const bool kReset = rt::RegisterReset(rt::Layer::App, "PlayOverlayHandler", &PlayOverlayHandler::ResetStatics);

struct BoosterText {
  GAME_ITEM item;
  const char* text;
};
// SetEquipment searches this table by item. An item without a row would leave the previous
// instruction on the label, so a new booster needs an entry here.
constexpr BoosterText kInstructions[] = {
    {GAME_ITEM::NONE, ""},
    {GAME_ITEM::BOMB, "Select a block to use the bomb!"},
    {GAME_ITEM::HAMMER, "Choose a cookie you want to remove!"},
    {GAME_ITEM::MAGICWAND, "Select a cookie to remove all cookies of the same color."},
    {GAME_ITEM::HONEYBRUSH, "Tap Use button to rearrange all cookies easier to link."},
};

// Changes the depth only and keeps x and y, so the button stays where the layout put it. A toggle
// that is not set is skipped.
void SetZ(ToggleButton* toggle, float z) {
  if (!toggle) return;
  rt::Vector3 p = toggle->transform()->localPosition();
  p.z = z;
  toggle->transform()->SetLocalPosition(p);
}

}  // namespace

bool PlayOverlayHandler::CanUseItem() { return g_canUseItem; }
void PlayOverlayHandler::SetCanUseItem(bool value) {
  (void)kReset;
  g_canUseItem = value;
}
void PlayOverlayHandler::ResetStatics() { g_canUseItem = true; }

GameManager* PlayOverlayHandler::GM() const { return QKVUtils::GM; }

// ---- Protocol ----

void PlayOverlayHandler::Awake() {
  // Director.InspectPublicField(this) is an empty hook; nothing to call.
  if (boardMask) orgMaskPos = boardMask->transform()->localPosition();
}

void PlayOverlayHandler::OnDestroy() {
  Unsubscribe();
  // The manager's pointer is cleared only while it still names this overlay; another one that has
  // registered since keeps its place. Leaving the overlay follows the same rule.
  if (GameManager* gm = GM(); gm && gm->playOverlayHandler == this) gm->playOverlayHandler = nullptr;
}

void PlayOverlayHandler::OnEnterUIOveray(const rt::Any&) {
  // A booster routine cut short when the overlay was last left must not keep this level's input shut.
  SetCanUseItem(true);
  if (GameManager* gm = GM()) gm->playOverlayHandler = this;
  Subscribe();
  if (settingButton) settingButton->Init();
}

void PlayOverlayHandler::OnLeaveUIOveray() {
  Unsubscribe();
  ResetToggleItem();
  if (GameManager* gm = GM(); gm && gm->playOverlayHandler == this) gm->playOverlayHandler = nullptr;
}

void PlayOverlayHandler::Subscribe() {
  // Makes repeated entries harmless: without the flag each one would add the handlers again and
  // every event would be handled several times.
  if (subscribed_) return;
  subscribed_ = true;
  QKVRelay::OnGameReady.Add([this] { OnGameReady(); }, this);
  QKVRelay::OnClickPanel.Add([this](Point pt) { OnClickPanel(pt); }, this);
  QKVRelay::OnShuffle.Add([this] { OnShuffle(); }, this);
  QKVRelay::OnGameOver.Add([this](bool isWin, int grade, std::int64_t score) { return OnGameOver(isWin, grade, score); }, this);
  QKVRelay::OnStartBonus.Add([this] { OnStartBonus(); }, this);
  QKVRelay::OnPlayerMove.Add([this] { OnPlayerMove(); }, this);
  // Unlike the relays, this is a single function and not a list, so assigning it replaces whatever
  // was set before, and Unsubscribe empties it.
  GameManager::OnEnableFrogJump = [this](bool enabled) { OnEnableFrogJump(enabled); };
  // The wallet's listener is removed by this id and not by owner, so the id has to be kept until
  // Unsubscribe.
  walletId_ = Pallomir::Wallet::AddItemChanged([this](Pallomir::InventoryItem& item, int change) { OnChangedItem(item, change); });
}

void PlayOverlayHandler::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  QKVRelay::OnGameReady.RemoveOwner(this);
  QKVRelay::OnClickPanel.RemoveOwner(this);
  QKVRelay::OnShuffle.RemoveOwner(this);
  QKVRelay::OnGameOver.RemoveOwner(this);
  QKVRelay::OnStartBonus.RemoveOwner(this);
  QKVRelay::OnPlayerMove.RemoveOwner(this);
  GameManager::OnEnableFrogJump = nullptr;
  Pallomir::Wallet::RemoveItemChanged(walletId_);
  walletId_ = 0;
}

// ---- A new board ----

void PlayOverlayHandler::OnGameReady() {
  // HandOver uses this camera to turn board positions into screen points. It is fetched again for
  // each new board; without a current scene the earlier one is kept.
  if (Scene::CurrentScene()) boardCam_ = Scene::SceneCamera();
  GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (levelNumber) {
    levelNumber->SetText("Lv." + std::to_string(level ? level->GlobalIndex() : 0));
    levelNumber->Commit();
  }
  if (missionManager) missionManager->GenerateNewMissions();
  // Buttons are reset and then refreshed, and a hand left over from the previous level is hidden.
  ResetItems();
  StopMoreMoveHand();
  // The boss's health bar stands on the display of a boss level only.
  if (bossProgress) {
    const bool boss = level && level->isBossGame;
    bossProgress->gameObject()->SetActive(boss);
    if (boss) bossProgress->OnGameReady();
  }
}

int PlayOverlayHandler::OnGameOver(bool, int, std::int64_t) {
  SetEquipment(GAME_ITEM::NONE);
  return 0;
}

void PlayOverlayHandler::OnStartBonus() { SetEquipment(GAME_ITEM::NONE); }

// The player's own move disarms a booster that was chosen but not used. When nothing is armed,
// SetEquipment returns at once.
void PlayOverlayHandler::OnPlayerMove() { SetEquipment(GAME_ITEM::NONE); }

// The buttons are all refreshed whichever item changed, so the arguments are not needed.
void PlayOverlayHandler::OnChangedItem(const Pallomir::InventoryItem&, int) { UpdateItems(); }

// ---- Item buttons ----

void PlayOverlayHandler::UpdateItems() {
  for (ItemButton* b : itemButtons)
    if (b) b->UpdateItem();
}

void PlayOverlayHandler::ResetItems() {
  for (ItemButton* b : itemButtons)
    if (b) b->Reset();
  UpdateItems();
}

// ---- The armed booster ----

void PlayOverlayHandler::SetEquipment(GAME_ITEM value) {
  // Setting the same value again does nothing. As equipment_ is stored before the toggles are
  // touched, a nested call with NONE from a toggle being switched off would also end here.
  if (value == equipment_) return;
  equipment_ = value;
  ShowBoardMask(value != GAME_ITEM::NONE);
  switch (value) {
    case GAME_ITEM::NONE:
      // The item armed before is not remembered at this point, so all three toggles are lowered
      // and switched off.
      for (ToggleButton* t : {hammerItem, magicwandItem, honeybrushItem}) {
        SetZ(t, 0.f);
        if (t) t->SetIsOn(false);
      }
      break;
    case GAME_ITEM::HAMMER: SetZ(hammerItem, -10.f); break;
    case GAME_ITEM::MAGICWAND: SetZ(magicwandItem, -10.f); break;
    case GAME_ITEM::HONEYBRUSH: SetZ(honeybrushItem, -10.f); break;
    case GAME_ITEM::BOMB: break;
  }
  if (itemText) {
    for (const BoosterText& b : kInstructions)
      if (b.item == value) itemText->SetText(b.text);
    itemText->Commit();
  }
}

// The bomb is armed without a toggle and without looking at the wallet; a tap then places it and
// the Use button explodes it.
void PlayOverlayHandler::AllocateStartBombItem() { SetEquipment(GAME_ITEM::BOMB); }

namespace {

// The three toggles share one rule: in play (and, for the honey brush, in the idle phase) an owned item
// arms or disarms; an item not owned pauses the level and offers to buy it.
struct Arming {
  // walletId and buy stand for the same booster in two places: the first is the key for the count
  // owned, the second tells the popup what to offer.
  const char* assertText;
  const char* walletId;
  GAME_ITEM item;
  BUY_ITEM_TYPE buy;
  bool idleOnly;
};

}  // namespace

// Expects the toggle to show its new state already: on means arm, off means disarm. Each path that
// does not arm switches the toggle off, so it does not look armed while nothing is.
static void Arm(PlayOverlayHandler& overlay, ToggleButton* toggle, const Arming& a) {
  Debugger::Assert(toggle != nullptr, a.assertText);
  QVSoundHelper::Play("button_click", false, 1.f);
  if (!toggle) return;
  GameManager* gm = QKVUtils::GM;
  if (!gm || gm->State() != QKV_GAMESTATE::PLAY || (a.idleOnly && !gm->IsIdlePump())) {
    toggle->SetIsOn(false);
    return;
  }
  if (Pallomir::Wallet::GetItemCount(a.walletId) >= 1) {
    overlay.SetEquipment(toggle->IsOn() ? a.item : GAME_ITEM::NONE);
    if (a.item == GAME_ITEM::HONEYBRUSH && toggle->IsOn() && overlay.useItemBtn) overlay.useItemBtn->SetActive(true);
    return;
  }
  toggle->SetIsOn(false);
  gm->Pause();
  PlayOverlayHandler* self = &overlay;
  // The callback runs when the popup closes, whether or not something was bought. It refreshes the
  // counts and undoes the pause; the overlay is held as a plain pointer and must outlive the
  // popup.
  const bool shown = Scene::ShowPopup("BuyPopup", a.buy, [self](const rt::Any&) {
    self->UpdateItems();
    if (GameManager* g = QKVUtils::GM) g->Resume();
  });
  // No buy popup to show (none registered, or one already open): the level must not stay paused.
  if (!shown) gm->Resume();
}

void PlayOverlayHandler::OnClickHammer(ToggleButton* toggle) {
  Arm(*this, toggle, {"PlayOverlayHandler.OnClickHammer : Toggle is null.", "hammer", GAME_ITEM::HAMMER, BUY_ITEM_TYPE::HAMMER, false});
}

void PlayOverlayHandler::OnClickMagicWand(ToggleButton* toggle) {
  Arm(*this, toggle,
      {"PlayOverlayHandler.OnClickMagicWand : Toggle is null.", "magicwand", GAME_ITEM::MAGICWAND, BUY_ITEM_TYPE::MAGICWAND, false});
}

void PlayOverlayHandler::OnClickHoneyBrush(ToggleButton* toggle) {
  Arm(*this, toggle,
      {"PlayOverlayHandler.OnClickHoneyBrush : Toggle is null.", "honeybrush", GAME_ITEM::HONEYBRUSH, BUY_ITEM_TYPE::HONEYBRUSH, true});
}

// ---- Taps and buttons ----

void PlayOverlayHandler::OnClickPanel(Point pt) {
  GameManager* gm = GM();
  Board* bd = gm ? gm->Item(pt) : nullptr;
  // Taps outside the board and on empty panels are ignored and leave the booster armed for another
  // try.
  if (!bd || (bd->PND() && bd->PND()->Is(Data::PanelCode::EmptyPanel))) return;
  if (!CanUseItem()) return;
  switch (equipment_) {
    case GAME_ITEM::MAGICWAND:
      QKVRelay::FireOnUseGameItem(GAME_ITEM::MAGICWAND);
      StartCoroutine(CoMagicWand(bd));
      break;
    case GAME_ITEM::HAMMER:
      QKVRelay::FireOnUseGameItem(GAME_ITEM::HAMMER);
      StartCoroutine(CoHammer(bd));
      break;
    // For the bomb a tap only chooses the place; its use is reported in OnClickUse, when it
    // explodes. The honey brush needs no cell, so a tap falls through to the default.
    case GAME_ITEM::BOMB: StartCoroutine(CoPlaceBomb(bd)); break;
    default: break;
  }
}

void PlayOverlayHandler::OnClickUse(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click", false, 1.f);
  if (equipment_ == GAME_ITEM::HONEYBRUSH) {
    QKVRelay::FireOnUseGameItem(GAME_ITEM::HONEYBRUSH);
    UseHoneyBrush();
  } else if (equipment_ == GAME_ITEM::BOMB) {
    QKVRelay::FireOnUseGameItem(GAME_ITEM::BOMB);
    ExplodeBomb();
  }
  // Disarming comes last, after the booster has been started. With a hammer or magic wand armed,
  // the Use button does nothing but disarm.
  SetEquipment(GAME_ITEM::NONE);
}

void PlayOverlayHandler::OnClickPause(rt::tk::UIItem*) {
  GameManager* gm = GM();
  if (!gm || gm->State() != QKV_GAMESTATE::PLAY) return;
  QVSoundHelper::Play("button_click", false, 1.f);
  if (settingButton) settingButton->ShowUI();
}

void PlayOverlayHandler::OnClickCoin(rt::tk::UIItem*) {
  GameManager* gm = GM();
  // Since the level must be in play here, the pause taken below is the one that closing the store
  // undoes; a level paused for another reason is not resumed by this button.
  if (!gm || gm->State() != QKV_GAMESTATE::PLAY) return;
  QVSoundHelper::Play("button_click", false, 1.f);
  gm->Pause();
  const bool shown = Scene::ShowPopup("StorePopup", {}, [this](const rt::Any&) {
    UpdateItems();
    if (GameManager* g = GM()) g->Resume();
  });
  if (!shown) gm->Resume();
}

// ---- What the engine reads ----

void PlayOverlayHandler::CurrentMissions(std::vector<MissionGoal>& goals) const {
  // The caller's list is emptied first, so without current missions it comes back empty and does
  // not keep old goals.
  goals.clear();
  if (const auto* bar = MissionManager::CurrentMissions())
    for (const Mission* m : *bar) goals.push_back({m->Mode(), m->Index(), m->missionCount(), m->Count()});
}

void PlayOverlayHandler::SetDurabilityCount(rt::GameObject* pieceView, int count) {
  // A piece view without a durability label is left alone.
  if (DurabilityCount* label = DurabilityCount::On(pieceView)) label->SetCount(count);
}
