/*
 * Makes the parts that small popups are put together from, up to the whole question popup of Ask.
 * Each maker adds an object under the given parent and returns a component or frame for the caller
 * to adjust. Pictures come from the kit's own atlas, while PopupKit supplies the popup frame, the
 * panels and the basic button. A click is sent as a method name to a target object, so the handler
 * must sit on that object and list the name among its messages.
 */
#include "popups/small/SmallKit.h"

#include "popups/small/PopupText.h"
#include "runtime/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/widgets/ButtonTween.h"

namespace SmallKit {

namespace {
constexpr float kPixel = 0.01f;  // one atlas pixel in world units
}

std::shared_ptr<const rt::tk::SpriteCollection> Atlas() { return rt::tk::SpriteCollection::Load(kAtlas); }

rt::tk::Sprite* Sprite(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position,
                       float scale) {
  rt::GameObject* go = rt::GameObject::Create(std::move(name), parent);
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalScale({scale, scale, 1.f});
  auto* s = go->AddComponent<rt::tk::Sprite>();
  s->autoCollider = false;
  s->SetSprite(Atlas(), sprite);
  return s;
}

namespace {
// The atlas's nine-slice borders (pixels) as fractions of the sprite.
void ApplyBorders(rt::tk::SlicedSprite* s) {
  if (const rt::tk::SpriteDefinition* d = s->CurrentSprite()) {
    // Dividing by the size of a pixel turns world units into pixels: a sprite 1.2 units wide is
    // 120 pixels, and a 30-pixel border on it becomes 0.25.
    rt::Vector2 px = d->untrimmedSize() / kPixel;
    // Avoids dividing by a zero size. A sprite with no border at all leaves the component's
    // borders as they are.
    if (px.x > 0 && px.y > 0 && (d->borderL | d->borderR | d->borderT | d->borderB) != 0)
      s->SetBorder(d->borderL / px.x, d->borderB / px.y, d->borderR / px.x, d->borderT / px.y);
  }
}
}  // namespace

rt::tk::SlicedSprite* Sliced(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector2 size,
                             rt::Vector3 position) {
  rt::GameObject* go = rt::GameObject::Create(std::move(name), parent);
  go->transform()->SetLocalPosition(position);
  auto* s = go->AddComponent<rt::tk::SlicedSprite>();
  s->autoCollider = false;
  s->SetSprite(Atlas(), sprite);
  // Reads the current sprite, so it must follow SetSprite.
  ApplyBorders(s);
  s->SetAnchor(rt::tk::Anchor::MiddleCenter);
  s->SetDimensions(size);
  return s;
}

rt::tk::UIItem* IconButton(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position,
                           float scale, rt::GameObject* target, std::string method) {
  rt::tk::Sprite* face = Sprite(parent, std::move(name), sprite, position, scale);
  rt::GameObject* go = face->gameObject();
  auto* box = go->AddComponent<rt::BoxCollider>();
  // Measured after the sprite is set, so that the clickable box follows the picture's size and
  // centre.
  rt::Bounds b = face->GetBounds();
  box->center = b.center;
  box->size = {b.size().x, b.size().y, 0.2f};
  auto* item = go->AddComponent<rt::tk::UIItem>();
  item->sendMessageTarget = target;
  item->SendMessageOnClickMethodName = std::move(method);
  go->AddComponent<ButtonTween>();
  return item;
}

rt::tk::UIItem* Button(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector2 size,
                       rt::Vector3 position, std::string_view labelKey, std::string_view labelEnglish,
                       rt::GameObject* target, std::string method, float labelHeight) {
  // When the kit's atlas has the sprite, PopupKit is given "btn_green" to build with and the face
  // is replaced below. Any other name is passed straight on to PopupKit.
  const bool own = Atlas()->GetSpriteIdByName(sprite) >= 0;
  rt::tk::UIItem* item = PopupKit::Button(parent, std::move(name), own ? std::string_view("btn_green") : sprite, size,
                                          position, labelEnglish, target, std::move(method), labelHeight);
  rt::GameObject* go = item->gameObject();
  if (own) {
    auto* face = go->GetComponent<rt::tk::SlicedSprite>();
    face->SetSprite(Atlas(), sprite);
    ApplyBorders(face);
    face->SetDimensions(size);
  }
  // PopupKit has put the English in the child named "label"; the component added here makes that
  // text follow the string table. Without such a child the button stays as PopupKit made it.
  if (rt::Transform* label = go->transform()->Find("label")) {
    auto* text = label->gameObject()->AddComponent<PopupTextLabel>();
    text->key = std::string(labelKey);
    text->english = std::string(labelEnglish);
    text->height = labelHeight;
    // The button's width in world units less a margin of 0.5: 220 pixels leave 2.2 - 0.5 = 1.7. A
    // button narrower than 50 pixels gives a negative limit, which Refresh takes as no limit.
    text->maxWidth = size.x * kPixel - 0.5f;
    text->Refresh();
  }
  return item;
}

rt::tk::TextMesh* Label(rt::Transform* parent, std::string name, std::string_view key, std::string_view english,
                        rt::Vector3 position, float height, rt::Color colour, bool bold, bool shadow, float maxWidth) {
  rt::tk::TextMesh* mesh = PopupKit::Text(parent, std::move(name), english, position, height, colour, bold, shadow);
  auto* text = mesh->gameObject()->AddComponent<PopupTextLabel>();
  text->key = std::string(key);
  text->english = std::string(english);
  text->height = height;
  text->maxWidth = maxWidth;
  // If OnEnable runs while the component is being added, it finds the key still empty and writes
  // nothing, so the text is written here once the fields are set.
  text->Refresh();
  return mesh;
}

rt::tk::TextMesh* Header(rt::Transform* form, std::string_view key, std::string_view english, float y, float width) {
  PopupKit::Sliced(form, "header", "popup_header", {width, 110.f}, {0.f, y, 0.1f});
  // The title is kept inside its plate: a width of 400 gives 4.0 - 0.9 = 3.1 units before the text
  // shrinks.
  return Label(form, "title", key, english, {0.f, y + 0.06f, -0.1f}, 0.46f, PopupKit::kWhite, true, true,
               width * kPixel - 0.9f);
}

// The buttons send to the member object, which has no handler yet when this returns. The caller
// must add its handler to the returned frame's member for the clicks to be answered.
PopupKit::Frame Ask(rt::Transform* root, const std::string& name, rt::Vector3 position, const Question& q) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 540.f}, {0.f, 0.f, 0.3f});
  Header(form, q.titleKey, q.titleEnglish, 2.45f);
  if (!q.closeMethod.empty()) PopupKit::IconButton(form, "close", "btn_close", {2.3f, 2.2f, -0.2f}, 0.9f, target, q.closeMethod);
  Label(form, "message", q.messageKey, q.messageEnglish, {0.f, -0.25f, -0.1f}, 0.36f, PopupKit::kInk, true, false, 4.5f);
  const float y = -1.65f;
  // An empty left name means a single answer, centred at x 0. With two, each is 2.2 units wide and
  // centred 1.2 from the middle, so their inner edges at -0.1 and 0.1 leave a gap of 0.2.
  const bool two = !q.left.name.empty();
  if (two) Button(form, q.left.name, q.left.sprite, {220.f, 120.f}, {-1.2f, y, -0.1f}, q.left.key, q.left.english, target, q.left.method);
  Button(form, q.right.name, q.right.sprite, {220.f, 120.f}, {two ? 1.2f : 0.f, y, -0.1f}, q.right.key, q.right.english,
         target, q.right.method);
  return f;
}

}  // namespace SmallKit
