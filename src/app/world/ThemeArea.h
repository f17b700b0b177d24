#pragma once
// Two widgets of the world map that no screen drives: a theme's area button (open once enough of the
// theme is cleared, "coming soon" while the theme is too short), and a pooled area title (the theme's
// icon and name with its area number, and its "coming soon" marker below).
#include <string>

#include "framework/pool/QVRecycler.h"
#include "runtime/Behaviour.h"

namespace Data {
class Theme;
}
namespace rt {
class BoxCollider;
namespace tk {
class SlicedSprite;
class Sprite;
class TextMesh;
}  // namespace tk
}  // namespace rt

enum class THEME_AREA { ONE = 0, TWO = 1, THREE = 2 };

class ThemeArea : public rt::Behaviour {
  RT_COMPONENT(ThemeArea, rt::Behaviour, "ThemeArea")

 public:
  ThemeArea() = default;
  THEME_AREA area = THEME_AREA::ONE;
  rt::Ref<rt::tk::TextMesh> areaNumber;
  rt::Ref<rt::GameObject> comingSoon;
  rt::Ref<rt::BoxCollider> boxCollider;
  rt::Ref<rt::tk::Sprite> buttonImage;
  Data::Theme* theme = nullptr;

  // The first level of each area ({0, 30, 60, 100}) and the levels a theme needs for it ({30, 60, 100});
  // 9999 beyond.
  static int AreaStartLevelIndex(int area);
  static int GetRequireLevelCount(THEME_AREA area);

  void UpdateArea(Data::Theme* t);
  void Invalidate();
  void Awake() override;
};

class AreaTitle : public QVRecycler {
  RT_COMPONENT(AreaTitle, QVRecycler, "AreaTitle")

 public:
  AreaTitle() = default;
  static constexpr const char* kPoolName = "AreaTitle";

  rt::Ref<rt::tk::TextMesh> title;
  rt::Ref<rt::tk::SlicedSprite> icon;
  // The touch area, (title width + 1.5) × 1.
  rt::Ref<rt::BoxCollider> mask;
  rt::Ref<rt::GameObject> comingSoon;
  float comingSoonHeight = 0.f;

  const std::string& Title() const;
  void SetTitle(const std::string& text);
  float Height() const;
  void EnableComingSoon(bool on);
  void UpdateTitle(const Data::Theme& theme, int areaIndex);

  void Awake() override;
  static void BuildTemplate(rt::GameObject& root);

 private:
  float IconWidth() const;
  float IconHeight() const;
};
