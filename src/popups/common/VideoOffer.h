#pragma once
// The rewarded video a popup offers (continue, fail, clear, ready), a component of the popup: it tells
// the popup whether a video can be shown now, shows it for its ad zone and reports a rewarded view or why
// there was none. It asks a video source, which the ad services install (Install); without one no video
// is ever available, so the popups offer none.
//
// Reports, as the popups subscribe to them: OnChangeActiveCallback(bool) whenever availability is
// checked or lost (false as soon as a video is asked for); OnShowVideoSuccessCallback(recheck) after a
// rewarded view (calling recheck checks availability again 1.5 s later); OnShowVideoFailCallback(type)
// after any failure, which also re-checks availability 1.5 s later.
#include <functional>
#include <memory>
#include <string>

#include "runtime/Behaviour.h"

class VideoOffer : public rt::Behaviour {
  RT_COMPONENT(VideoOffer, rt::Behaviour, "VideoOffer")

 public:
  enum class FAIL_TYPE : int { CONNECT_FAIL = 0, NOT_AVAILABLE = 1, SHOW_VIDEO_FAIL = 2, USER_CANCEL = 3 };
  enum class Outcome { Rewarded, NotRewarded, Cancelled };
  static constexpr float kRecheckSeconds = 1.5f;

  // Where videos come from.
  class Source {
   public:
    virtual ~Source() = default;
    virtual bool IsInternetReachable() = 0;
    // A video is loaded for the zone.
    virtual bool IsPossibleToShowVideo() = 0;
    // Shows it; onClose once, on the main thread, with how the view ended.
    virtual void ShowVideo(const std::string& zone, std::function<void(Outcome)> onClose) = 0;
  };
  // Null removes the source (also done by the runtime's reset).
  static void Install(std::shared_ptr<Source> source);
  static Source* Installed();

  VideoOffer() = default;

  std::string ZoneName;
  // An extra gate a popup may set; no video while it says no.
  std::function<bool()> IsAllowVideoAds;
  std::function<void(bool)> OnChangeActiveCallback;
  std::function<void(std::function<void()>)> OnShowVideoSuccessCallback;
  std::function<void(FAIL_TYPE)> OnShowVideoFailCallback;

  void CheckVideoAds();
  void ShowVideoAds();
  // Checks availability again after kRecheckSeconds (the message "CheckVideoAds" on this component).
  void RecheckLater();

 private:
  void ReportActive(bool on);
  void Fail(FAIL_TYPE type);
  void OnVideoClosed(Outcome outcome);
};
