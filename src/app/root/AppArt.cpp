/*
 * Builds the objects of a screen in code, under a parent that the caller supplies. AddSprite and
 * AddText both start from Child and add their component to the new object. AddButton sets the
 * sprite first and then calls MakeButton, which can therefore measure the collider from it.
 */
#include "app/root/AppArt.h"

#include "runtime/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/widgets/ButtonTween.h"

namespace AppArt {

rt::GameObject* Child(rt::Transform* parent, std::string name, rt::Vector3 localPosition) {
  rt::GameObject* go = rt::GameObject::Create(std::move(name), parent);
  go->transform()->SetLocalPosition(localPosition);
  return go;
}

rt::tk::Sprite* AddSprite(rt::Transform* parent, std::string name, std::string_view atlas, std::string_view sprite,
                          rt::Vector3 localPosition, float scale) {
  rt::GameObject* go = Child(parent, std::move(name), localPosition);
  if (scale != 1.f) go->transform()->SetLocalScale({scale, scale, 1.f});
  auto* s = go->AddComponent<rt::tk::Sprite>();
  s->SetSprite(rt::tk::SpriteCollection::Load(atlas), sprite);
  return s;
}

rt::tk::TextMesh* AddText(rt::Transform* parent, std::string name, std::string_view text, rt::Vector3 localPosition,
                          float height, rt::Color color, bool bold) {
  rt::GameObject* go = Child(parent, std::move(name), localPosition);
  auto* t = go->AddComponent<rt::tk::TextMesh>();
  auto font = rt::tk::RuntimeFont::Get(bold ? "Bold" : "Default");
  t->SetFont(font);
  // The text is scaled until its line has the wanted height: with a line of 0.32 units, also
  // assumed when there is no font, a height of 0.64 gives a scale of 2. A line height of zero
  // keeps scale 1 and avoids the division.
  const float line = font ? font->lineHeight() * font->texelSize() : 0.32f;
  const float s = line > 0.f ? height / line : 1.f;
  t->SetScale({s, s, 1.f});
  t->SetAnchor(rt::tk::Anchor::MiddleCenter);
  t->SetAlignment(rt::tk::TextAlignment::Center);
  t->SetColorValue(color);
  t->SetText(text);
  t->Commit();
  return t;
}

rt::tk::UIItem* MakeButton(rt::GameObject* go, rt::GameObject* target, std::string method, rt::Vector2 size) {
  auto* box = go->GetComponent<rt::BoxCollider>();
  // A collider already on the object is reused, but the touch item and the tween below are added
  // on every call, so call this once per object.
  if (!box) box = go->AddComponent<rt::BoxCollider>();
  // A given size counts only if both sides are positive, and it leaves the box's centre alone.
  // Otherwise the sprite's bounds set centre and size; with no sprite either, the box stays as it
  // was.
  if (size.x > 0.f && size.y > 0.f) {
    box->size = {size.x, size.y, 0.2f};
  } else if (auto* sprite = go->GetComponent<rt::tk::BaseSprite>()) {
    rt::Bounds b = sprite->GetUntrimmedBounds();
    box->center = b.center;
    box->size = {b.size().x, b.size().y, 0.2f};
  }
  auto* item = go->AddComponent<rt::tk::UIItem>();
  item->sendMessageTarget = target;
  item->SendMessageOnClickMethodName = std::move(method);
  auto* tween = go->AddComponent<ButtonTween>();
  tween->uiItem = item;
  tween->tweenDuration = 0.3f;
  return item;
}

rt::tk::UIItem* AddButton(rt::Transform* parent, std::string name, std::string_view atlas, std::string_view sprite,
                          rt::Vector3 localPosition, rt::GameObject* target, std::string method, float scale) {
  rt::tk::Sprite* s = AddSprite(parent, std::move(name), atlas, sprite, localPosition, scale);
  return MakeButton(s->gameObject(), target, std::move(method));
}

// Searches one child's whole subtree before the next sibling and stops at the first match, so
// among equal names the earlier branch wins. Inactive objects are not skipped.
rt::GameObject* FindDeep(rt::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (rt::Transform* child : root->transform()->children())
    if (rt::GameObject* found = FindDeep(child->gameObject(), name)) return found;
  return nullptr;
}

}  // namespace AppArt
