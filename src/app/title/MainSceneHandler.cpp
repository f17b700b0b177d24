/*
 * Runs the title screen: Build puts it together, OnEnterScene starts the music, fills in the texts
 * and launches a version check for the platform's store, and the click handlers lead on to the
 * game. The two version checks are coroutines that fetch the store's data, compare its version
 * with the running one and call ShowUpdatePopup when the store is ahead. They share one stored
 * date, which limits the popup to once a day and is cleared when the app is up to date.
 */
#include "app/title/MainSceneHandler.h"

#include "app/root/AppArt.h"
#include "app/root/Director.h"
#include "app/title/StoreVersion.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/PlatformContext.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/data/DateTime.h"
#include "runtime/net/HttpRequest.h"
#include "runtime/net/Reachability.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

using Pallomir::Diagnostics::Debugger;

// The names are looked up as text: Build passes "OnClickStart" and "OnClickDataSelector" as
// strings to its buttons, so renaming one here without the other disconnects the button.
RT_MESSAGES(MainSceneHandler, {"OnEscape", &MainSceneHandler::OnEscape}, {"OnClickStart", &MainSceneHandler::OnClickStart},
            {"OnClickDataSelector", &MainSceneHandler::OnClickDataSelector});

namespace {

constexpr const char* kGoogleStoreHost = "https://play.google.com";
constexpr const char* kAppleLookupHost = "https://itunes.apple.com";
constexpr std::string_view kAtlas = "title";

// The hosts are changeable statics, so a reset has to put the real addresses back after something
// else has been set.
const bool kReset = rt::RegisterReset(rt::Layer::App, "MainSceneHandler", [] {
  MainSceneHandler::googleStoreHost = kGoogleStoreHost;
  MainSceneHandler::appleLookupHost = kAppleLookupHost;
});

bool Online() { return rt::net::Reachability() != rt::net::NetworkReachability::NotReachable; }

// A fetch of the store that only goes over HTTPS (or to this machine); none when the address is refused.
rt::net::HttpRequestPtr Fetch(const std::string& url) {
  // The host can be changed at run time, so the finished address is tested on each fetch. Both
  // checks take the null result as a quiet end.
  if (!StoreVersion::IsAllowedUrl(url)) {
    Debugger::LogWarning("MainSceneHandler : the store address is not HTTPS; no version check");
    return nullptr;
  }
  rt::Log::Info("Store URL : " + url);
  return rt::net::HttpRequest::Get(url, 20.0);
}

}  // namespace

std::string MainSceneHandler::googleStoreHost = kGoogleStoreHost;
std::string MainSceneHandler::appleLookupHost = kAppleLookupHost;

void MainSceneHandler::Awake() { Director::InspectPublicField(this); }

void MainSceneHandler::OnEnterScene(const rt::Any&) {
  // Asking first whether the track is playing keeps it from starting over when the scene is
  // entered again.
  if (QVSoundHelper::EnableBGM() && !QVSoundHelper::IsPlaying("intro_bgm")) QVSoundHelper::PlayBGM("intro_bgm", 0, true, true);
  if (version) {
    version->SetText("ver " + Pallomir::NativeInterface::GetBundleVersion());
    version->Commit();
  }
  // Any other store type, or a missing platform context, starts no check at all.
  if (PlatformContext* platform = Pallomir::Context::QVPlatform.get()) {
    if (platform->storeType == PlatformContext::StoreType::GoogleStore)
      versionCheck = StartCoroutine(GoogleVersionCheck());
    else if (platform->storeType == PlatformContext::StoreType::AppleStore)
      versionCheck = StartCoroutine(AppleVersionCheck());
  }
  if (dataSelector) {
    dataSelector->gameObject()->SetActive(false);
    dataSelector->SetText(::Root::GetPostfix());
    dataSelector->Commit();
  }
}

void MainSceneHandler::OnEscape() {
  QVSoundHelper::Play("button_click");
  Scene::ShowPopup("ExitPopup", {}, {});
}

void MainSceneHandler::OnClickStart(rt::tk::UIItem*) {
  PlatformContext* platform = Pallomir::Context::QVPlatform.get();
  Data::Root* root = ::Root::Data();
  Data::Theme* first = root ? root->ThemeAt(0) : nullptr;
  // The first run skips the map and goes straight into the first level, provided the level data
  // has one. A non-null `first` also proves `root` is non-null, which the lines below rely on.
  if (platform && platform->isFirstRun && first && first->LevelAt(0)) {
    // Theme and level are set before the scene change, so the shared data already names the level
    // that is passed to PlayScene.
    root->currentTheme = first;
    root->currentLevel = first->LevelAt(0);
    Scene::ChangeTo("PlayScene", rt::Any(root->currentLevel));
  } else {
    Scene::ChangeTo("WorldScene", rt::Any(std::string("NONE")));
  }
  QVSoundHelper::Play("button_click");
}

void MainSceneHandler::OnClickDataSelector(rt::tk::UIItem*) {
  // The toggle may finish after this scene is gone, so the callback holds a reference it can test
  // rather than a bare `this`.
  rt::Ref<MainSceneHandler> self(this);
  DataSetLoader::Toggle([self] {
    if (!self || !self->dataSelector) return;
    self->dataSelector->SetText(::Root::GetPostfix());
    self->dataSelector->Commit();
  });
}

rt::Routine MainSceneHandler::GoogleVersionCheck() {
  if (!Online()) co_return;
  auto request = Fetch(googleStoreHost + "/store/apps/details?id=" + Pallomir::NativeInterface::GetBundleIdentifier() + "&hl=en");
  if (!request) co_return;
  // Suspends until the request has finished; its error and body are read after this point.
  co_yield request;
  if (!request->error().empty()) co_return;
  auto store = StoreVersion::ScrapeCurrentVersion(request->body());
  // A page without a readable version proves nothing, so the check ends here and leaves the stored
  // date as it is.
  if (!store || !StoreVersion::MajorMinor(*store)) co_return;
  // When the store is not ahead, the date is forgotten, so the next update is announced at once
  // instead of waiting out the day.
  if (StoreVersion::IsNewer(*store, Pallomir::NativeInterface::GetBundleVersion()))
    ShowUpdatePopup();
  else if (rt::Prefs::HasKey(kShowUpdateKey))
    rt::Prefs::DeleteKey(kShowUpdateKey);
}

rt::Routine MainSceneHandler::AppleVersionCheck() {
  if (!Online()) co_return;
  auto request = Fetch(appleLookupHost + "/lookup?bundleId=" + Pallomir::NativeInterface::GetBundleIdentifier());
  if (!request) co_return;
  co_yield request;
  if (!request->error().empty()) co_return;
  rt::Log::Info("www.error not error");
  auto info = StoreVersion::ParseAppInfo(request->body());
  if (!info) {
    Debugger::LogWarning("MainSceneHandler.AppleVersionCheck : the store's answer is not what was expected (",
                         info.error(), ")");
    co_return;
  }
  if (info->results.empty()) co_return;
  const std::string& store = info->results.front().version;
  const std::string app = Pallomir::NativeInterface::GetBundleVersion();
  // A different version that is not newer, such as a store still behind this build, shows no popup
  // and keeps the date.
  if (!store.empty() && store != app) {
    if (StoreVersion::IsNewer(store, app)) ShowUpdatePopup();
  } else if (rt::Prefs::HasKey(kShowUpdateKey)) {
    rt::Prefs::DeleteKey(kShowUpdateKey);
  }
}

void MainSceneHandler::ShowUpdatePopup() {
  const std::string last = rt::Prefs::GetString(kShowUpdateKey, "NONE");
  bool due = last == "NONE";
  if (!due) {
    // The mark holds a day without a time, so it parses as midnight. Shown at 18:00, the popup is
    // due again at 00:30 the next day: 24.5 hours are about 1.02 days. Text that does not parse
    // counts as due.
    auto date = rt::data::DateTime::ParseExact(last, "yyyy/MM/dd");
    due = !date || (rt::data::DateTime::Now() - *date).TotalDays() >= 1.0;
  }
  if (due) Scene::ShowPopup("UpdatePopup", {}, {});
  // Written even when nothing was shown. If the clock was set back, the stored day lies ahead and
  // the difference is negative; rewriting it to today makes the popup due again tomorrow.
  rt::Prefs::SetString(kShowUpdateKey, rt::data::DateTime::Now().Format("yyyy/MM/dd"));
  rt::Prefs::Save();
}

void MenuSceneHandler::OnClickStart() { rt::Log::Info("Start!!!"); }

rt::GameObject* MainSceneHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SceneMember::Layout layout;
  layout.position = position;
  layout.toolkitCamera = true;
  rt::GameObject* member = SceneMember::Build(root, name, layout);
  rt::Transform* t = member->transform();
  // Added before the art so that the logo and texts can be stored in its fields as they are made.
  // The buttons get `member` as their target because the handler sits on that object.
  auto* handler = member->AddComponent<MainSceneHandler>();

  AppArt::AddSprite(t, "background", kAtlas, "title_bg", {0.f, 0.f, 3.f}, 2.f);
  AppArt::AddSprite(t, "cookieLeft", kAtlas, "title_cookie", {-2.25f, -3.55f, 2.f}, 1.f);
  AppArt::AddSprite(t, "cookieRight", kAtlas, "title_cookie", {2.35f, -3.25f, 2.f}, 0.8f);
  handler->logo = AppArt::AddSprite(t, "logo", kAtlas, "title_logo", {0.f, 2.1f, 1.f})->gameObject();
  AppArt::AddButton(t, "btnStart", kAtlas, "btn_start", {0.f, -1.7f, 0.f}, member, "OnClickStart");
  handler->version = AppArt::AddText(t, "version", "ver", {0.f, -4.35f, 0.f}, 0.26f, rt::Color(1.f, 1.f, 1.f, 0.9f), false);
  // Created empty: OnEnterScene writes the data set's postfix into it and hides the object.
  auto* selector = AppArt::AddText(t, "dataSelector", "", {2.4f, 4.35f, 0.f}, 0.3f, rt::Color::white());
  AppArt::MakeButton(selector->gameObject(), member, "OnClickDataSelector", {1.2f, 0.5f});
  handler->dataSelector = selector;
  return member;
}
