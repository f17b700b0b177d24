/*
 * Assembles popups from code: a frame with an optional dark backdrop and a sliding body, then the
 * pictures, texts and buttons hung under its form. Sprites and sliced sprites draw from one shared
 * atlas, except goal pictures, which are looked for in the HUD atlas first. A text may own a child
 * named "shadow", and the text setters find it by that name to keep both copies alike. Buttons
 * join a face, a box collider and a UI item that sends a named message to its target.
 */
#include "popups/common/PopupKit.h"

#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/SceneMember.h"
#include "screens/widgets/ButtonTween.h"

namespace PopupKit {

namespace {

constexpr float kPixel = 0.01f;  // one atlas pixel in world units

// Each weight is fetched once and kept for the rest of the run. A fetch that gave nothing is tried
// again on the next call.
std::shared_ptr<const rt::tk::FontSource> FontFor(bool bold) {
  static std::shared_ptr<const rt::tk::FontSource> regular, heavy;
  auto& slot = bold ? heavy : regular;
  if (!slot) slot = rt::tk::RuntimeFont::Get(bold ? "Bold" : "Default");
  return slot;
}

rt::tk::TextMesh* PlainText(rt::Transform* parent, std::string name, std::string_view text, rt::Vector3 position,
                            float height, rt::Color colour, bool bold) {
  rt::GameObject* go = rt::GameObject::Create(std::move(name), parent);
  go->transform()->SetLocalPosition(position);
  auto* mesh = go->AddComponent<rt::tk::TextMesh>();
  auto font = FontFor(bold);
  mesh->SetFont(font);
  float line = font ? font->lineHeight() * font->texelSize() : 0.f;
  // Scales the font so that one line is `height` units tall: a font line of 0.5 units asked for at
  // 0.4 gets scale 0.8. Without a usable font the scale stays 1.
  float s = line > 0.f ? height / line : 1.f;
  mesh->SetScale({s, s, 1.f});
  mesh->SetAlignment(rt::tk::TextAlignment::Center);
  mesh->SetAnchor(rt::tk::Anchor::MiddleCenter);
  mesh->SetColorValue(colour);
  mesh->SetText(text);
  mesh->Commit();
  return mesh;
}

}  // namespace

std::shared_ptr<const rt::tk::SpriteCollection> Atlas() { return rt::tk::SpriteCollection::Load(kAtlas); }

Frame Member(rt::Transform* root, const std::string& name, rt::Vector3 position, PopupAnimation::DIRECTION show,
             PopupAnimation::DIRECTION close, float dim) {
  SceneMember::Layout layout;
  layout.position = position;
  Frame f;
  f.member = SceneMember::Build(root, name, layout);
  rt::Transform* m = f.member->transform();

  // Stays null when dim is 0 or less, and the animation then gets no background. Otherwise the
  // scale is 30 / (16 · 0.01) = 187.5, taking the sprite as 16 pixels across.
  rt::tk::Sprite* backdrop = nullptr;
  if (dim > 0.f) {
    // Far behind the body; 30 units square covers any screen the camera shows.
    backdrop = Sprite(m, "backdrop", "dim", {0.f, 0.f, 2.f}, 30.f / (16 * kPixel));
    backdrop->SetColor({0.f, 0.f, 0.f, dim});
  }
  // The body slides; the form inside it is what a handler may place.
  rt::GameObject* slide = rt::GameObject::Create("slide", m);
  f.form = rt::GameObject::Create("form", slide->transform());
  f.animation = f.member->AddComponent<PopupAnimation>();
  f.animation->cam = SceneMember::CameraOf(f.member);
  // The animation moves the slide object, so a handler can position the form without disturbing
  // the movement.
  f.animation->target = slide->transform();
  if (backdrop) f.animation->bg = backdrop->gameObject();
  f.animation->showDirection = show;
  f.animation->closeDirection = close;
  return f;
}

rt::tk::Sprite* Sprite(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position,
                       float scale) {
  rt::GameObject* go = rt::GameObject::Create(std::move(name), parent);
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalScale({scale, scale, 1.f});
  auto* s = go->AddComponent<rt::tk::Sprite>();
  // Turned off before the sprite is set, so plain pictures bring no collider of their own;
  // IconButton adds its box itself.
  s->autoCollider = false;
  s->SetSprite(Atlas(), sprite);
  return s;
}

// A negative id means the HUD atlas lacks the name, and the popup atlas is used instead. This also
// serves to change the picture of an existing sprite.
void SetGoalSprite(rt::tk::Sprite* sprite, std::string_view name) {
  if (!sprite) return;
  static constexpr std::string_view kGoalAtlas = "hud";
  auto goals = rt::tk::SpriteCollection::Load(kGoalAtlas);
  if (goals->GetSpriteIdByName(name) >= 0)
    sprite->SetSprite(goals, name);
  else
    sprite->SetSprite(Atlas(), name);
}

rt::tk::Sprite* GoalSprite(rt::Transform* parent, std::string name, std::string_view goal, rt::Vector3 position, float scale) {
  rt::GameObject* go = rt::GameObject::Create(std::move(name), parent);
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalScale({scale, scale, 1.f});
  auto* s = go->AddComponent<rt::tk::Sprite>();
  s->autoCollider = false;
  SetGoalSprite(s, goal);
  return s;
}

rt::tk::SlicedSprite* Sliced(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector2 size,
                             rt::Vector3 position) {
  rt::GameObject* go = rt::GameObject::Create(std::move(name), parent);
  go->transform()->SetLocalPosition(position);
  auto* s = go->AddComponent<rt::tk::SlicedSprite>();
  s->autoCollider = false;
  auto atlas = Atlas();
  s->SetSprite(atlas, sprite);
  // The atlas's borders (pixels) as fractions of the sprite.
  if (const rt::tk::SpriteDefinition* d = s->CurrentSprite()) {
    // Borders are stored in pixels but set as fractions: a 12 pixel border on a sprite 48 pixels
    // wide becomes 0.25. A sprite without borders or without size skips this, which also avoids
    // dividing by zero.
    rt::Vector2 px = d->untrimmedSize() / kPixel;
    if (px.x > 0 && px.y > 0 && (d->borderL | d->borderR | d->borderT | d->borderB) != 0)
      s->SetBorder(d->borderL / px.x, d->borderB / px.y, d->borderR / px.x, d->borderT / px.y);
  }
  s->SetAnchor(rt::tk::Anchor::MiddleCenter);
  // The size is in pixels, unlike the position, which is in world units.
  s->SetDimensions(size);
  return s;
}

rt::tk::TextMesh* Text(rt::Transform* parent, std::string name, std::string_view text, rt::Vector3 position,
                       float height, rt::Color colour, bool bold, bool shadow) {
  rt::tk::TextMesh* mesh = PlainText(parent, std::move(name), text, position, height, colour, bold);
  // The shadow is a child of the text, so it moves and hides with it. It sits slightly lower and
  // 0.01 further back, to be drawn behind the letters.
  if (shadow) PlainText(mesh->transform(), "shadow", text, {0.f, -0.04f * height, 0.01f}, height, kShadow, bold);
  return mesh;
}

// Keeps the present scale, so a longer text simply grows wider; SetTextFit is the one that limits
// the width.
void SetText(rt::tk::TextMesh* mesh, std::string_view text) {
  if (!mesh) return;
  mesh->SetText(text);
  mesh->Commit();
  if (rt::Transform* s = mesh->transform()->Find("shadow"))
    if (auto* copy = s->gameObject()->GetComponent<rt::tk::TextMesh>()) {
      copy->SetText(text);
      copy->Commit();
    }
}

// Starts again from the scale for the full height on each call, so a short text regains its size
// after a long one was shrunk.
void SetTextFit(rt::tk::TextMesh* mesh, std::string_view text, float height, float maxWidth) {
  if (!mesh) return;
  auto apply = [&](rt::tk::TextMesh* m) {
    const auto& font = m->font();
    float line = font ? font->lineHeight() * font->texelSize() : 0.f;
    float s = line > 0.f ? height / line : 1.f;
    // The full scale must be set before measuring, as the width is taken at the current scale. At
    // scale 0.8 a text 5 units wide with a limit of 4 ends at 0.8 · 4 / 5 = 0.64.
    m->SetScale({s, s, 1.f});
    float w = m->GetMeshDimensionsForString(text).x;
    if (w > maxWidth && w > 0.f) s *= maxWidth / w;
    m->SetScale({s, s, 1.f});
  };
  apply(mesh);
  if (rt::Transform* sh = mesh->transform()->Find("shadow"))
    if (auto* copy = sh->gameObject()->GetComponent<rt::tk::TextMesh>()) apply(copy);
  // Comes last because it commits the text and its shadow, which makes the new scales take effect
  // too.
  SetText(mesh, text);
}

rt::tk::UIItem* Button(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector2 size,
                       rt::Vector3 position, std::string_view label, rt::GameObject* target, std::string method,
                       float labelHeight) {
  rt::tk::SlicedSprite* face = Sliced(parent, std::move(name), sprite, size, position);
  rt::GameObject* go = face->gameObject();
  auto* box = go->AddComponent<rt::BoxCollider>();
  // The collider is in world units: a face of 200 by 80 pixels gets a box of 2.0 by 0.8.
  box->size = {size.x * kPixel, size.y * kPixel, 0.2f};
  auto* item = go->AddComponent<rt::tk::UIItem>();
  item->sendMessageTarget = target;
  // The click handler is found by this string, so renaming the method on the target means changing
  // the string as well; the compiler will not notice a mismatch.
  item->SendMessageOnClickMethodName = std::move(method);
  go->AddComponent<ButtonTween>();
  if (!label.empty()) Text(go->transform(), "label", label, {0.f, 0.05f, -0.05f}, labelHeight, kWhite, true, true);
  return item;
}

rt::tk::UIItem* IconButton(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position,
                           float scale, rt::GameObject* target, std::string method) {
  rt::tk::Sprite* face = Sprite(parent, std::move(name), sprite, position, scale);
  rt::GameObject* go = face->gameObject();
  auto* box = go->AddComponent<rt::BoxCollider>();
  // The box follows the picture's own bounds, centre included, so the touch area fits sprites that
  // are not centred on their origin.
  rt::Bounds b = face->GetBounds();
  box->center = b.center;
  box->size = {b.size().x, b.size().y, 0.2f};
  auto* item = go->AddComponent<rt::tk::UIItem>();
  item->sendMessageTarget = target;
  item->SendMessageOnClickMethodName = std::move(method);
  go->AddComponent<ButtonTween>();
  return item;
}

rt::Transform* GoalWell(rt::Transform* form, float y) {
  Sliced(form, "well", "popup_inner", {460.f, 200.f}, {0.f, y - 0.03f, 0.1f});
  rt::GameObject* container = rt::GameObject::Create("missionContainer", form);
  // Icons that GoalRow places at z = -1 end up at 0.9 - 1 = -0.1, in front of the well at 0.1. The
  // depth scale must stay 1 for this to hold.
  container->transform()->SetLocalPosition({0.f, y + 0.08f, 0.9f});
  // Shrinks whatever the container holds, spacing included: a pitch of 1 inside it covers 0.58
  // units of the form.
  container->transform()->SetLocalScale({0.58f, 0.58f, 1.f});
  return container->transform();
}

// Accepts null, so a handler can switch parts that its popup may not have.
void Show(rt::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace PopupKit
