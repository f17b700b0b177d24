/*
 * Takes a video offer from check to result. ShowVideoAds withdraws the offer and asks the one
 * static source to play; OnVideoClosed then turns the outcome into a success report or a Fail.
 * Fail schedules the next check itself, while after a success the popup decides when by calling
 * the function it receives.
 */
#include "popups/common/VideoOffer.h"

#include "runtime/Reset.h"

RT_MESSAGES(VideoOffer, {"CheckVideoAds", &VideoOffer::CheckVideoAds});

namespace {

std::shared_ptr<VideoOffer::Source>& Current() {
  static std::shared_ptr<VideoOffer::Source> source;
  return source;
}

const bool kReset = rt::RegisterReset(rt::Layer::Popups, "VideoOffer", [] { Current().reset(); });

}  // namespace

void VideoOffer::Install(std::shared_ptr<Source> source) { Current() = std::move(source); }
VideoOffer::Source* VideoOffer::Installed() { return Current().get(); }

void VideoOffer::CheckVideoAds() {
  Source* s = Installed();
  bool allowed = !IsAllowVideoAds || IsAllowVideoAds();
  ReportActive(allowed && s && s->IsPossibleToShowVideo() && s->IsInternetReachable());
}

void VideoOffer::ShowVideoAds() {
  ReportActive(false);
  Source* s = Installed();
  // The connection is tested first, so being offline reports CONNECT_FAIL even when no video is
  // loaded either.
  if (!s || !s->IsInternetReachable()) return Fail(FAIL_TYPE::CONNECT_FAIL);
  if (!s->IsPossibleToShowVideo()) return Fail(FAIL_TYPE::NOT_AVAILABLE);
  // The popup may be destroyed while the video plays; the late outcome is then dropped.
  rt::Ref<VideoOffer> self(this);
  s->ShowVideo(ZoneName, [self](Outcome outcome) {
    if (VideoOffer* v = self.get()) v->OnVideoClosed(outcome);
  });
}

void VideoOffer::RecheckLater() { Invoke("CheckVideoAds", kRecheckSeconds); }

void VideoOffer::ReportActive(bool on) {
  if (OnChangeActiveCallback) OnChangeActiveCallback(on);
}

void VideoOffer::Fail(FAIL_TYPE type) {
  ReportActive(false);
  RecheckLater();
  if (OnShowVideoFailCallback) OnShowVideoFailCallback(type);
}

void VideoOffer::OnVideoClosed(Outcome outcome) {
  if (outcome == Outcome::Cancelled) return Fail(FAIL_TYPE::USER_CANCEL);
  if (outcome == Outcome::NotRewarded) return Fail(FAIL_TYPE::SHOW_VIDEO_FAIL);
  ReportActive(false);
  rt::Ref<VideoOffer> self(this);
  if (OnShowVideoSuccessCallback)
    OnShowVideoSuccessCallback([self] {
      if (VideoOffer* v = self.get()) v->RecheckLater();
    });
}
