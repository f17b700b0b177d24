#pragma once
// The current client of each outside service: the desktop one unless something else was installed
// (tests install recording fakes; a device build would install its own). Reached from any thread.
#include <memory>

#include "runtime/vendor/AdNetwork.h"
#include "runtime/vendor/Analytics.h"
#include "runtime/vendor/Attribution.h"
#include "runtime/vendor/CloudStorage.h"
#include "runtime/vendor/CrashReporter.h"
#include "runtime/vendor/GameAnalytics.h"
#include "runtime/vendor/Messaging.h"
#include "runtime/vendor/RealTimeMatches.h"
#include "runtime/vendor/RemoteConfig.h"
#include "runtime/vendor/Social.h"
#include "runtime/vendor/Store.h"
#include "runtime/vendor/SupportDesk.h"

namespace rt::vendor {

class Services {
 public:
  static std::shared_ptr<CrashReporter> crashReporter();
  static std::shared_ptr<Analytics> analytics();
  static std::shared_ptr<RemoteConfig> remoteConfig();
  static std::shared_ptr<Messaging> messaging();
  static std::shared_ptr<CloudStorage> cloudStorage();
  static std::shared_ptr<Attribution> attribution();
  static std::shared_ptr<GameAnalytics> gameAnalytics();
  static std::shared_ptr<SupportDesk> supportDesk();
  static std::shared_ptr<AdNetwork> adNetwork();
  static std::shared_ptr<Store> store();
  static std::shared_ptr<Social> social();
  static std::shared_ptr<RealTimeMatches> realTimeMatches();

  // Replaces one client; null puts the desktop one back.
  static void Install(std::shared_ptr<CrashReporter> client);
  static void Install(std::shared_ptr<Analytics> client);
  static void Install(std::shared_ptr<RemoteConfig> client);
  static void Install(std::shared_ptr<Messaging> client);
  static void Install(std::shared_ptr<CloudStorage> client);
  static void Install(std::shared_ptr<Attribution> client);
  static void Install(std::shared_ptr<GameAnalytics> client);
  static void Install(std::shared_ptr<SupportDesk> client);
  static void Install(std::shared_ptr<AdNetwork> client);
  static void Install(std::shared_ptr<Store> client);
  static void Install(std::shared_ptr<Social> client);
  static void Install(std::shared_ptr<RealTimeMatches> client);

  // Every client back to a fresh desktop one, pending main-thread answers dropped (tests).
  static void ResetToDesktop();
};

}  // namespace rt::vendor
