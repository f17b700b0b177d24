/*
 * Builds the sprites, day cells, coin counter and flying coin of the daily popups out of PopupKit
 * parts and two atlases. Sprite and SetSprite pick the atlas from the sprite's name, so callers
 * need not know which one holds a picture. MakeDayCell and MakeCoinCounter return pointers to the
 * parts that a popup changes later; the objects themselves hang under the parent passed in.
 */
#include "popups/daily/DailyArt.h"

#include <memory>

#include "app/root/AppArt.h"
#include "framework/pool/QVRecycler.h"
#include "popups/common/PopupKit.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/draw/Animator.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"

namespace DailyArt {

namespace {

// The items are drawn once, in the popups' atlas; the daily atlas holds the rest.
bool IsItemSprite(std::string_view name) { return name.starts_with("item_") || name.starts_with("buy_item_") || name == "coin_item"; }

// The name alone decides: "item_bomb" comes from the popups' atlas, "light_spin_2" from the daily
// one. A new item picture in the popups' atlas must keep one of the prefixes or it is looked up in
// the wrong place.
std::shared_ptr<const rt::tk::SpriteCollection> AtlasFor(std::string_view name) {
  return rt::tk::SpriteCollection::Load(IsItemSprite(name) ? PopupKit::kAtlas : kAtlas);
}

// An item name not listed here gets the heart.
const char* ItemSprite(std::string_view item) {
  if (item == "coin") return "coinbox_crash";
  if (item == "hammer") return "buy_item_hammer";
  if (item == "bomb") return "item_bomb";
  if (item == "move") return "item_extra3m";
  if (item == "magicwand") return "buy_item_magicwand";
  if (item == "honeybrush") return "buy_item_honeybrush";
  return "item_heart";
}

// The gift box's states: a gentle bob while it waits, and the lid flying off as it opens.
std::shared_ptr<rt::AnimatorController> BoxController() {
  // One controller, made on the first call, serves all boxes. Its curves address the children by
  // name, so "lid" and "body" must match the names given in MakeDayCell. The idle curve ends at
  // the value it starts from, which lets the 1.2 s loop close without a jump. In "open" the lid
  // has faded by 0.6 s and the body starts fading just then, so the whole box is gone at 0.95 s.
  static std::shared_ptr<rt::AnimatorController> controller = [] {
    auto c = std::make_shared<rt::AnimatorController>();
    auto idle = std::make_shared<rt::AnimationClip>();
    idle->name = "idle";
    idle->loop = true;
    rt::AnimationCurve bob;
    bob.AddKey(0.f, 0.f);
    bob.AddKey(0.6f, 0.06f);
    bob.AddKey(1.2f, 0.f);
    idle->SetCurve("lid", "localPosition.y", std::move(bob));
    auto open = std::make_shared<rt::AnimationClip>();
    open->name = "open";
    open->SetCurve("lid", "localPosition.y", rt::AnimationCurve::EaseInOut(0.f, 0.f, 0.5f, 1.2f));
    open->SetCurve("lid", "localEulerAngles.z", rt::AnimationCurve::Linear(0.f, 0.f, 0.5f, 25.f));
    open->SetCurve("lid", "color.a", rt::AnimationCurve::Linear(0.2f, 1.f, 0.6f, 0.f));
    open->SetCurve("body", "localScale", rt::AnimationCurve(std::vector<rt::Keyframe>{{0.f, 1.f}, {0.2f, 1.15f}, {0.45f, 1.f}}));
    open->SetCurve("body", "color.a", rt::AnimationCurve::Linear(0.6f, 1.f, 0.95f, 0.f));
    c->AddState("idle", idle);
    c->AddState("open", open);
    return c;
  }();
  return controller;
}

// Days count from 0. Four cells 1.38 apart fill the upper row (day 3 stands at x = 2.07), and days
// 4 and 5 start the lower one. Day 6 is centred at 1.38, midway between the third and fourth
// columns (0.69 and 2.07), because its wide card takes the room of both.
rt::Vector3 CellPosition(int day) {
  if (day < 4) return {-2.07f + 1.38f * static_cast<float>(day), 1.25f, -0.1f};
  if (day < 6) return {-2.07f + 1.38f * static_cast<float>(day - 4), -0.75f, -0.1f};
  return {1.38f, -0.75f, -0.1f};
}

}  // namespace

rt::tk::Sprite* Sprite(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position, float scale) {
  rt::GameObject* go = AppArt::Child(parent, std::move(name), position);
  if (scale != 1.f) go->transform()->SetLocalScale({scale, scale, 1.f});
  auto* s = go->AddComponent<rt::tk::Sprite>();
  s->autoCollider = false;
  s->SetSprite(AtlasFor(sprite), sprite);
  return s;
}

bool SetSprite(rt::tk::Sprite* sprite, std::string_view name) { return sprite && sprite->SetSprite(AtlasFor(name), name); }

CoinCounter MakeCoinCounter(rt::Transform* parent, rt::Vector3 position) {
  CoinCounter c;
  rt::GameObject* root = AppArt::Child(parent, "myCoinRoot", position);
  PopupKit::Sliced(root->transform(), "plate", "popup_inner", {300.f, 70.f}, {0.2f, 0.f, 0.05f});
  PopupKit::Sprite(root->transform(), "icon", "icon_coin", {-1.05f, 0.f, -0.05f}, 0.8f);
  c.text = PopupKit::Text(root->transform(), "myCoin", "0", {0.3f, 0.f, -0.1f}, 0.42f, PopupKit::kInk, true);
  c.root = root->transform();
  return c;
}

DayCell MakeDayCell(rt::Transform* form, int day, const std::vector<Day7RewardPopupHandler::Gift>& gifts) {
  DayCell cell;
  const bool big = day == Day7RewardState::kDays - 1;
  rt::GameObject* root = AppArt::Child(form, "day" + std::to_string(day), CellPosition(day));
  rt::Transform* t = root->transform();
  PopupKit::Sliced(t, "card", "popup_inner", {big ? 250.f : 124.f, 180.f}, {0.f, 0.f, 0.05f});
  PopupKit::Text(t, "label", "Day " + std::to_string(day + 1), {0.f, 0.68f, -0.05f}, 0.28f, PopupKit::kPinkText, true);
  cell.shine = Sprite(t, "shine", "day_shine", {0.f, -0.12f, 0.02f}, big ? 0.8f : 0.62f)->gameObject();

  rt::GameObject* box = AppArt::Child(t, "giftBox", {0.f, -0.15f, -0.1f});
  const float boxScale = big ? 1.1f : 0.85f;
  box->transform()->SetLocalScale({boxScale, boxScale, 1.f});
  Sprite(box->transform(), "body", "gift_box_" + std::to_string(day), {0.f, -0.1f, 0.f});
  Sprite(box->transform(), "lid", "gift_lid_" + std::to_string(day), {0.f, 0.33f, -0.02f});
  box->AddComponent<rt::Animator>()->runtimeAnimatorController = BoxController();
  cell.giftBox = box;

  rt::GameObject* reward = AppArt::Child(t, "reward", {0.f, -0.1f, -0.15f});
  const float spread = 0.72f;
  for (size_t i = 0; i < gifts.size(); ++i) {
    // Centres the row on the cell: one gift stands at 0, two at -0.36 and 0.36, three at -0.72, 0
    // and 0.72.
    const float x = (static_cast<float>(i) - static_cast<float>(gifts.size() - 1) / 2.f) * spread;
    Sprite(reward->transform(), i == 0 ? "coin" : "item" + std::to_string(i), ItemSprite(gifts[i].item), {x, 0.05f, 0.f},
           gifts[i].item == std::string_view("coin") ? 0.55f : 0.5f);
  }
  // A single gift of 30 reads "30", a single one of 1 reads "x1". With several gifts the counts
  // are not looked at, so the text fits a list whose gifts are one of each.
  const std::string count = gifts.size() == 1 ? (gifts[0].count > 1 ? std::to_string(gifts[0].count) : "x1") : "x1 each";
  PopupKit::Text(reward->transform(), "count", count, {0.f, -0.55f, -0.02f}, 0.26f, PopupKit::kInk, true);
  // The tick shows on the days collected before this showing.
  PopupKit::Sprite(reward->transform(), "check", "check_mark", {big ? 0.85f : 0.35f, 0.42f, -0.05f}, 0.6f)->gameObject()->SetActive(false);
  cell.reward = reward;
  return cell;
}

// Handles the first tag pair: "Get <color=#FF0000FF>50</color>" gives the label "Get" and the
// tagged mesh "50". The 8 is the length of "</color>"; trailing spaces go, so that they do not
// shift the centred label. Without a complete pair the whole text goes to the label and the tagged
// mesh is emptied.
void SetColourTagged(rt::tk::TextMesh* label, rt::tk::TextMesh* tagged, std::string_view text) {
  std::string plain(text), span;
  if (size_t open = text.find("<color="); open != std::string_view::npos) {
    size_t start = text.find('>', open);
    size_t close = text.find("</color>", open);
    if (start != std::string_view::npos && close != std::string_view::npos && close > start) {
      span = std::string(text.substr(start + 1, close - start - 1));
      plain = std::string(text.substr(0, open)) + std::string(text.substr(close + 8));
      while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    }
  }
  if (label) PopupKit::SetText(label, plain);
  if (tagged) PopupKit::SetText(tagged, span);
}

void RegisterTemplates() {
  // The flying coin (with its trail child, as the coin flights of the store and the clear popup have).
  if (rt::Prefabs::Exists("coinitem")) return;
  rt::Prefabs::Register("coinitem", [](rt::GameObject& root) {
    root.AddComponent<QVRecycler>();
    PopupKit::Sprite(root.transform(), "coin", "coin_item", {0.f, 0.f, 0.f}, 0.7f);
    AppArt::Child(root.transform(), "Trail");
  });
}

}  // namespace DailyArt
