/*
 * Loads an atlas index and its image by name and makes sprites from index entries on request. Load
 * finds the index, prepares the texture and hands both to Create; GetSprite then converts an entry
 * to bottom-left coordinates and keeps the result in sprites_. Failures end in the shared magenta
 * texture or sprite, so callers get something to draw instead of null.
 */
#include "runtime/draw/SpriteAtlas.h"

#include <algorithm>

#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/draw/Texture.h"

namespace rt {

std::vector<std::string> SpriteAtlas::spriteNames() const {
  std::vector<std::string> out;
  for (auto& s : index_.sprites) out.push_back(s.name);
  return out;
}

std::shared_ptr<Sprite> SpriteAtlas::PlaceholderSprite() {
  static auto s = [] {
    auto& tex = Texture2D::magentaTexture();
    // Pixels per unit equal the texture's width, which makes the sprite one unit wide whatever
    // that width is.
    auto sp = Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())), {0.5f, 0.5f},
                             static_cast<float>(tex->width()));
    sp->name = "missing";
    sp->placeholder = true;
    return sp;
  }();
  return s;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) {
  auto it = sprites_.find(spriteName);
  if (it != sprites_.end()) return it->second;
  std::string key(spriteName);
  const AtlasIndex::Sprite* e = valid_ ? index_.Find(spriteName) : nullptr;
  if (!e) {
    // The placeholder is not stored in sprites_, so an unknown name comes back here on each
    // request; this list keeps the error to one per name.
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), key) == reportedMissing_.end()) {
      reportedMissing_.push_back(key);
      Log::Error("Sprite \"" + key + "\" is not in the sprite collection \"" + name_ + "\"");
    }
    return PlaceholderSprite();
  }
  // With H = 256, an entry at y 10 and 30 high gets its bottom edge at 256 - 40 = 216.
  float H = static_cast<float>(texture_->height());
  // The index counts from the top-left with y down; sprites from the bottom-left with y up.
  Rect rect(static_cast<float>(e->x), H - static_cast<float>(e->y + e->h), static_cast<float>(e->w), static_cast<float>(e->h));
  Vector2 pivot(e->pivotX, 1.f - e->pivotY);
  Vector4 border(static_cast<float>(e->borderL), static_cast<float>(e->borderB), static_cast<float>(e->borderR),
                 static_cast<float>(e->borderT));
  auto s = Sprite::Create(texture_, rect, pivot, ppu_, border, e->rotated);
  s->name = key;
  sprites_[key] = s;
  return s;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Create(std::string name, AtlasIndex index, std::shared_ptr<Texture2D> texture, float ppu) {
  auto a = std::shared_ptr<SpriteAtlas>(new SpriteAtlas());
  a->name_ = std::move(name);
  a->index_ = std::move(index);
  // Must be read before the next line moves the texture away.
  a->valid_ = texture != nullptr;
  a->texture_ = texture ? std::move(texture) : Texture2D::magentaTexture();
  a->ppu_ = ppu > 0 ? ppu : 100.f;
  return a;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Placeholder(std::string name) {
  auto a = std::shared_ptr<SpriteAtlas>(new SpriteAtlas());
  a->name_ = std::move(name);
  a->texture_ = Texture2D::magentaTexture();
  a->valid_ = false;
  return a;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(std::string_view name) {
  std::string n(name);
  std::string indexName = n.rfind("atlases/", 0) == 0 ? n : "atlases/" + n;
  // The atlases folder wins; the bare name is used only when the index is missing there and
  // present under that name.
  if (Resources::Resolve(indexName + ".json").empty() && !Resources::Resolve(n + ".json").empty()) indexName = n;
  if (Resources::Resolve(indexName + ".json").empty()) {
    Log::Error("Sprite collection \"" + n + "\" is missing (no " + indexName + ".json in the resource folder)");
    return Placeholder(n);
  }
  auto index = AtlasIndex::Load(indexName + ".json");
  if (!index) return Placeholder(n);  // the reader logged why
  // For "atlases/common" this keeps "atlases/". Without a slash, npos + 1 wraps to 0 and the
  // folder is empty.
  std::string folder = indexName.substr(0, indexName.find_last_of('/') + 1);
  std::string png = folder + index->atlasFile;
  auto bytes = Resources::LoadBytes(png);
  auto tex = std::make_shared<Texture2D>(1, 1);
  // Decoded when first drawn: a start builds many screens whose art it never shows.
  if (!bytes || !tex->LoadImageDeferred(std::move(*bytes))) {
    Log::Error("Sprite collection \"" + n + "\": atlas image \"" + png + "\" is missing or unreadable");
    return Placeholder(n);
  }
  tex->name = index->collection.empty() ? n : index->collection;
  // A copy, because the index that owns the string is moved from in the call below.
  std::string collection = index->collection.empty() ? n : index->collection;
  return Create(collection, std::move(*index), std::move(tex));
}

namespace {
// The flag exists for its initialiser, which registers the loader without anyone having to call
// it.
const bool g_atlasLoader = [] {
  Resources::RegisterLoader<SpriteAtlas>([](std::string_view n) { return SpriteAtlas::Load(n); });
  return true;
}();
}  // namespace

}  // namespace rt
