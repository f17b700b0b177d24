/*
 * Builds the store popups' pictures from their own atlas, chooses the icon that stands for a
 * reward, and reports purchased items to analytics. Sprite and Sliced create a child object, place
 * it and attach the picture. RewardIcon makes its sprite through PopupKit and lets SetRewardIcon
 * choose the final image, which may come from either atlas according to the icon table.
 */
#include "popups/store/StoreArt.h"

#include "engine/GameManager.h"
#include "popups/common/PopupKit.h"
#include "runtime/GameObject.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/vendor/GameAnalytics.h"
#include "runtime/vendor/Services.h"

namespace StoreArt {

namespace {

// Units per pixel, used to turn a sprite's size in units back into pixels.
constexpr float kPixel = 0.01f;

std::shared_ptr<const rt::tk::SpriteCollection> Atlas() { return rt::tk::SpriteCollection::Load(kAtlas); }

// The level-flow popups' pictures of the items (the buy popup's), and how large each shows at scale 1.
struct Icon {
  std::string_view item;
  std::string_view sprite;
  // True when the sprite is in this store atlas, false when it is in the popups' atlas.
  bool store;
  float scale;
};
// The coin has to stay first, because IconOf falls back to the first entry for an item that is not
// listed.
constexpr Icon kIcons[] = {
    {"coin", "icon_coin", false, 1.6f},          {"bomb", "item_bomb", false, 0.8f},
    {"move", "item_extra3m", false, 0.8f},       {"score", "item_heart", false, 0.8f},
    {"hammer", "buy_item_hammer", false, 0.8f},  {"magicwand", "buy_item_magicwand", false, 0.8f},
    {"honeybrush", "buy_item_honeybrush", false, 0.8f}, {"adfree", "image_adfree", true, 0.65f},
};

const Icon& IconOf(std::string_view itemId) {
  for (const Icon& i : kIcons)
    if (i.item == itemId) return i;
  return kIcons[0];
}

}  // namespace

rt::tk::Sprite* Sprite(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position, float scale) {
  rt::GameObject* go = rt::GameObject::Create(std::move(name), parent);
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalScale({scale, scale, 1.f});
  auto* s = go->AddComponent<rt::tk::Sprite>();
  // Switched off before the sprite is set, so that a plain picture does not bring a collider of
  // its own.
  s->autoCollider = false;
  s->SetSprite(Atlas(), sprite);
  return s;
}

rt::tk::SlicedSprite* Sliced(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector2 size,
                             rt::Vector3 position) {
  rt::GameObject* go = rt::GameObject::Create(std::move(name), parent);
  go->transform()->SetLocalPosition(position);
  auto* s = go->AddComponent<rt::tk::SlicedSprite>();
  s->autoCollider = false;
  s->SetSprite(Atlas(), sprite);
  // SetBorder takes fractions of the sprite while the definition holds pixels: a sprite 1.2 units
  // wide is 120 pixels, and a left border of 24 becomes 0.2. The size test prevents a division by
  // zero, and a sprite with no borders skips the call.
  if (const rt::tk::SpriteDefinition* d = s->CurrentSprite()) {
    rt::Vector2 px = d->untrimmedSize() / kPixel;
    if (px.x > 0 && px.y > 0 && (d->borderL | d->borderR | d->borderT | d->borderB) != 0)
      s->SetBorder(d->borderL / px.x, d->borderB / px.y, d->borderR / px.x, d->borderT / px.y);
  }
  s->SetAnchor(rt::tk::Anchor::MiddleCenter);
  s->SetDimensions(size);
  return s;
}

void SetRewardIcon(rt::tk::Sprite* sprite, std::string_view itemId) {
  if (!sprite) return;
  const Icon& icon = IconOf(itemId);
  // The atlas and the sprite name have to change together, since the name is looked up in the
  // atlas given with it. The scale is set on the sprite as well, so a reused slot does not keep
  // the size of its previous icon.
  sprite->SetSprite(icon.store ? Atlas() : PopupKit::Atlas(), icon.sprite);
  sprite->SetScale({icon.scale, icon.scale, 1.f});
}

rt::tk::Sprite* RewardIcon(rt::Transform* parent, std::string name, std::string_view itemId, rt::Vector3 position,
                           float scale) {
  // The coin only gives the sprite something to start with; SetRewardIcon replaces it at once.
  rt::tk::Sprite* s = PopupKit::Sprite(parent, std::move(name), "icon_coin", position, scale);
  SetRewardIcon(s, itemId);
  return s;
}

// Walks down through the children, so the whole tree below the object changes layer. Children
// added afterwards are not covered, so call it once the tree is complete.
void SetLayer(rt::GameObject* go, int layer) {
  if (!go) return;
  go->layer = layer;
  rt::Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) SetLayer(t->GetChild(i)->gameObject(), layer);
}

// Sends the gain twice, as a resource event and as a design event that also names the last stage,
// for example "resource:gain:bomb:" followed by that name. Without an analytics service nothing is
// sent.
void ReportPurchaseGain(std::string_view itemId, int count) {
  auto ga = rt::vendor::Services::gameAnalytics();
  if (!ga) return;
  ga->NewResourceEvent(rt::vendor::GAResourceFlowType::Source, itemId, static_cast<float>(count), "iap", itemId);
  ga->NewDesignEvent("resource:gain:" + std::string(itemId) + ":" + GameManager::LastStageNameForGA(),
                     static_cast<float>(count));
}

}  // namespace StoreArt
