#pragma once
// The component on a popup's rewarded-video button: keeps the button's availability up to date and
// runs the exchange of one video with the ad manager, reporting the reward or the reason there was
// none to the popup. The popup adds its callbacks while it is open and removes them when it is left;
// the button's active state is the popup's to show, the handler only reports it.
//
// A popup uses it like this:
//   handler->SetZoneName("continueVideo");
//   handler->OnChangeActiveCallback = [this](bool active) { videoButton->SetActive(active); };
//   handler->OnShowVideoSuccessCallback = [this](std::function<void()> recheck) { GrantMoves(); recheck(); };
//   handler->OnShowVideoFailCallback = [this](RewardVideoHandler::FAIL_TYPE why) { ... };
//   handler->CheckVideoAds();                 // on entry
//   handler->ShowVideoAds();                  // the video button
#include <functional>
#include <string>

#include "runtime/Behaviour.h"

class RewardVideoHandler : public rt::Behaviour {
  RT_COMPONENT(RewardVideoHandler, rt::Behaviour, "RewardVideoHandler")

 public:
  enum class FAIL_TYPE {
    CONNECT_FAIL = 0,     // the internet is not reachable
    NOT_AVAILABLE = 1,    // no video can be shown now
    SHOW_VIDEO_FAIL = 2,  // the video ended without the reward, or could not be shown
    USER_CANCEL = 3,      // the player declined in the guide popup
  };
  static const char* Name(FAIL_TYPE type);
  static constexpr float kRecheckSeconds = 1.5f;

  RewardVideoHandler() = default;

  // The ad zone of this button's video.
  std::string zoneName;
  const std::string& ZoneName() const { return zoneName; }
  void SetZoneName(std::string zone) { zoneName = std::move(zone); }

  // Told whether the video button should be active.
  std::function<void(bool)> OnChangeActiveCallback;
  // Told that the video was watched to its reward; receives the re-check action, which re-evaluates
  // the button 1.5 s after the popup calls it.
  std::function<void(std::function<void()>)> OnShowVideoSuccessCallback;
  // Told why no reward came.
  std::function<void(FAIL_TYPE)> OnShowVideoFailCallback;
  // An optional extra condition of the popup: when set and false, no video is offered.
  std::function<bool()> IsAllowVideoAds;

  // Re-evaluates availability and activates or deactivates the button.
  void CheckVideoAds();
  // The button press.
  void ShowVideoAds();
  // The same behind a confirmation popup whose result (a bool) says whether to go on.
  void ShowVideoAdsWithGuidePopup(const std::string& popupName, const rt::Any& param);

  bool IsAvailableVideoAd();
  void SetActiveVideo(bool isActive);
  void ShowVideoSuccessCallback();
  void ShowVideoFailCallback(FAIL_TYPE type);
  // The button inactive now and re-evaluated `delay` seconds later (at once for a negative delay);
  // a newer request replaces a pending one.
  void CheckVideoAdsAfterShowSuccess(float delay);

  // Removes the popup's callbacks (the popup calls it when it is left).
  void RemoveCallbacks();
};
