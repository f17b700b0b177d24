#pragma once
// What the lessons need of the services layer: the bottom banner's height (the ad manager's, unless a
// test sets its own) and the economy log of the items a lesson grants (a settable function the economy
// log installs; without one the grant is written to the game's log).
#include <functional>
#include <string>
#include <string_view>

struct TutorialHooks {
  // EconomyLog.SendEconomyLog(TUTORIAL, SUPPLY, logItem, quantity) for an item a lesson grants.
  using EconomyLog = std::function<void(std::string_view from, std::string_view logType, std::string_view logItem, int quantity)>;
  static EconomyLog& economyLog();
  // In place of AdManager.GetBannerHeightInPixel() when set (0 without an ad manager).
  static std::function<float()>& bannerHeightInPixel();

  static void SendEconomyLog(std::string_view logItem, int quantity);
  static float BannerHeightInPixel();
  static void Reset();
};
