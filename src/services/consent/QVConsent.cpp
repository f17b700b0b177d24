/*
 * Decides whether the player must be asked for consent, shows the matching panel and reports back
 * when that is done. Begin and ShowOptOutAdsSetting lock the scene and store the callback; from
 * there a path either calls FinishConsent directly or leaves a panel open whose click handler
 * calls it. FinishConsent undoes the lock, so a new early return that skips it would leave the
 * scene locked. The callback, the root and the settings live in one file-wide State, while the
 * panels and their listener ids belong to the root object.
 */
#include "services/consent/QVConsent.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "screens/scene/Scene.h"
#include "services/consent/ConsentEU.h"
#include "services/consent/ConsentKR.h"
#include "services/consent/ConsentPrefabs.h"
#include "services/consent/ConsentTargetingAds.h"
#include "services/consent/ConsentWorld.h"
#include "services/consent/QVConsentSetting.h"

using Pallomir::Diagnostics::Debugger;

namespace {

struct State {
  std::function<void()> callback;  // replaced by each Begin or ShowOptOutAdsSetting, never cleared
  rt::Ref<QVConsent> instance;
  std::shared_ptr<QVConsentSetting> setting;
};
// Built on first use, so it does not depend on the order in which static objects are initialised.
State& S() {
  static State s;
  return s;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "QVConsent", &QVConsent::Clear);

void EnsureEventSystem() {
  if (!rt::ui::EventSystem::current()) rt::Instantiate("EventSystem");
}

// A stored flag is "yes", "no" or absent; anything else reads as not agreed, which the log says once.
void ReportUnknownState(const char* key) {
  if (!rt::Prefs::HasKey(key)) return;
  std::string value = rt::Prefs::GetString(key);
  if (value != "yes" && value != "no")
    Debugger::LogWarning("QVConsent.Begin : the stored value of ", key, " is not a known state; it reads as not agreed");
}

}  // namespace

QVConsent::~QVConsent() = default;

// Dropping the root and the settings together makes the next Instance() look for a root and load
// the settings again.
void QVConsent::Clear() { S() = State{}; }

// Falls back to a static empty object so that the returned reference is valid before the settings
// are loaded. Don't keep the reference across Clear, which gives up this file's hold on the loaded
// settings.
const QVConsentSetting& QVConsent::Setting() {
  static const QVConsentSetting empty;
  return S().setting ? *S().setting : empty;
}

const char* QVConsent::OrientationName(rt::ScreenOrientation o) {
  switch (o) {
    case rt::ScreenOrientation::Portrait: return "Portrait";
    case rt::ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case rt::ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case rt::ScreenOrientation::LandscapeRight: return "LandscapeRight";
    case rt::ScreenOrientation::AutoRotation: return "AutoRotation";
    default: return "Unknown";
  }
}

std::string QVConsent::PanelTemplateName(const std::string& prefix, rt::ScreenOrientation orientation) {
  std::string name = OrientationName(orientation);
  // "LandscapeLeft" and "LandscapeRight" both contain "Land" and share one template: "ConsentKR"
  // becomes "ConsentKR_Landscape". Other names are appended whole, as in "ConsentKR_Portrait", so
  // an unrecognised orientation asks for "ConsentKR_Unknown".
  return prefix + (name.find("Land") != std::string::npos ? std::string("_Landscape") : "_" + name);
}

void QVConsent::Begin(std::function<void()> callback) {
  Scene::Lock();
  S().callback = std::move(callback);
  EnsureEventSystem();
  rt::ScreenOrientation orientation = rt::Screen::orientation();
  ReportUnknownState("TOS_Agreed");
  ReportUnknownState("Targeting_Ads_Agreed");
  // Accepted earlier: the root is still made, so the settings get their chance to load, but a null
  // result doesn't matter here because no panel is shown.
  if (Pallomir::Platform::IsTOSAgreed()) {
    Instance();
    FinishConsent();
    return;
  }
  QVConsent* root = Instance();
  if (!root) {
    // Without its template the gate cannot ask; it lets the game start rather than hang on a dead screen.
    Debugger::LogError("QVConsent.Begin : no consent root; the gate is passed without asking");
    FinishConsent();
    return;
  }
  // A substring test, so both "KR" and "ko_KR" match. It comes before the EU test, and the world
  // panel takes whatever neither test claims.
  if (Pallomir::NativeInterface::GetCurrentLocaleID().find("KR") != std::string::npos) {
    root->ShowKR(orientation);
  } else if (Pallomir::Platform::IsEU()) {
    root->ShowEU(orientation);
  } else {
    root->ShowWorld();
  }
}

void QVConsent::ShowOptOutAdsSetting(std::function<void()> callback) {
  Scene::Lock();
  S().callback = std::move(callback);
  QVConsent* root = Instance();
  if (!root) {
    Debugger::LogError("QVConsent.ShowOptOutAdsSetting : no consent root");
    FinishConsent();
    return;
  }
  root->ShowTargetingAds();
}

// Returns the cached root, else adopts one already in the scene, else makes one from the template.
// The result is null when the template can't be made or has no QVConsent component; nothing is
// cached then, so the next call tries again.
QVConsent* QVConsent::Instance() {
  State& s = S();
  if (s.instance) return s.instance.get();
  ConsentPrefabs::Register();
  std::vector<QVConsent*> found = rt::FindObjectsOfType<QVConsent>();
  if (!found.empty()) s.instance = found.front();
  if (found.size() <= 1) {
    if (!s.instance) {
      rt::GameObject* go = rt::Instantiate("QVConsent");
      if (go) {
        go->SetName("QVConsent");
        s.instance = go->GetComponent<QVConsent>();
      }
    }
    // Loaded here, ahead of any panel, because MakePanel passes Setting() to the panel's
    // Initialize. An incomplete asset is reported by the assertion, and the panels would then show
    // empty texts or links.
    if (!s.setting) {
      s.setting = rt::Resources::LoadSettings<QVConsentSetting>("QVConsentSetting");
      Debugger::Assert(s.setting->DidFillEverything(), "QVConsent : Fill everything!");
    }
  }
  return s.instance.get();
}

// Makes a panel under the root once and keeps it in `slot`. A filled slot is returned before
// templateName is looked at, so a panel first made for portrait is shown again even if the device
// has since turned to landscape. Initialize runs just on that first making. Null means the
// template or its panel component is missing, and the callers then finish the gate instead of
// waiting for a click that can't come.
template <class Panel>
Panel* QVConsent::MakePanel(rt::Ref<Panel>& slot, const std::string& templateName) {
  if (slot) return slot.get();
  rt::GameObject* go = rt::Instantiate(templateName, transform());
  if (!go) return nullptr;  // the template is missing: logged by Instantiate
  go->SetName(templateName);
  slot = go->GetComponent<Panel>();
  if (slot) slot->Initialize(Setting());
  return slot.get();
}

void QVConsent::ShowKR(rt::ScreenOrientation orientation) {
  ConsentKR* panel = MakePanel(consentKR, PanelTemplateName("ConsentKR", orientation));
  if (!panel) return FinishConsent();
  // An id of -1 means not subscribed. Showing the panel again while it is still open keeps the
  // existing listener.
  if (krListener_ < 0) krListener_ = panel->OnDidClickStartPlaying.AddListener([this] { OnDidClickStartPlayingKR(); });
  panel->Show();
}

void QVConsent::ShowEU(rt::ScreenOrientation orientation) {
  ConsentEU* panel = MakePanel(consentEU, PanelTemplateName("ConsentEU", orientation));
  if (!panel) return FinishConsent();
  if (euListener_ < 0) euListener_ = panel->OnDidClickStartPlaying.AddListener([this] { OnDidClickStartPlayingEU(); });
  panel->Show();
}

void QVConsent::ShowWorld() {
  ConsentWorld* panel = MakePanel(consentWorld, "ConsentWorld");
  if (!panel) return FinishConsent();
  if (worldListener_ < 0)
    worldListener_ = panel->OnDidClickStartPlaying.AddListener([this] { OnDidClickStartPlayingWorld(); });
  panel->Show();
}

void QVConsent::ShowTargetingAds() {
  ConsentTargetingAds* panel = MakePanel(consentTargetingAds, "ConsentTargetingAds");
  if (!panel) return FinishConsent();
  panel->Show();
  if (saveListener_ < 0) saveListener_ = panel->OnDidClickSave.AddListener([this] { OnDidClickSaveTargetingAds(); });
}

// The id goes back to -1 before FinishConsent, because the callback may start the gate again at
// once: ShowKR then has to subscribe anew, and a stale id would leave the panel open with nobody
// listening. The handlers of the other panels keep the same order.
void QVConsent::OnDidClickStartPlayingKR() {
  if (consentKR) {
    consentKR->OnDidClickStartPlaying.RemoveListener(krListener_);
    consentKR->Hide();
  }
  krListener_ = -1;
  FinishConsent();
}

void QVConsent::OnDidClickStartPlayingEU() {
  if (consentEU) {
    consentEU->OnDidClickStartPlaying.RemoveListener(euListener_);
    consentEU->Hide();
  }
  euListener_ = -1;
  FinishConsent();
}

void QVConsent::OnDidClickStartPlayingWorld() {
  if (consentWorld) {
    consentWorld->OnDidClickStartPlaying.RemoveListener(worldListener_);
    consentWorld->Hide();
  }
  worldListener_ = -1;
  FinishConsent();
}

void QVConsent::OnDidClickSaveTargetingAds() {
  if (consentTargetingAds) {
    consentTargetingAds->OnDidClickSave.RemoveListener(saveListener_);
    consentTargetingAds->Hide();
  }
  saveListener_ = -1;
  FinishConsent();
}

// Unlocks before the callback runs, so the callback starts with the gate's own lock already
// released.
void QVConsent::FinishConsent() {
  Scene::Unlock();
  // A copy: the callback may start the gate again, which replaces the stored one.
  std::function<void()> callback = S().callback;
  if (callback) callback();
}

void QVConsent::OnEnable() { UpdateUIWithOrientation(rt::Screen::orientation()); }

void QVConsent::UpdateUIWithOrientation(rt::ScreenOrientation orientation) {
  auto* scaler = gameObject()->GetComponent<rt::ui::CanvasScaler>();
  if (!scaler) return;
  // Landscape right loads the landscape panels too, so it gets their resolution as well.
  bool landscape = orientation == rt::ScreenOrientation::LandscapeLeft || orientation == rt::ScreenOrientation::LandscapeRight;
  scaler->referenceResolution = landscape ? rt::Vector2{1136.f, 640.f} : rt::Vector2{640.f, 1136.f};
}
