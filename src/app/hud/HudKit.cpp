/*
 * Builds ready-configured display objects in code. The sprite and text builders share one path:
 * Child creates and places the object, Order gives it a renderer with a drawing order, and then
 * the toolkit component is added and set up. The particle builders also start from Child but keep
 * the order on the particle system itself. Template stands apart and hands a builder function to
 * the prefab registry for later use.
 */
#include "app/hud/HudKit.h"

#include <algorithm>
#include <cctype>

#include "runtime/Resources.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/draw/Texture.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"

namespace HudKit {

namespace {
// Text meshes lay glyphs out at 0.01 local units per font pixel; the bold font is 32 pixels tall.
constexpr float kFontUnitsTall = 0.32f;

// Reuses a renderer that is already there and adds one otherwise, so it can run before the toolkit
// component is added.
void Order(rt::GameObject& go, int order) {
  auto* r = go.GetComponent<rt::MeshRenderer>();
  if (!r) r = go.AddComponent<rt::MeshRenderer>();
  r->sortingOrder = order;
}

// The soft particle of the board's burst atlas (one sprite, used whole).
void Textured(rt::ParticleSystem* ps) {
  // If the atlas or its texture is missing, the material keeps the texture it has.
  auto atlas = rt::Resources::Load<rt::SpriteAtlas>("burst");
  if (atlas && atlas->texture()) ps->material()->mainTexture = atlas->texture();
}
}  // namespace

void Template(std::string_view name, rt::Prefabs::Builder builder) {
  std::string key(name);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  rt::Prefabs::Register(std::move(key), std::move(builder));
}

rt::GameObject& Child(rt::Transform* parent, std::string name, rt::Vector3 at) {
  rt::GameObject* go = rt::GameObject::Create(std::move(name), parent);
  // The position is local, so it moves and scales with the parent.
  go->transform()->SetLocalPosition(at);
  return *go;
}

rt::tk::Sprite* Sprite(rt::Transform* parent, std::string name, std::string_view atlas, std::string_view sprite,
                       rt::Vector3 at, int order) {
  rt::GameObject& go = Child(parent, std::move(name), at);
  Order(go, order);
  auto* s = go.AddComponent<rt::tk::Sprite>();
  s->SetSprite(rt::tk::SpriteCollection::Load(atlas), sprite);
  return s;
}

rt::tk::SlicedSprite* Sliced(rt::Transform* parent, std::string name, std::string_view atlas, std::string_view sprite,
                             rt::Vector2 pixels, rt::Vector3 at, int order) {
  rt::GameObject& go = Child(parent, std::move(name), at);
  Order(go, order);
  auto* s = go.AddComponent<rt::tk::SlicedSprite>();
  s->SetSprite(rt::tk::SpriteCollection::Load(atlas), sprite);
  s->SetAnchor(rt::tk::Anchor::MiddleCenter);
  s->SetDimensions(pixels);
  return s;
}

rt::tk::TiledSprite* Tiled(rt::Transform* parent, std::string name, std::string_view atlas, std::string_view sprite,
                           rt::Vector2 pixels, rt::Vector3 at, int order) {
  rt::GameObject& go = Child(parent, std::move(name), at);
  Order(go, order);
  auto* s = go.AddComponent<rt::tk::TiledSprite>();
  s->SetSprite(rt::tk::SpriteCollection::Load(atlas), sprite);
  // Anchored at the left edge, unlike Sliced, so a change of width moves only the right end. The
  // score bar's fill relies on this.
  s->SetAnchor(rt::tk::Anchor::MiddleLeft);
  s->SetDimensions(pixels);
  return s;
}

rt::tk::TextMesh* Text(rt::Transform* parent, std::string name, std::string_view text, float height, rt::Color color,
                       rt::Vector3 at, int order) {
  rt::GameObject& go = Child(parent, std::move(name), at);
  Order(go, order);
  auto* t = go.AddComponent<rt::tk::TextMesh>();
  t->SetFont(rt::tk::RuntimeFont::Get("Bold"));
  t->SetAnchor(rt::tk::Anchor::MiddleCenter);
  t->SetAlignment(rt::tk::TextAlignment::Center);
  t->SetColorValue(color);
  // Converts the wanted height into a mesh scale: a height of 0.5 gives 0.5 / 0.32 = 1.5625.
  const float s = height / kFontUnitsTall;
  t->SetScale({s, s, 1.f});
  t->SetText(text);
  // Commit comes last, once font, anchor, colour, scale and text are all set.
  t->Commit();
  return t;
}

rt::tk::UIItem* MakeButton(rt::GameObject& go, rt::Vector2 size, rt::GameObject* target, std::string method) {
  // An existing collider is resized rather than doubled. The touch item below is added without
  // such a check, so call this once per object.
  auto* box = go.GetComponent<rt::BoxCollider>();
  if (!box) box = go.AddComponent<rt::BoxCollider>();
  box->size = {size.x, size.y, 0.2f};
  auto* item = go.AddComponent<rt::tk::UIItem>();
  // The target may be null, as for the settings toggles, which keep their target in another
  // component.
  item->sendMessageTarget = target;
  item->SendMessageOnClickMethodName = std::move(method);
  return item;
}

rt::ParticleSystem* Glow(rt::Transform* parent, std::string name, rt::Color color, float radius, int order) {
  auto* ps = Child(parent, std::move(name)).AddComponent<rt::ParticleSystem>();
  ps->sortingOrder = order;
  ps->loop = true;
  // The glow stays idle until something plays it, although it loops once started.
  ps->playOnAwake = false;
  ps->duration = 1.f;
  ps->startLifetime = 0.6f;
  ps->startSpeed = 0.6f;
  ps->startSize = rt::MinMaxCurve(0.25f, 0.45f);
  ps->startColor = color;
  // At 30 particles a second living 0.6 seconds each, about 18 are visible at a time.
  ps->rateOverTime = 30.f;
  ps->shape = rt::ParticleShape::Circle;
  ps->shapeRadius = radius;
  // Particles fade to transparent white while they shrink, so they do not vanish abruptly.
  ps->endColor = rt::Color{1, 1, 1, 0};
  ps->endSize = 0.4f;
  Textured(ps);
  return ps;
}

rt::ParticleSystem* Burst(rt::Transform* parent, std::string name, rt::Color color, int count, float speed, int order) {
  auto* ps = Child(parent, std::move(name)).AddComponent<rt::ParticleSystem>();
  ps->sortingOrder = order;
  ps->loop = false;
  ps->playOnAwake = false;
  // Emission ends after 0.2 seconds, but the particles live for 0.5, so the effect is visible for
  // longer than its duration.
  ps->duration = 0.2f;
  ps->startLifetime = 0.5f;
  ps->startSpeed = speed;
  ps->startSize = rt::MinMaxCurve(0.2f, 0.4f);
  ps->startColor = color;
  ps->rateOverTime = 0.f;
  // With the rate at zero this burst entry is the only source of particles, so count sets how many
  // appear.
  ps->bursts = {rt::ParticleBurst{0.f, count, 1, 0.01f}};
  ps->shape = rt::ParticleShape::Circle;
  ps->shapeRadius = 0.2f;
  ps->endColor = rt::Color{1, 1, 1, 0};
  Textured(ps);
  return ps;
}

}  // namespace HudKit
