#pragma once
// The pooled episode title of the world map (pool item "EpisodeTitle"): a wooden sign with the
// episode's name in its child "Text", and behind it, for the whole episode below, the theme's own
// background ("bg_<theme id>" of the "themes" atlas) over the ground tiles (which show where a theme
// has no background of its own).
#include <string>
#include <string_view>

#include "framework/pool/QVRecycler.h"

namespace rt::tk {
class Sprite;
class TextMesh;
class TiledSprite;
}  // namespace rt::tk

class EpisodeTitle : public QVRecycler {
  RT_COMPONENT(EpisodeTitle, QVRecycler, "EpisodeTitle")

 public:
  EpisodeTitle() = default;
  static constexpr int kGrounds = 7;  // the atlas's ground tiles, "map_bg_0" ..
  // The ground covers the episode from above its title to the next title: 20.956 units.
  static constexpr float kGroundHeight = 20.956f;
  static constexpr float kGroundWidth = 16.f;
  static constexpr float kGroundTop = 3.f;  // above the title's centre

  rt::Ref<rt::tk::TextMesh> text;
  rt::Ref<rt::tk::TiledSprite> ground;
  rt::Ref<rt::tk::Sprite> themeBackground;

  // The ground of a theme (themes take the tiles in turn).
  void SetGround(int themeIndex);
  // The theme's background "bg_" + id; hidden when the atlas has none of that name.
  void SetThemeBackground(std::string_view themeId);
  static constexpr const char* kThemeAtlas = "themes";

  static void BuildTemplate(rt::GameObject& root);

 private:
  int groundOf_ = -1;
  std::string backgroundOf_;
};
