/*
 * Keeps a list of actions until reporting is allowed, then runs them in the order they were added,
 * followed by the held analytics events. Install must have run for a consent change to arrive
 * here.
 */
#include "services/analytics/ConsentHold.h"

#include <vector>

#include "framework/platform/Platform.h"
#include "framework/platform/PlatformServices.h"
#include "runtime/Reset.h"
#include "services/ads/GDPRAgreeAdvertisement.h"
#include "services/analytics/FirebaseEvent.h"

namespace {
std::vector<std::function<void()>>& Waiting() {
  static std::vector<std::function<void()>> actions;
  return actions;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "ConsentHold", &ConsentHold::Clear);
}  // namespace

void ConsentHold::Clear() { Waiting().clear(); }

void ConsentHold::WhenReportingAllowed(std::function<void()> action) {
  if (!action) return;
  if (Pallomir::Platform::IsReportingAllowed()) {
    action();
    return;
  }
  Waiting().push_back(std::move(action));
}

void ConsentHold::OnConsentChanged() {
  if (!Pallomir::Platform::IsReportingAllowed()) return;
  // The list is emptied before anything runs, so an action that registers another cannot disturb
  // this loop.
  std::vector<std::function<void()>> ready = std::move(Waiting());
  Waiting().clear();
  for (auto& a : ready) a();
  FirebaseEvent::ReleaseHeld();
}

void ConsentHold::Install() {
  Pallomir::PlatformServices::ConsentAgree = [](bool isAgreed) {
    Pallomir::GDPR::Promotion::GDPRAgreeAdvertisement::ConsentAgree(isAgreed);
    OnConsentChanged();
  };
}
