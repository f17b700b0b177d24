#pragma once
// What the four consent panels share: the event a start panel raises when the player may start (the
// opt-out panel raises its own Save event), the start button's two looks (0 inactive, 1 active), and
// Show / Hide. The controls are bound to the handlers by the panel's template (ConsentPrefabs.cpp).
// In a window the Escape key presses the panel's main button.
#include <memory>
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/ui/UIEvent.h"

namespace rt {
class Sprite;
}
namespace rt::ui {
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace rt::ui
struct QVConsentSetting;

class ConsentPanel : public rt::Behaviour {
  RT_COMPONENT(ConsentPanel, rt::Behaviour, "ConsentPanel")

 public:
  ~ConsentPanel() override;

  // The card that holds the controls; scaled down to fit a screen smaller than it.
  rt::Ref<rt::ui::RectTransform> card;

  virtual void Initialize(const QVConsentSetting& setting) = 0;
  // Activates the panel.
  virtual void Show();
  // Deactivates it.
  virtual void Hide();

  void Update() override;

 protected:
  ConsentPanel() = default;
  // The Escape key: the panel's main button.
  virtual void OnEscape() = 0;
  void FitCard();
  // A label whose text was filled in (company, links, addresses) may not fit the box laid out for it:
  // its font shrinks, step by step down to kMinFontSize, until the wrapped text fits the box.
  static constexpr int kMinFontSize = 12;
  static void FitLabel(rt::ui::Text* label);
};

// The start panels (Korean, EU, world): a start button with two looks.
class ConsentStartPanel : public ConsentPanel {
  RT_COMPONENT(ConsentStartPanel, ConsentPanel, "ConsentStartPanel")

 public:
  ~ConsentStartPanel() override;

  rt::ui::Event<> OnDidClickStartPlaying;
  rt::Ref<rt::ui::Image> startButtonImage;
  std::vector<std::shared_ptr<rt::Sprite>> buttonSprites;

  virtual void OnClickStartPlayingButton() = 0;
  virtual void CheckToggleStatus() = 0;
  // The look the start button has now (0 or 1; -1 when it shows neither).
  int ButtonLook() const;

 protected:
  ConsentStartPanel() = default;
  void SetButtonLook(int look);
  void OnEscape() override { OnClickStartPlayingButton(); }
};
