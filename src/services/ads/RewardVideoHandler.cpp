/*
 * Runs a rewarded video from button press to result. Each press first reports the button inactive,
 * then passes the connection and availability tests, then asks the ad manager for a video, whose
 * result comes back through the main-thread queue. Each outcome funnels into the success or the
 * fail callback, and both lead to a delayed CheckVideoAds that can switch the button on again.
 * Asynchronous steps hold an rt::Ref and test it before use, since the component may be gone by
 * then.
 */
#include "services/ads/RewardVideoHandler.h"

#include "framework/platform/Platform.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "runtime/Log.h"
#include "runtime/Messages.h"
#include "runtime/Object.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/net/Reachability.h"
#include "screens/scene/Scene.h"
#include "services/ads/AdManager.h"

// Invoke and CancelInvoke below find the method by this text, so the strings must stay equal.
RT_MESSAGES(RewardVideoHandler, {"CheckVideoAds", &RewardVideoHandler::CheckVideoAds});

namespace {
bool InternetReachable() { return rt::net::Reachability() != rt::net::NetworkReachability::NotReachable; }
}  // namespace

const char* RewardVideoHandler::Name(FAIL_TYPE type) {
  switch (type) {
    case FAIL_TYPE::CONNECT_FAIL: return "CONNECT_FAIL";
    case FAIL_TYPE::NOT_AVAILABLE: return "NOT_AVAILABLE";
    case FAIL_TYPE::SHOW_VIDEO_FAIL: return "SHOW_VIDEO_FAIL";
    case FAIL_TYPE::USER_CANCEL: return "USER_CANCEL";
  }
  return "?";
}

bool RewardVideoHandler::IsAvailableVideoAd() {
  if (IsAllowVideoAds && !IsAllowVideoAds()) return false;
  AdManager* ads = AdManager::Get();
  return ads && ads->IsPossibleToShowVideo();
}

void RewardVideoHandler::SetActiveVideo(bool isActive) {
  if (OnChangeActiveCallback) OnChangeActiveCallback(isActive);
}

void RewardVideoHandler::CheckVideoAds() {
  bool available = IsAvailableVideoAd();
  // Straight to the engine log, whatever the local-log switch says.
  rt::Log::Info(std::string("---- Check Video Ads!! _ isAvailable : ") + rt::data::BoolText(available));
  SetActiveVideo(available && InternetReachable());
}

void RewardVideoHandler::ShowVideoAds() {
  SetActiveVideo(false);
  if (!InternetReachable()) {
    ShowVideoFailCallback(FAIL_TYPE::CONNECT_FAIL);
    return;
  }
  // Tested after the connection, so being offline is reported as CONNECT_FAIL even when no video
  // is available either. Passing it also proves AdManager::Get() is not null for the call below.
  if (!IsAvailableVideoAd()) {
    ShowVideoFailCallback(FAIL_TYPE::NOT_AVAILABLE);
    return;
  }
  Pallomir::Platform::SetRecoverPoint("videoad");
  Pallomir::MainThreadKeeper::Instance()->Initialize();  // the keeper that hands the result on
  rt::Ref<RewardVideoHandler> self(this);
  AdManager::Get()->ShowVideo(zoneName, [self](bool success) {
    Pallomir::MainThreadKeeper::AddQueue([self, success] {
      RewardVideoHandler* handler = self.get();
      if (!handler) return;  // the popup is gone
      if (success)
        handler->ShowVideoSuccessCallback();
      else
        handler->ShowVideoFailCallback(FAIL_TYPE::SHOW_VIDEO_FAIL);
    });
  }, 0);
}

void RewardVideoHandler::ShowVideoAdsWithGuidePopup(const std::string& popupName, const rt::Any& param) {
  SetActiveVideo(false);
  if (!IsAvailableVideoAd()) {
    ShowVideoFailCallback(FAIL_TYPE::NOT_AVAILABLE);
    return;
  }
  rt::Ref<RewardVideoHandler> self(this);
  Scene::ShowPopup(popupName, param, [self](const rt::Any& result) {
    RewardVideoHandler* handler = self.get();
    if (!handler) return;
    const bool* yes = rt::AnyAs<bool>(result);
    // A result that is not a bool counts as a refusal, the same as false.
    if (yes && *yes)
      handler->ShowVideoAds();
    else
      handler->ShowVideoFailCallback(FAIL_TYPE::USER_CANCEL);
  });
}

void RewardVideoHandler::ShowVideoSuccessCallback() {
  rt::Log::Info("------- ShowVideoSuccessCallback !!");
  SetActiveVideo(false);
  if (OnShowVideoSuccessCallback) {
    rt::Ref<RewardVideoHandler> self(this);
    // No re-check is scheduled here: the button stays inactive until the popup calls the action it
    // is handed.
    OnShowVideoSuccessCallback([self] {
      if (RewardVideoHandler* handler = self.get()) handler->CheckVideoAdsAfterShowSuccess(kRecheckSeconds);
    });
  }
}

void RewardVideoHandler::ShowVideoFailCallback(FAIL_TYPE type) {
  CheckVideoAdsAfterShowSuccess(kRecheckSeconds);
  if (OnShowVideoFailCallback) OnShowVideoFailCallback(type);
}

void RewardVideoHandler::CheckVideoAdsAfterShowSuccess(float delay) {
  SetActiveVideo(false);
  if (delay < 0.f) {
    CheckVideoAds();
    return;
  }
  // Dropping the pending call keeps one timer: requests at 0 s and 1 s with a 1.5 s delay give a
  // single check at 2.5 s.
  CancelInvoke("CheckVideoAds");
  Invoke("CheckVideoAds", delay);
}

void RewardVideoHandler::RemoveCallbacks() {
  OnChangeActiveCallback = nullptr;
  OnShowVideoSuccessCallback = nullptr;
  OnShowVideoFailCallback = nullptr;
}
