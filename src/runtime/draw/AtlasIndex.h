#pragma once
// The index the build-time art tool writes next to each atlas PNG: where every named sprite lies in
// the atlas, its pivot and its nine-slice borders. Sprite collections are built on this.
//
// {"collection": "common", "atlas": "common.png", "width": 396, "height": 472,
//  "sprites": [{"name": "button", "rect": [x, y, w, h], "pivot": [0.5, 0.5],
//               "borders": [left, right, top, bottom], "rotated": false}, ...]}
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/Result.h"

namespace rt {

struct AtlasIndex {
  struct Sprite {
    std::string name;
    // The rectangle the sprite occupies in the atlas, in pixels from the top-left corner. A rotated
    // sprite is stored turned a quarter clockwise, so its upright size is (h, w).
    int x = 0, y = 0, w = 0, h = 0;
    // Fractions of the upright size, from the sprite's top-left corner, y down.
    float pivotX = 0.5f, pivotY = 0.5f;
    // Nine-slice borders of the upright sprite, in pixels; all zero for an unsliced sprite.
    int borderL = 0, borderR = 0, borderT = 0, borderB = 0;
    bool rotated = false;

    int UprightWidth() const { return rotated ? h : w; }
    int UprightHeight() const { return rotated ? w : h; }
    bool Sliced() const { return borderL || borderR || borderT || borderB; }
  };

  std::string collection;
  std::string atlasFile;  // a file name beside the index
  int width = 0, height = 0;
  std::vector<Sprite> sprites;

  const Sprite* Find(std::string_view name) const;

  // Parses index text; `source` names it in the error. A malformed index gives no result, so a caller
  // never sees half an atlas.
  static data::Result<AtlasIndex> Parse(std::string_view text, std::string_view source);
  // Loads an index by resource name (e.g. "atlases/common"); a missing or malformed one is logged as an
  // error.
  static std::optional<AtlasIndex> Load(std::string_view name);
};

}  // namespace rt
