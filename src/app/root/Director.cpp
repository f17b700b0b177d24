/*
 * Brings the game up, then stays on as the listener for app-wide events. Awake sets the global
 * limits, loads the level data and only then runs the platform's version check, whose message may
 * rewrite that data; Start sets up alarms and ads and leaves for the main scene. While enabled, it
 * turns wallet changes into ad switches and passes logged event names on to analytics after a
 * wait. Pausing or quitting registers the comeback alarm, and resuming clears the alarms.
 */
#include "app/root/Director.h"

#include <charconv>

#include "app/store/Tollvane.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Alarm.h"
#include "framework/platform/Locale.h"
#include "framework/platform/NativeExt.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/platform/TaffolinAlarm.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/Wallet.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "framework/util/QVTool.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/data/DateTime.h"
#include "runtime/draw/GUI.h"
#include "runtime/draw/Texture.h"
#include "runtime/tween/Tweens.h"
#include "runtime/vendor/Services.h"
#include "screens/scene/Scene.h"
#include "screens/widgets/RenderTextureCamera.h"
#include "services/ads/AdManager.h"
#include "services/ads/BannerAnchor.h"
#include "services/analytics/ConsentHold.h"
#include "services/analytics/FirebaseEvent.h"

using Pallomir::Diagnostics::Debugger;

// One message name has two handlers, told apart by their parameter: the one with the version list
// migrates old records, the other clears fail counts.
RT_MESSAGES(Director, {"OnAppVersionChanged", &Director::OnAppVersionChanged},
            {"OnAppVersionChanged", &Director::OnAppVersionChangedParms});

namespace {

// A texture of the drawing layer as the share sheet takes it.
class SharedPicture final : public Pallomir::Native::TextureImage {
 public:
  // Shares ownership of the texture, so the picture can still be encoded after Share has returned.
  // The texture must not be null; Share checks that first.
  explicit SharedPicture(std::shared_ptr<rt::Texture2D> t) : texture_(std::move(t)) {}
  int width() const override { return texture_->width(); }
  int height() const override { return texture_->height(); }
  std::string EncodeToPNG() const override {
    auto bytes = texture_->EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  std::shared_ptr<rt::Texture2D> texture_;
};

// Reads the number at the start of the text and stops at the first other character: "12b" gives
// 12. Without a leading number, or on overflow, the result stays 0.
int LeadingInt(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Returns at least one part even for an empty text, which the front() call in OnAppVersionChanged
// relies on. "1.4.2" gives "1", "4" and "2".
std::vector<std::string> SplitDots(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

const std::vector<Director::ClipLimit>& Director::ClipLimits() {
  static const std::vector<ClipLimit> limits = {
      {"coinbag", 1},           {"coin", 1},           {"coin_get", 1},         {"collect_chocolate", 1},
      {"collect_package", 1},   {"collect_sinker", 1}, {"linebreaker", 3},      {"destroy_cage", 1},
      {"destroy_caramel", 1},   {"destroy_doughnut", 1}, {"destroy_husks", 1},  {"destroy_shaded", 1},
      {"destroy_stick", 1},     {"destroy_timebomb", 1}, {"destroy_waffle", 1}, {"mission_complete", 1},
      {"package_hit", 2},       {"jamjar_hit", 1},     {"cupcake_hit", 1},
  };
  return limits;
}

void Director::Awake() {
  rt::Application::SetSleepTimeout(-1);  // never
  rt::Application::SetTargetFrameRate(60);
  rt::tw::SetCapacity(3000, 1000);
  Scene::SetEnableAndroidEscapeEvent(true);
  Scene::SetSceneChangeTime(0.7f);
  // The episode titles of the map read their names from it.
  Locale::LoadStringTable("StringTable");

  // The merge hook goes in before Load, so it is in place whenever the loader calls it.
  DataSetLoader::OnMergeLevels = &Director::OnMergeLevels;
  DataSetLoader::Load();
  // The version check broadcasts to every root object, this one included: the level data and its records
  // are loaded by now, so a migration finds them.
  Pallomir::Platform::Init();

  for (const ClipLimit& limit : ClipLimits()) QVSoundHelper::SetMaxChannelForClip(limit.clip, limit.maxPlays);

  // The app activation is a report to the social network: it waits for the player's consent where the
  // terms must be accepted first (it runs in the run in which they are).
  auto activate = [] { ConsentHold::WhenReportingAllowed([] { rt::vendor::Services::social()->ActivateApp(); }); };
  auto social = rt::vendor::Services::social();
  // Both branches end in activate: at once when the service is already up, otherwise as the
  // callback of Init.
  if (social->IsInitialized()) {
    activate();
  } else {
    social->Init(activate);
  }
  if (rt::GameObject* ga = gameAnalytics.get()) rt::DontDestroyOnLoad(ga);
}

void Director::Start() {
  Pallomir::MainThreadKeeper::Instance()->Initialize();
  Pallomir::Alarm::Init();
  PrepareStartingGame();
  rt::vendor::Services::gameAnalytics()->Initialize();
}

void Director::PrepareStartingGame() {
  if (AdManager* ads = AdManager::Get()) {
    if (Pallomir::Store::Tollvane::IsRich())
      ads->Stop();
    else
      ads->Run(kRewardedVideoOnly);
  }
  BannerAnchor::SetBannerActive(false);
  // Warmed up before the scene change is requested, so the cost of these 30 items falls here.
  QVPool::WarmUpItem("Level", 30);
  Scene::ChangeTo("MainScene", {});
}

void Director::OnEnable() {
  // This handler captures the bare object, so it must not outlive it: OnDisable has to remove it.
  itemChangedSub_ = Pallomir::Wallet::AddItemChanged(
      [this](Pallomir::InventoryItem& item, int count) { OnChangeItem(&item, count); });
  // The log handler holds a reference it can test, so a call that comes after this object is gone
  // does nothing.
  rt::Ref<Director> self(this);
  logEventSub_ = FirebaseEvent::AddOnLogEvent([self](const std::string& name) {
    if (self) self->OnLogEventToFirebase(name);
  });
}

// An id of 0 means not subscribed; resetting both ids keeps a repeated disable from removing
// anything twice.
void Director::OnDisable() {
  if (itemChangedSub_) Pallomir::Wallet::RemoveItemChanged(itemChangedSub_);
  itemChangedSub_ = 0;
  if (logEventSub_) FirebaseEvent::RemoveOnLogEvent(logEventSub_);
  logEventSub_ = 0;
}

void Director::OnMergeLevels(Data::Root* target, Data::Root* master) { DataSetLoader::MergeLevels(target, master); }

// Only the first entry counts: "1.9.3" gives 1 and migrates, "2.0" gives 2 and does not. An entry
// without a leading number reads as 0 and migrates as well.
void Director::OnAppVersionChanged(const std::vector<std::string>& versions) {
  if (versions.empty()) return;
  // "1.x" and "0.x" kept only a total of cleared levels.
  if (LeadingInt(SplitDots(versions.front()).front()) <= 1) MigrateDataForUnderV2();
}

// The argument is ignored; the message alone clears the count on every level.
void Director::OnAppVersionChangedParms(const rt::Any&) {
  Data::Root* root = ::Root::Data();
  if (!root) return;
  for (auto& theme : root->themes)
    for (auto& level : theme->levels) level->StraightFailCount(0);
}

// Spreads the old total over the levels in theme order. With a total of 25 and themes of 20
// levels, the first theme is filled and the second is opened with 5 levels cleared; later themes
// stay untouched. A total of 0 still opens the first theme.
void Director::MigrateDataForUnderV2() {
  Data::Root* root = ::Root::Data();
  if (!root || !root->gameData) return;
  int n = root->gameData->record().TotalClearedLevelCount;
  for (auto& theme : root->themes) {
    theme->record().IsOpened = true;
    // Saved before the levels are visited, because the loop below can return at any of them.
    theme->SaveContext();
    for (auto& level : theme->levels) {
      if (n <= 0) return;
      auto& r = level->record();
      r.Grade = 3;
      r.Cleared = true;
      // The third target score goes with grade 3; a level with fewer than three targets gets 0.
      r.Score = level->scoreToReach.size() > 2 ? level->scoreToReach[2] : 0;
      level->SaveContext();
      --n;
    }
    if (n <= 0) return;
  }
}

void Director::OnChangeItem(Pallomir::InventoryItem* item, int count) {
  Debugger::Assert(item != nullptr, "Director.InventoryItem : Item is null.");
  if (!item) return;
  // The banner flag also guards against repeats: once it is off, further changes of this item do
  // not stop the ads again.
  if (item->id == "adfree" && count > 0 && BannerAnchor::BannerActive()) {
    if (AdManager* ads = AdManager::Get()) ads->Stop();
    BannerAnchor::SetBannerActive(false);
  }
}

void Director::OnLogEventToFirebase(const std::string& eventName) {
  // The name is captured by value because the coroutine runs on after the caller's string may be
  // gone.
  StartCoroutine(CoWaitFireBaseInit([eventName] { rt::vendor::Services::analytics()->LogEvent(eventName, {}); }));
}

// Waits one second before the first check and then polls once a second, ten waits at most: count
// drops to 9 here, and the loop spends the other nine. The callback is taken by value so that it
// lives as long as the coroutine.
rt::Routine Director::CoWaitFireBaseInit(std::function<void()> func) {
  int count = 10;
  --count;
  co_yield rt::WaitForSeconds{1.f};
  while (!Pallomir::Platform::FinishedCheckFirebase()) {
    rt::Log::Info("Trying to check Firebasere...");
    if (count <= 0) break;
    --count;
    co_yield rt::WaitForSeconds{1.f};
  }
  // Reached after a time-out too, so this check alone decides whether the callback runs.
  if (Pallomir::Platform::CheckAndFixedFirebase()) {
    if (func) func();
  } else {
    rt::Log::Info("Can not use Firebasere at CoLogEventToFirebase...");
  }
}

// Weighs the first three parts so that versions compare as numbers: "1.2.3" gives 10203 and "2.1"
// gives 20100. Further parts are ignored. The order holds while the second and third parts stay
// below 100.
int Director::VersionStr2Int(const std::string& versionStr) {
  auto parts = SplitDots(versionStr);
  int scale[3] = {10000, 100, 1};
  int value = 0;
  for (size_t i = 0; i < parts.size() && i < 3; ++i) value += LeadingInt(parts[i]) * scale[i];
  return value;
}

void Director::Share(const std::string& msg, RenderTextureCamera* cam, std::function<void(bool)> callback) {
  std::shared_ptr<rt::Texture2D> texture;
  if (cam) {
    rt::GameObject* go = cam->gameObject();
    // The camera's object is active only while the picture is taken, and it ends up inactive
    // whatever its state was before.
    go->SetActive(true);
    texture = cam->BuildTexture2D();
    go->SetActive(false);
  }
  const std::string message = msg + " " + kStoreLink;
  if (!texture) {
    Pallomir::NativeInterface::ShowShare(kShareTitle, message, std::move(callback));
    return;
  }
  // Changes the texture in place, so it has to come before the picture is handed to the share
  // sheet.
  QVCommon::QVTool::ConvertToNonTransparent(texture.get());
  Pallomir::NativeInterface::ShowShare(kShareTitle, message, std::make_shared<SharedPicture>(texture), std::move(callback));
}

// A missing or unreadable date allows the reward. Otherwise a full day must have passed: a share
// at 10:00 counts again from 10:00 the next day.
bool Director::EnableRewardOfShare() {
  if (!rt::Prefs::HasKey("lastShare")) return true;
  auto last = rt::data::DateTime::Parse(rt::Prefs::GetString("lastShare"));
  if (!last) return true;
  return last->AddDays(1) <= rt::data::DateTime::Now();
}

void Director::OnGUI() { rt::GUI::Label(rt::Rect(0, 0, 1, 1), ""); }

// The system can end a paused app without a quit call, so the alarm is registered at the pause and
// withdrawn on return.
void Director::OnApplicationPause(bool paused) {
  if (paused)
    TaffolinAlarm::RegisterComebackAlarm();
  else
    TaffolinAlarm::AllUnregister();
}

void Director::OnApplicationQuit() { TaffolinAlarm::RegisterComebackAlarm(); }
