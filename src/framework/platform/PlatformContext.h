#pragma once
// The application's settings component on the module object: first-run, install and last-played stamps,
// and the platform's pause, resume and quit handling.
#include <optional>
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/data/DateTime.h"

#include <nlohmann/json_fwd.hpp>

class PlatformContext : public rt::Behaviour {
  RT_COMPONENT(PlatformContext, rt::Behaviour, "PlatformContext")

 public:
  enum class StoreType {
    AppleStore = 0,
    GoogleStore = 1,
    Tstore = 2,
    OllehStore = 3,
    AmazonStore = 4,
    BlackBerryStore = 5,
    MacAppStore = 6,
    MetroStore = 7,
    WP8Store = 8,
    FacebookStore = 9,
  };
  static const char* StoreTypeName(StoreType type);

  // The configured values, read from the settings asset "PlatformContext" when the template is built.
  struct Settings {
    std::string pubID, appID, appDisplayName, revision, sharedRevision, storeKey;
    rt::Vector3 prePosition;
    StoreType storeType = StoreType::GoogleStore;
    static Settings FromJson(const nlohmann::json& json);
  };
  void Apply(const Settings& settings);

  std::string pubID;
  std::string appID;
  std::string appDisplayName;
  rt::Vector3 prePosition;
  std::string revision;
  std::string sharedRevision;
  StoreType storeType = StoreType::GoogleStore;
  std::string storeKey;
  bool isFirstRun = false;
  std::optional<std::string> recoverPoint;
  rt::data::DateTime lastPlayed;
  rt::data::DateTime installed;

  void Awake() override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;

 private:
  rt::Routine coEchoInput();
  rt::Routine coRecordFPS();
};
