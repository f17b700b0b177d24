/*
 * Lets a lesson record a granted item in the economy log and read the banner's height, each
 * through a static function slot that takes the call when set and otherwise leaves it to the real
 * service, with both slots registered to be emptied on a reset.
 */
#include "tutorial/overlay/TutorialHooks.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/Reset.h"
#include "services/ads/AdManager.h"
#include "services/analytics/EconomyLog.h"

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::Tutorial, "TutorialHooks", &TutorialHooks::Reset);
}  // namespace

TutorialHooks::EconomyRecorder& TutorialHooks::economyLog() {
  static EconomyRecorder fn;
  return fn;
}

std::function<float()>& TutorialHooks::bannerHeightInPixel() {
  static std::function<float()> fn;
  return fn;
}

void TutorialHooks::SendEconomyLog(std::string_view logItem, int quantity) {
  if (economyLog()) {
    economyLog()("TUTORIAL", "SUPPLY", logItem, quantity);
    return;
  }
  // The tables name the item by the economy log's own word for it.
  for (int i = 1; i <= static_cast<int>(EconomyLog::LOG_ITEM::IG_MOVE); ++i) {
    // Names are compared from value 1 up to IG_MOVE, so an item placed after IG_MOVE in the enum
    // would not be found and would end in the warning.
    const auto item = static_cast<EconomyLog::LOG_ITEM>(i);
    if (logItem == EconomyLog::Name(item)) {
      EconomyLog::SendEconomyLog(EconomyLog::LOG_FROM::TUTORIAL, EconomyLog::LOG_TYPE::SUPPLY, item, quantity);
      return;
    }
  }
  Pallomir::Diagnostics::Debugger::LogWarning("TutorialOverlay.Grant : no economy item '", logItem, "'");
}

float TutorialHooks::BannerHeightInPixel() {
  if (bannerHeightInPixel()) return bannerHeightInPixel()();
  AdManager* ads = AdManager::Get();
  return ads ? static_cast<float>(ads->GetBannerHeightInPixel()) : 0.f;
}

void TutorialHooks::Reset() {
  economyLog() = nullptr;
  bannerHeightInPixel() = nullptr;
}
