#pragma once
// Plays up to four named sound effects on a UI item's events through the sound service: [0] on down,
// [1] on up, [2] on click, [3] on release. An empty name plays nothing (and is not subscribed).
#include <array>
#include <string>
#include <string_view>

#include "runtime/tk/UIItem.h"

class UIItemSound : public rt::tk::UIItemControl {
  RT_COMPONENT(UIItemSound, rt::tk::UIItemControl, "UIItemSound")

 public:
  UIItemSound() = default;

  std::array<std::string, 4> buttonSounds;

  void PlayDownSound() { PlaySound(buttonSounds[0]); }
  void PlayUpSound() { PlaySound(buttonSounds[1]); }
  void PlayClickSound() { PlaySound(buttonSounds[2]); }
  void PlayReleaseSound() { PlaySound(buttonSounds[3]); }
  // Once, as a sound effect (the effect switch and volume apply).
  static void PlaySound(std::string_view clipName);

  // The item followed: `uiItem`, or the one on this object when that is not set.
  void OnEnable() override;
  void OnDisable() override;

 private:
  rt::Ref<rt::tk::UIItem> subscribedTo_;
  std::array<int, 4> subs_{};
};
