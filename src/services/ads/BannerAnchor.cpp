/*
 * Places objects a set distance above the camera's bottom edge, and above the banner too while the
 * ad manager runs. Enabled anchors share one State; each places itself a frame after it is enabled
 * and after an orientation change. At most one of them, the poller, watches the manager from
 * Update and has all listed anchors placed again when it starts or stops running.
 */
#include "services/ads/BannerAnchor.h"

#include <algorithm>

#include "framework/diagnostics/Debugger.h"
#include "framework/util/QVTool.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/draw/Camera.h"
#include "runtime/tk/Camera.h"
#include "screens/layout/OrientationObserver.h"
#include "screens/scene/Scene.h"
#include "services/ads/AdManager.h"

using Pallomir::Diagnostics::Debugger;

namespace {
struct State {
  bool bannerActive = true;
  std::vector<rt::Ref<BannerAnchor>> anchors;
  rt::Ref<BannerAnchor> poller;
  float tick = 0.f;
  bool lastRunning = false;
};
// Built on first use, so it is ready whatever order static initialisers run in.
State& S() {
  static State s;
  return s;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "BannerAnchor", &BannerAnchor::Clear);

bool ManagerRunning() {
  AdManager* ads = AdManager::Get();
  return ads && ads->Running();
}
}  // namespace

bool BannerAnchor::useCheckBannerAnchorAutomatically = false;
float BannerAnchor::checkPeriod = 1.f;

BannerAnchor::~BannerAnchor() = default;

void BannerAnchor::Clear() {
  S() = State{};
  useCheckBannerAnchorAutomatically = false;
  checkPeriod = 1.f;
}

bool BannerAnchor::BannerActive() { return S().bannerActive; }

void BannerAnchor::SetBannerActive(bool active) {
  if (S().bannerActive == active) return;
  S().bannerActive = active;
  RearrangeBanners();
}

const std::vector<rt::Ref<BannerAnchor>>& BannerAnchor::EnabledAnchors() { return S().anchors; }

void BannerAnchor::OnEnable() {
  State& s = S();
  // The first anchor enabled while the option is on becomes the poller. Recording the present
  // state keeps its first check from seeing a false change.
  if (!s.poller && useCheckBannerAnchorAutomatically) {
    s.poller = this;
    s.lastRunning = ManagerRunning();
  }
  orientationListener_ = OrientationObserver::onChange.AddListener([this](rt::ScreenOrientation o) { UpdatePosition(o); });
  UpdatePosition();
  s.anchors.emplace_back(this);
}

void BannerAnchor::OnDisable() {
  // The listener captures this, so it must not outlive the enabled time; -1 means none is
  // registered.
  if (orientationListener_ >= 0) OrientationObserver::onChange.RemoveListener(orientationListener_);
  orientationListener_ = -1;
  auto& list = S().anchors;
  std::erase_if(list, [this](const rt::Ref<BannerAnchor>& a) { return !a || a.get() == this; });
  // Frees the role for the next anchor to be enabled.
  if (S().poller.get() == this) S().poller = nullptr;
}

void BannerAnchor::Update() {
  State& s = S();
  if (s.poller.get() != this) return;
  s.tick += rt::Time::deltaTime();
  if (s.tick < checkPeriod) return;
  bool running = ManagerRunning();
  if (running != s.lastRunning) {
    RearrangeBanners();
    s.lastRunning = running;
  }
  // Subtracting keeps the remainder: with a period of 1, a tick of 1.15 leaves 0.15 towards the
  // next check.
  s.tick -= checkPeriod;
}

void BannerAnchor::UpdatePosition() { StartCoroutine(CoUpdatePosition()); }
void BannerAnchor::UpdatePosition(rt::ScreenOrientation) { UpdatePosition(); }

rt::Routine BannerAnchor::CoUpdatePosition() {
  co_yield rt::NextFrame{};
  UpdatePositionInternal();
}

void BannerAnchor::RearrangeBanners() {
  // A copy: placing may not change the list, but a destroyed anchor is skipped safely.
  std::vector<rt::Ref<BannerAnchor>> anchors = S().anchors;
  for (auto& a : anchors)
    if (a) a->UpdatePositionInternal();
}

void BannerAnchor::UpdatePositionInternal() {
  rt::Camera* camera = Scene::FindCameraForObject(gameObject());
  if (!camera) {
    Debugger::Assert(false, "BannerAnchor.UpdatePosition() Camera is null : Go[" + gameObject()->name() + "]");
    return;
  }
  float offset = QVCommon::QVTool::ConvertMillimeterToWorldLength(camera, offsetMilli);
  AdManager* ads = AdManager::Get();
  float banner = ads ? QVCommon::QVTool::ConvertPixelToWorldLength(camera, static_cast<float>(ads->GetBannerHeightInPixel())) : 0.f;
  // orthographicSize is half the view's height: a camera at y 0 with size 5 has its bottom at -5.
  // A toolkit camera replaces this value below, using the inherited settings if it has them.
  float bottom = camera->transform()->position().y - camera->orthographicSize;
  if (rt::tk::Camera* kit = rt::tk::Camera::CameraForHost(camera)) {
    rt::tk::Camera* settings = kit->inheritConfig() ? kit->inheritConfig() : kit;
    rt::Rect extents = settings->ScreenExtents();
    bottom = camera->transform()->position().y +
             (settings->SettingsRoot()->orthographicOrigin == rt::tk::CameraOrigin::Center ? -extents.height * 0.5f : extents.y);
  }
  // With bottom -5, offset 0.5 and a banner of 1, y is -3.5 while the manager runs and -4.5
  // otherwise.
  float y = offset + (ManagerRunning() ? banner : 0.f) + bottom;
  rt::Vector3 p = transform()->position();
  transform()->SetPosition({p.x, y, p.z});
}
