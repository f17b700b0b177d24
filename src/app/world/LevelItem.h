#pragma once
// One level button of the world map, a pooled object of the pool item "Level": the level's number,
// its stars, its goal icon (or two), the lock cover of a closed level, the ribbon of a cleared bonus
// level and the highlight of the current level. A tap on an open level is reported through the static
// `onClickLevel` to whoever listens (the world map).
#include <functional>
#include <vector>

#include "framework/pool/QVRecycler.h"
#include "runtime/tk/UIItem.h"

namespace Data {
class Level;
class Theme;
}  // namespace Data
namespace rt {
class BoxCollider;
namespace tk {
class Sprite;
class TextMesh;
}  // namespace tk
}  // namespace rt

class LevelItem : public QVRecycler {
  RT_COMPONENT(LevelItem, QVRecycler, "LevelItem")

 public:
  LevelItem() = default;
  static constexpr const char* kPoolName = "Level";
  // The goal icons' colour; locked levels draw them at alpha 0.7.
  static constexpr float kMissionR = 0.5058f, kMissionG = 0.1843f, kMissionB = 0.0117f;
  static constexpr float kLockedAlpha = 0.7f;

  rt::Ref<rt::tk::Sprite> background;
  rt::Ref<rt::tk::Sprite> bgCoverForLocked;
  rt::Ref<rt::tk::Sprite> mission;
  rt::Ref<rt::tk::Sprite> missions[2];
  rt::Ref<rt::tk::Sprite> ribbon;
  rt::Ref<rt::tk::Sprite> stars[3];
  rt::Ref<rt::GameObject> emptyStars;
  rt::Ref<rt::tk::TextMesh> number;
  rt::Ref<rt::GameObject> curEffect;
  rt::Ref<rt::GameObject> startButton;
  rt::Ref<rt::GameObject> bonusMissionIcon;

  Data::Theme* theme = nullptr;
  Data::Level* level = nullptr;
  rt::Ref<rt::BoxCollider> boxCollider;

  // Everyone told of a tap on an open level.
  static rt::tk::UIEvent<Data::Theme*, Data::Level*> onClickLevel;

  void UpdateItem(int themeNum, int levelNum);
  void OnClick(rt::tk::UIItem* item);
  void ActiveEffect();
  void ResetObjects() {}

  void Awake() override;

  // The pooled template's layout.
  static void BuildTemplate(rt::GameObject& root);
};
