/*
 * Registers board templates and builds the parts they are made of. A builder passed to Template
 * receives the root object and can fill it through AddSprite, Child and AddBurst, each of which
 * hands back what it made so that the caller can adjust it further.
 */
#include "engine/PrefabKit.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/PuzzlePrefabs.h"
#include "runtime/Resources.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/draw/Texture.h"

namespace PuzzlePrefabs {

namespace {
// The burst's particle: the one sprite of its atlas, so the whole texture is the particle.
std::shared_ptr<rt::Texture> BurstTexture() {
  auto atlas = rt::Resources::Load<rt::SpriteAtlas>(kBurstAtlas);
  return atlas ? atlas->texture() : nullptr;
}
}  // namespace

void Template(std::string_view name, rt::Prefabs::Builder builder) {
  std::string key(name);
  // The character goes in as unsigned char because tolower is undefined for other negative values.
  // A name such as "BombView" is registered as "bombview".
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  rt::Prefabs::Register(std::move(key), std::move(builder));
}

rt::SpriteRenderer* AddSprite(rt::GameObject& go, std::string_view atlas, std::string_view sprite) {
  auto* s = go.AddComponent<rt::SpriteRenderer>();
  s->SetSprite(atlas, sprite);
  return s;
}

rt::GameObject& Child(rt::GameObject& parent, std::string name) {
  return *rt::GameObject::Create(std::move(name), parent.transform());
}

rt::ParticleSystem* AddBurst(rt::GameObject& parent, std::string name, int count, float lifetime, float speed,
                             float size, const rt::Color& color) {
  auto* ps = Child(parent, std::move(name)).AddComponent<rt::ParticleSystem>();
  // With looping and play on awake both off, the burst waits until it is played and then runs
  // once.
  ps->loop = false;
  ps->playOnAwake = false;
  ps->duration = 0.2f;
  ps->startLifetime = lifetime;
  ps->startSpeed = speed;
  ps->startSize = size;
  ps->startColor = color;
  // No steady emission, which leaves the burst list below as the only source of particles.
  ps->rateOverTime = 0.f;
  ps->bursts = {rt::ParticleBurst{0.f, count, 1, 0.01f}};
  ps->shape = rt::ParticleShape::Circle;
  ps->shapeRadius = 0.2f;
  ps->gravityModifier = 0.5f;
  ps->endColor = rt::Color{1, 1, 1, 0};
  // If the atlas cannot be loaded the system is still returned, with its material's texture
  // unchanged.
  if (auto texture = BurstTexture()) ps->material()->mainTexture = std::move(texture);
  return ps;
}

}  // namespace PuzzlePrefabs
