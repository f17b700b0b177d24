#pragma once
// One theme of the world map: while it is loaded, its level buttons (four to a row) and its episode
// titles (one above each run of twenty levels, each with the theme's ground behind it), all taken from
// the object pool into the map's content container and given back when the theme is unloaded.
//
// The layout counts two episodes of twenty levels to a theme: the first row of episode k (counted over
// all themes) lies 3.361 below its title, and titles lie 20.956 apart.
#include <vector>

#include "runtime/Math.h"
#include "runtime/Object.h"

namespace Data {
class Theme;
}
namespace rt {
class GameObject;
class Transform;
}  // namespace rt
class LevelItem;

class WorldMapTheme {
 public:
  static constexpr int W = 4;            // buttons per row
  static constexpr int H = 5;            // rows per episode
  static constexpr float GAP_X = 3.f;    // column pitch
  static constexpr float GAP_Y = 3.38f;  // row pitch
  static constexpr float EPISODE_Y = 3.f;
  static constexpr const char* kTitlePool = "EpisodeTitle";

  Data::Theme* theme = nullptr;
  rt::Ref<rt::Transform> levelContainer;
  std::vector<rt::Ref<LevelItem>> levelItems;
  std::vector<rt::Ref<rt::GameObject>> episodeTitles;
  float padY = GAP_Y;

  // Stores both; opens the next theme when this one's last level is cleared and it is still closed.
  // Nothing when the theme already has buttons.
  void Setup(rt::Transform* container, Data::Theme* t);
  // Lays the theme's titles and buttons out (levels past the data's maximum get none).
  void Update();
  void AbandonLevelItems();
  bool HasItems() const { return !levelItems.empty(); }
  // World heights of the first and the last button; 0 without buttons.
  float MaxY() const;
  float MinY() const;
  bool IsViewTheme(float scrollY) const;

  // Where things go in the content container.
  static rt::Vector3 TitlePosition(int episode, int themeIndex);
  static rt::Vector3 ButtonPosition(int globalIndex, int episode, int themeIndex);
  // The content length for a number of levels.
  static float ContentLength(int levels);
};
