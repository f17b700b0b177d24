/*
 * Builds the request for a load and ties deferred ad work to the life of its owner, through a
 * shared flag that queued work holds only weakly.
 */
#include "services/ads/AdRequest.h"

#include "framework/platform/Platform.h"
#include "framework/tasks/TaskManager.h"

namespace Pallomir::Promotion {

rt::vendor::AdRequest CreateAdRequest() {
  rt::vendor::AdRequest request;
  bool nonPersonalised = Platform::IsEU() && !Platform::IsTargetingAdsAgreed();
  request.extras.emplace("npa", nonPersonalised ? std::string(1, '1') : std::string(1, '0'));
  return request;
}

AdEventGate::AdEventGate() : alive_(std::make_shared<bool>(true)) {}
// Cleared as well as released: work that has locked the flag keeps it alive, but still reads
// false.
AdEventGate::~AdEventGate() { *alive_ = false; }

void AdEventGate::Post(std::function<void()> work) const {
  std::weak_ptr<bool> alive = alive_;
  TaskManager::ExecuteOnMainThread([alive, work = std::move(work)] {
    auto a = alive.lock();
    if (a && *a) work();
  });
}

std::function<void()> AdEventGate::Guarded(std::function<void()> work) const {
  std::weak_ptr<bool> alive = alive_;
  return [alive, work = std::move(work)] {
    auto a = alive.lock();
    if (a && *a) work();
  };
}

}  // namespace Pallomir::Promotion
