#pragma once
// What an ad object reports to whoever asked it: each field is replaced by the call that passes a
// callback and is called only when set.
#include <functional>

namespace Pallomir::Promotion {

struct AdManagerCallbackListener {
  std::function<void(bool loaded)> OnAdLoad;
  std::function<void()> OnAdShown;
  std::function<void(bool clicked)> OnAdClosed;
  std::function<void(bool rewarded)> OnRewarded;
};

}  // namespace Pallomir::Promotion
