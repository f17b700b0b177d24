#pragma once
// The desktop ad network's full-screen ads, drawn by the game over everything (the lock indicator of
// the ad included): an interstitial is a full-window card with the offer, a play button and, after its
// seconds, a close button; a rewarded video is a card with its film, a progress bar and a countdown,
// which rewards only when watched to the end and can be closed early without the reward. The mouse and
// the Escape key close what may be closed. Attached by the ad manager when the installed ad network is
// the desktop one; elsewhere the network draws its own ads.
#include <memory>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"

namespace rt {
class GameObject;
}
namespace rt::ui {
class RectTransform;
class Text;
}  // namespace rt::ui
namespace rt::vendor {
class DesktopAdNetwork;
}

class DesktopAdCard : public rt::Behaviour {
  RT_COMPONENT(DesktopAdCard, rt::Behaviour, "DesktopAdCard")

 public:
  static constexpr const char* kTemplate = "DesktopAdCard";

  DesktopAdCard() = default;
  ~DesktopAdCard() override;

  // The card object for the installed network when it is the desktop one (made once); null otherwise.
  static DesktopAdCard* Attach();
  static void Register();

  rt::Ref<rt::GameObject> interstitial;
  rt::Ref<rt::GameObject> video;
  rt::Ref<rt::GameObject> interstitialClose;
  rt::Ref<rt::GameObject> interstitialTimer;
  rt::Ref<rt::ui::Text> timerText;
  rt::Ref<rt::ui::Text> countdownText;
  rt::Ref<rt::ui::RectTransform> progressFill;
  float progressWidth = 0.f;

  void OnClickClose();
  void OnClickOffer();
  // Shows the card of the ad on screen now (none: hidden).
  void Refresh();

  void Update() override;

 private:
  std::shared_ptr<rt::vendor::DesktopAdNetwork> Network() const;
  std::weak_ptr<rt::vendor::DesktopAdNetwork> network_;
};
