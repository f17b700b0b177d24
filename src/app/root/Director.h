#pragma once
// The application root: the component of the main engine scene "Play" that starts the game. When it is
// created it configures the engine, loads the level data and runs the platform start-up; when it starts
// it brings up the main-thread keeper, the notifications and the ads, warms the world map's level
// buttons and opens the title screen "MainScene". For the rest of the run it migrates progress on a
// version change, forwards bare analytics events once the analytics service is ready, stops the ads
// when the no-ads item is bought and schedules or cancels the comeback notifications.
#include <functional>
#include <string>
#include <vector>

#include "runtime/Any.h"
#include "runtime/Behaviour.h"
#include "runtime/Routine.h"

namespace Data {
class Root;
}
namespace Pallomir {
class InventoryItem;
}
class RenderTextureCamera;

class Director : public rt::Behaviour {
  RT_COMPONENT(Director, rt::Behaviour, "Director")

 public:
  Director() = default;

  // The object that carries the game-analytics service; kept alive across engine-scene loads.
  rt::Ref<rt::GameObject> gameAnalytics;

  // The ads' run mode at start for a player who never bought anything: rewarded video only.
  static constexpr int kRewardedVideoOnly = 256;

  // Sound clips that may play only so many times at once, in the order they are set.
  struct ClipLimit {
    const char* clip;
    int maxPlays;
  };
  static const std::vector<ClipLimit>& ClipLimits();

  void PrepareStartingGame();
  static void OnMergeLevels(Data::Root* target, Data::Root* master);
  // The two receivers of the broadcast "OnAppVersionChanged": both run, the migration first.
  void OnAppVersionChanged(const std::vector<std::string>& versions);
  void OnAppVersionChangedParms(const rt::Any& parms);
  static void MigrateDataForUnderV2();
  void OnChangeItem(Pallomir::InventoryItem* item, int count);
  void OnLogEventToFirebase(const std::string& eventName);
  rt::Routine CoWaitFireBaseInit(std::function<void()> func);

  // 2.3.15 gives 20315; parts after the third are ignored, a part that is not a number counts 0.
  static int VersionStr2Int(const std::string& versionStr);
  static void Share(const std::string& msg, RenderTextureCamera* cam, std::function<void(bool)> callback);
  static bool EnableRewardOfShare();
  static void InspectPublicField(const void*) {}

  // The share sheet's title and the store link that follows the message.
  static constexpr const char* kShareTitle = "Nibbleton";
  static constexpr const char* kStoreLink = "https://play.google.com/store/apps/details?id=com.pallomir.nibbleton";

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnGUI() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  int itemChangedSub_ = 0;
  int logEventSub_ = 0;
};
