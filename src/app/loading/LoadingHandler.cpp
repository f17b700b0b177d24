/*
 * Builds the loading screen in code and holds a finished scene load back until a timed bar is
 * full. Build wires a LoadingHandler to the objects it has made; Start gives the consent gate a
 * callback that starts LoadScene, which keeps the load in asyncOp and calls SetProgress once per
 * frame. The bar shows elapsed time, not the load's own progress. LoadingSceneHandler is separate
 * and shares just the bar width.
 */
#include "app/loading/LoadingHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/root/AppArt.h"
#include "framework/platform/NativeInterface.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/SceneManager.h"
#include "runtime/Time.h"
#include "runtime/draw/Camera.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"
#include "services/consent/QVConsent.h"

std::function<std::shared_ptr<rt::AsyncOperation>(std::string_view)> LoadingHandler::sceneLoader;

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::App, "LoadingHandler", [] { LoadingHandler::sceneLoader = nullptr; });

constexpr std::string_view kAtlas = "title";
}  // namespace

void LoadingHandler::Start() {
  // The player's answer may come after this screen is gone, so the callback tests a reference
  // instead of using `this`.
  rt::Ref<LoadingHandler> self(this);
  QVConsent::Begin([self] {
    if (self) self->StartCoroutine(self->LoadScene());
  });
}

rt::Routine LoadingHandler::LoadScene() {
  if (version) {
    version->SetText("ver " + Pallomir::NativeInterface::GetBundleVersion());
    version->Commit();
  }
  asyncOp = sceneLoader ? sceneLoader(kMainScene) : rt::SceneManager::LoadSceneAsync(kMainScene);
  if (!asyncOp) co_return;
  // Set before the first yield; otherwise a quick load could switch scenes with the bar half full.
  asyncOp->allowSceneActivation = false;
  float timer = 0.f;
  while (!asyncOp->isDone()) {
    co_yield rt::NextFrame{};
    timer += rt::Time::deltaTime();
    float v = std::clamp(timer, 0.f, 1.f);
    SetProgress(v);
    // The exact comparison works because clamp returns the limit 1 itself. Activation has to be
    // allowed inside the loop, as the load cannot be done while it is held.
    if (v == 1.f && asyncOp->progress() >= 0.9f) asyncOp->allowSceneActivation = true;
  }
}

void LoadingHandler::SetProgress(float progressValue) {
  if (progressText) {
    // Truncated, so 0.999 still shows 99% and 100% appears just for a full bar.
    progressText->SetText(std::to_string(static_cast<int>(progressValue * 100.f)) + "%");
    progressText->Commit();
  }
  if (progressBar) progressBar->SetDimensions({progressValue * kBarWidth, kBarHeight});
}

void LoadingHandler::Build(rt::GameObject& root) {
  rt::GameObject* camObject = AppArt::Child(root.transform(), "cam", {0.f, 0.f, -10.f});
  camObject->SetTag("MainCamera");
  auto* camera = camObject->AddComponent<rt::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 4.8f;
  camera->backgroundColor = rt::Color(0.98f, 0.80f, 0.52f, 1.f);
  auto* tkCam = camObject->AddComponent<rt::tk::Camera>();
  tkCam->orthographicType = rt::tk::OrthographicType::OrthographicSize;
  // Same half height as the engine camera: the view runs from -4.8 to 4.8, which keeps the version
  // label at -4.4 inside it.
  tkCam->orthographicSize = 4.8f;

  rt::Transform* t = root.transform();
  AppArt::AddSprite(t, "background", kAtlas, "title_bg", {0.f, 0.f, 2.f}, 2.f);
  AppArt::AddSprite(t, "logo", kAtlas, "title_logo", {0.f, 1.6f, 1.f});
  AppArt::AddSprite(t, "barFrame", kAtlas, "loading_frame", {0.f, -2.6f, 0.5f});
  // The bar is anchored at its lower left corner so that it grows to the right. Half its full size
  // at 100 pixels per unit puts that corner at (-1.76, -2.73), centring the full bar on the frame.
  auto* bar = AppArt::Child(t, "progressBar", {-kBarWidth / 200.f, -2.6f - kBarHeight / 200.f, 0.f})
                  ->AddComponent<rt::tk::TiledSprite>();
  bar->SetSprite(rt::tk::SpriteCollection::Load(kAtlas), "loading_fill");
  bar->SetAnchor(rt::tk::Anchor::LowerLeft);
  bar->SetDimensions({0.f, kBarHeight});
  auto* percent = AppArt::AddText(t, "progressText", "0%", {0.f, -3.2f, 0.f}, 0.36f, rt::Color(0.45f, 0.2f, 0.08f, 1.f));
  auto* label = AppArt::AddText(t, "version", "", {0.f, -4.4f, 0.f}, 0.26f, rt::Color(0.45f, 0.2f, 0.08f, 1.f), false);

  // Added last, when the objects it points to exist.
  auto* handler = root.AddComponent<LoadingHandler>();
  handler->cam = tkCam;
  handler->version = label;
  handler->progressText = percent;
  handler->progressBar = bar;
}

rt::Routine LoadingSceneHandler::ChangeProgressValue(float progressValue1, float progressValue2) {
  float timer = 0.f;
  while (timer < 1.f) {
    float a = progressValue1 + (progressValue2 - progressValue1) * std::clamp(timer, 0.f, 1.f);
    // Squeezes the value into the upper half: going from 0 to 1, the midpoint 0.5 becomes 0.75,
    // shown as 75% and 264 pixels.
    a = a * 0.5f + 0.5f;
    if (progressText) {
      progressText->SetText(std::to_string(static_cast<int>(a * 100.f)) + "%");
      progressText->Commit();
    }
    if (progressBar) progressBar->SetDimensions({a * LoadingHandler::kBarWidth, 23.f});
    co_yield rt::NextFrame{};
    timer += rt::Time::deltaTime() * 3.f;
  }
}
