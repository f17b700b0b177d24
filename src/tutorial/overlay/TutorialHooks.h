#pragma once
// What the lessons need of the services layer, each replaceable by a test: the bottom banner's height
// (the ad manager's) and the economy record of the items a lesson grants (the economy log's).
#include <functional>
#include <string>
#include <string_view>

struct TutorialHooks {
  // In place of EconomyLog.SendEconomyLog(TUTORIAL, SUPPLY, logItem, quantity) when set.
  using EconomyRecorder = std::function<void(std::string_view from, std::string_view logType, std::string_view logItem, int quantity)>;
  static EconomyRecorder& economyLog();
  // In place of AdManager.GetBannerHeightInPixel() when set (0 without an ad manager).
  static std::function<float()>& bannerHeightInPixel();

  static void SendEconomyLog(std::string_view logItem, int quantity);
  static float BannerHeightInPixel();
  static void Reset();
};
