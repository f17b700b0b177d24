#pragma once
// The small settings menu of the play overlay: the pause button unfolds a strip with music, sound and
// exit; a touch on the catcher around it, or the pause button again, folds it. The level is not paused
// while it is open. Unfolding tweens carry the component's instance id n, folding n + 1; each first
// completes both, so a fold during an unfolding (and the reverse) jumps the other to its end.
#include "runtime/Behaviour.h"
#include "runtime/Math.h"

class ToggleButton;

namespace rt {
class GameObject;
class Transform;
namespace tk {
class SlicedSprite;
class UIItem;
}  // namespace tk
}  // namespace rt

class SettingButton : public rt::Behaviour {
  RT_COMPONENT(SettingButton, rt::Behaviour, "SettingButton")

 public:
  // The strip's colour; transparent folded, opaque open.
  static inline const rt::Color kStripColor{0.5058f, 0.1843f, 0.0117f, 1.f};
  static inline const rt::Vector2 kFoldedSize{120.f, 120.f};
  static inline const rt::Vector2 kOpenSize{458.f, 120.f};

  SettingButton() = default;

  rt::Transform* settingExpansions = nullptr;
  rt::tk::UIItem* touchCurtain = nullptr;
  rt::GameObject* buttons = nullptr;
  rt::tk::SlicedSprite* bg = nullptr;
  ToggleButton* bgm = nullptr;
  ToggleButton* sfx = nullptr;
  rt::tk::UIItem* exit = nullptr;
  bool isShow = false;

  int UnfoldTweenId() const { return GetInstanceID(); }
  int FoldTweenId() const { return GetInstanceID() + 1; }

  // When the overlay is entered: transparent strip, buttons and catcher hidden.
  void Init();
  // The pause button during play: unfolds, or folds when open.
  void ShowUI();
  void HideUI();
  void AnimateSettingButtons();

  void OnToggleSFX(ToggleButton* toggle);
  void OnToggleBGM(ToggleButton* toggle);
  // Folds, then hands the back key to the play screen (which asks whether to quit).
  void OnClickExit(rt::tk::UIItem* button);
  void OnClickSettingCurtain(rt::tk::UIItem* item);

 private:
  void MoveForward(float dz);
};
