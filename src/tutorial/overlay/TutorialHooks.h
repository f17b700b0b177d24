#pragma once
// What the lessons need of the services layer's ad manager and economy log, reached through two
// settable functions: the services install the real ones, tests install recorders, and without either
// the lesson goes on (no banner; the grant logged to the game's log instead of the economy log).
#include <functional>
#include <string>
#include <string_view>

struct TutorialHooks {
  // EconomyLog.SendEconomyLog(TUTORIAL, SUPPLY, logItem, quantity) for an item a lesson grants.
  using EconomyLog = std::function<void(std::string_view from, std::string_view logType, std::string_view logItem, int quantity)>;
  static EconomyLog& economyLog();
  // AdManager.GetBannerHeightInPixel(): the bottom banner's height, 0 when none shows.
  static std::function<float()>& bannerHeightInPixel();

  static void SendEconomyLog(std::string_view logItem, int quantity);
  static float BannerHeightInPixel();
  static void Reset();
};
