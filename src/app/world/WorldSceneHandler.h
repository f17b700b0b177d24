#pragma once
// The world map "WorldScene": every level of every theme on one vertical scroll area, four buttons to a
// row with an episode title above each run of twenty, top to bottom in level order. Only the theme in
// view and its neighbours have buttons (at most three themes, pooled); they are taken and given back as
// the player scrolls, by dragging or with the mouse wheel. On entry the map scrolls to the current level,
// shows its overlay and may offer the day's gift or spin; a tap on an open level makes it current and
// queues its ready popup, whose PLAY starts the play screen.
#include <memory>
#include <string>
#include <vector>

#include "app/world/WorldMapTheme.h"
#include "runtime/Routine.h"
#include "screens/scene/IGameScene.h"

namespace Data {
class Level;
class Theme;
}  // namespace Data
namespace rt {
class Camera;
namespace tk {
class ScrollableArea;
class TiledSprite;
}
}  // namespace rt

class WorldSceneHandler : public IGameScene {
  RT_COMPONENT(WorldSceneHandler, IGameScene, "WorldSceneHandler")

 public:
  WorldSceneHandler() = default;
  static constexpr const char* kName = "WorldScene";
  // The wheel moves the map this far per notch (a row of buttons).
  static constexpr float kWheelStep = WorldMapTheme::GAP_Y;

  rt::Ref<rt::Camera> cam;
  rt::Ref<rt::tk::ScrollableArea> scroll;
  rt::Ref<rt::GameObject> scrollTop;
  rt::Ref<rt::GameObject> scrollBottom;
  rt::Ref<rt::GameObject> comingsoon;
  // The last theme's ground continued from its last episode to past the map's end, behind the marker.
  rt::Ref<rt::tk::TiledSprite> mapEnd;
  std::vector<std::unique_ptr<WorldMapTheme>> worldMapThemes;
  std::vector<WorldMapTheme*> loadedWorldMapThemes;
  WorldMapTheme* highestTheme = nullptr;
  WorldMapTheme* lowestTheme = nullptr;
  bool isMoving = false;

  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any& param) override;
  void OnLeaveScene() override;
  void OnEscape();
  void OnClickLevel(Data::Theme* theme, Data::Level* level);
  void ShowReadyPopup(Data::Level* level);
  void OnScroll();
  void ScrollMoveToCurrentLevel();
  void MakeThemeItems();
  void CloseTheMap(float contentLength);
  void UpdateUI(const std::string& taskString);
  void UpdateWorldMapThemesWithNewIndex(int index);
  rt::Routine CoUpdateWorld(int index);
  void ScrollMoveToCharacter();
  void ScrollToCurrentLevelWithReset();
  rt::Routine CoAnimateGainStar(Data::Theme* theme, Data::Level* level);

  // The loaded map themes' indices, in order (tests and tools).
  std::vector<int> LoadedThemeIndices() const;
  float ContentLength() const;
  float VisibleLength() const;

  void Awake() override;
  void Update() override;

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

 private:
  int clickSub_ = 0;
};
