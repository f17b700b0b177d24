#pragma once
// Per-theme settings of one theme component, and the theme list entry of the settings asset.
#include <memory>
#include <string>
#include <vector>

#include "runtime/Math.h"

namespace rt::tk {
class SpriteCollection;
}

// A theme's version of every sprite collection; position k of every theme holds the same collection.
struct ThemeInfo {
  std::string themeName;
  std::vector<std::shared_ptr<const rt::tk::SpriteCollection>> collections;
};

struct ThemeItem {
  virtual ~ThemeItem() = default;
  std::string themeName;
  bool enabled = true;
  rt::Color color = rt::Color(1, 1, 1, 1);
  rt::Vector2 offset;
};

struct ThemeItemColorUpDown : ThemeItem {
  rt::Color downColor = rt::Color(1, 1, 1, 1);
};

struct ThemeItemSprite : ThemeItem {
  std::shared_ptr<const rt::tk::SpriteCollection> collection;
  std::string spriteName;  // empty: keep the name of the sprite shown
};
