#pragma once
// A sprite collection: an atlas texture made by the art tool and its index, loaded by collection name
// (Resources::Load<SpriteAtlas>("common") reads atlases/common.json and its PNG). Sprites come by name
// with their rectangle, UVs, pivot and borders. A missing atlas or sprite logs an error and gives a
// magenta placeholder, never null.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Math.h"
#include "runtime/draw/AtlasIndex.h"
#include "runtime/draw/Sprite.h"

namespace rt {

class Texture2D;

class SpriteAtlas {
 public:
  const std::string& name() const { return name_; }
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const AtlasIndex& index() const { return index_; }
  // False for the stand-in of a missing or unreadable atlas.
  bool valid() const { return valid_; }
  float pixelsPerUnit() const { return ppu_; }

  bool Contains(std::string_view sprite) const { return index_.Find(sprite) != nullptr; }
  std::vector<std::string> spriteNames() const;
  // The index entry (atlas pixels from the top-left), or null.
  const AtlasIndex::Sprite* Find(std::string_view sprite) const { return index_.Find(sprite); }
  // The sprite, made once per name; the magenta placeholder (and one error) for an unknown name.
  std::shared_ptr<Sprite> GetSprite(std::string_view sprite);

  // Builds from an index and its decoded texture (tests and tools); pixelsPerUnit scales world sizes.
  static std::shared_ptr<SpriteAtlas> Create(std::string name, AtlasIndex index, std::shared_ptr<Texture2D> texture,
                                             float pixelsPerUnit = 100.f);
  // Reads atlases/<name>.json (or <name>.json) and the PNG it names; the placeholder when either is missing.
  static std::shared_ptr<SpriteAtlas> Load(std::string_view name);
  static std::shared_ptr<SpriteAtlas> Placeholder(std::string name);
  // The shared magenta sprite that stands in for missing art (one world unit across).
  static std::shared_ptr<Sprite> PlaceholderSprite();

 private:
  std::string name_;
  AtlasIndex index_;
  std::shared_ptr<Texture2D> texture_;
  bool valid_ = false;
  float ppu_ = 100.f;
  // Looked up by a view of the name: a sprite asked for again builds no string.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::shared_ptr<Sprite>, NameHash, std::equal_to<>> sprites_;
  std::vector<std::string> reportedMissing_;
};

}  // namespace rt
