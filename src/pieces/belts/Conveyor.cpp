/*
 * Draws a conveyor cell and scrolls its belt. UpdatePanel chooses the picture, turn and mouths
 * from the cell's information, and Move then runs a coroutine that shifts the texture offset on
 * straight belts. The pictures are copied out of the atlas once and kept in a cache shared by the
 * views until the puzzle layer is reset. The moving flag guards the coroutine, so whatever stops
 * it must clear the flag too.
 */
#include "pieces/belts/Conveyor.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "pieces/belts/ConveyorPanel.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/Time.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/draw/Texture.h"

using DIRECTION = ConveyorPanel::DIRECTION;
using IMAGE_TYPE = ConveyorPanel::IMAGE_TYPE;
using TYPE = ConveyorPanel::TYPE;

namespace {
// The transparent comparator allows lookup by string_view without building a string.
std::map<std::string, std::shared_ptr<rt::Texture2D>, std::less<>> textures;
}  // namespace

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "Conveyor", &Conveyor::ResetStatics);

void Conveyor::ResetStatics() { textures.clear(); }

std::shared_ptr<rt::Texture2D> Conveyor::BeltTexture(std::string_view name) {
  if (auto it = textures.find(name); it != textures.end()) return it->second;
  auto atlas = rt::Resources::Load<rt::SpriteAtlas>(kAtlas);
  std::shared_ptr<rt::Sprite> sprite = atlas ? atlas->GetSprite(name) : nullptr;
  // The magenta fallback is returned without being cached, so a later call for the same name tries
  // the atlas again.
  if (!sprite || sprite->placeholder || !sprite->texture()) return rt::Texture2D::magentaTexture();
  // The upright picture, out of the atlas (a sprite stored turned a quarter clockwise is turned back).
  const rt::Vector2 size = sprite->pixelSize();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  const int x0 = static_cast<int>(sprite->rect().x), y0 = static_cast<int>(sprite->rect().y);
  // The picture needs a texture of its own because Repeat wraps at the edges of the whole texture;
  // scrolling inside the atlas would bring in neighbouring sprites.
  auto texture = std::make_shared<rt::Texture2D>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A rotated sprite occupies h by w pixels in the atlas. For w = 2 and h = 3, target pixel
      // (0, 0) reads offset (0, 1) and (1, 2) reads offset (2, 0).
      const int sx = sprite->rotated() ? y : x;
      const int sy = sprite->rotated() ? w - 1 - x : y;
      texture->SetPixel(x, y, sprite->texture()->GetPixel(x0 + sx, y0 + sy));
    }
  texture->wrapMode = rt::TextureWrapMode::Repeat;
  texture->name = std::string(name);
  texture->Apply();
  textures.emplace(std::string(name), texture);
  return texture;
}

void Conveyor::SetOffset(const rt::Vector2& offset) {
  if (rt::Material* m = belt ? belt->material() : nullptr) m->mainTextureOffset = offset;
}

rt::Vector2 Conveyor::Offset() const {
  const rt::Material* m = belt ? belt->material() : nullptr;
  return m ? m->mainTextureOffset : rt::Vector2{};
}

void Conveyor::UpdatePanel(const rt::Any& info) {
  const auto* cell = rt::AnyAs<ConveyorPanel::Info>(info);
  if (belt) belt->SetEnabled(cell != nullptr);
  for (rt::GameObject* p : portals)
    if (p) p->SetActive(false);
  if (!cell) return;
  StopAllCoroutines();
  // A stopped coroutine never reaches its own reset, and a flag left set would make Move ignore
  // later calls.
  moving = false;
  SetOffset({0.f, 0.f});
  rt::Transform* t = belt ? belt->transform() : nullptr;
  rt::Material* material = belt ? belt->material() : nullptr;
  const int in = static_cast<int>(cell->In);
  const int out = static_cast<int>(cell->Out);

  if (cell->ImageType != IMAGE_TYPE::DEFAULT) {
    // Counterclockwise plates are chosen by the exit side, the others by the entry side. Plates
    // are not straight, so Move leaves them still.
    if (material)
      material->mainTexture = cell->ImageType == IMAGE_TYPE::PLATE_COUNTERCLOCKWISE ? plateCounterclockwise[static_cast<size_t>(out)]
                                                                                    : plateClockwise[static_cast<size_t>(in)];
    IsStraight = false;
    if (t) {
      t->SetLocalRotation(rt::Quaternion::identity());
      t->SetLocalScale({1.f, 1.f, 1.f});
    }
    return;
  }

  // Opposite sides are two steps apart: 0 and 2, or 1 and 3. Neighbouring sides differ by 1, or by
  // 3 between 0 and 3, and take the corner picture.
  IsStraight = std::abs(out - in) == 2;
  if (material) material->mainTexture = belts[IsStraight ? 0 : 1];
  if (t) {
    // A corner picture goes from its left edge to its bottom edge; the turns the other way are its
    // mirror image (Out one step clockwise of In).
    if (!IsStraight) t->SetLocalScale({1.f, out == (in + 3) % 4 ? -1.f : 1.f, 1.f});
    // The turn brings the picture's left edge to the entry side: entry 1, down, gives 90 degrees.
    t->SetLocalEulerAngles({0.f, 0.f, 90.f * static_cast<float>(in)});
  }
  if (cell->Type == TYPE::BEGIN)
    if (rt::GameObject* p = portals[static_cast<size_t>(in)]) p->SetActive(true);
  if (cell->Type == TYPE::END)
    if (rt::GameObject* p = portals[static_cast<size_t>(out)]) p->SetActive(true);
}

// A call during a running move is dropped, not queued. The duration must be positive because
// CoMove divides by it.
void Conveyor::Move(float duration) {
  if (!IsStraight || moving || duration <= 0.f) return;
  moving = true;
  StartCoroutine(CoMove(duration));
}

rt::Routine Conveyor::CoMove(float duration) {
  float remaining = duration;
  while (true) {
    const float dt = rt::Time::deltaTime();
    const rt::Vector2 offset = Offset();
    // The belt shifts half a texture over the full duration: with 0.4 seconds and frames of 0.1,
    // each step is 0.125. The loop ends when the time is used up or a step would pass 0.5, and the
    // offset then returns to zero.
    const float x = offset.x - dt / (2.f * duration);
    if (std::fabs(x) > 0.5f) break;
    SetOffset({x, offset.y});
    remaining -= dt;
    if (remaining <= 0.f) break;
    co_yield nullptr;
  }
  SetOffset({0.f, 0.f});
  moving = false;
}

// Stops the scroll and restores the offset before the base class releases the view, so that its
// next use starts at rest.
void Conveyor::Release() {
  StopAllCoroutines();
  moving = false;
  SetOffset({0.f, 0.f});
  Panel::Release();
}
