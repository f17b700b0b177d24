#include "tutorial/overlay/TutorialHooks.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/Reset.h"
#include "services/ads/AdManager.h"

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::Tutorial, "TutorialHooks", &TutorialHooks::Reset);
}  // namespace

TutorialHooks::EconomyLog& TutorialHooks::economyLog() {
  static EconomyLog fn;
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
  Pallomir::Diagnostics::Debugger::Log("TutorialOverlay.Grant : economy TUTORIAL SUPPLY ", logItem, " ", quantity);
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
