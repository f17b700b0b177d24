#include "app/root/EngineScenes.h"

#include "app/loading/EmptyScene.h"
#include "app/loading/LoadingHandler.h"
#include "app/root/Director.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "runtime/GameObject.h"
#include "runtime/SceneManager.h"
#include "runtime/draw/Camera.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"

namespace EngineScenes {

void BuildPlay() {
  // The main camera draws nothing: it clears the screen under the members' cameras (which keep what is
  // below them) and gives the UI manager its measure of touch tolerances.
  rt::GameObject* mainCamera = rt::GameObject::Create("Main Camera");
  mainCamera->SetTag("MainCamera");
  mainCamera->transform()->SetLocalPosition({0.f, 0.f, -10.f});
  auto* cam = mainCamera->AddComponent<rt::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 4.8f;
  cam->depth = -100.f;
  cam->cullingMask = 0;
  cam->backgroundColor = rt::Color(0.36f, 0.72f, 0.96f, 1.f);
  // The main-thread keeper before the root: the root's start asks for it, and a keeper the scene
  // holds is found there instead of a temporary one being made up (with a warning) on that first ask.
  rt::GameObject::Create("MainThreadKeeper")->AddComponent<Pallomir::MainThreadKeeper>();
  // The root next: it wakes before the members, so the level data is loaded before any screen's handler wakes.
  rt::GameObject* analytics = rt::GameObject::Create("GameAnalytics");
  auto* director = rt::GameObject::Create("Director")->AddComponent<Director>();
  director->gameAnalytics = analytics;
  SceneMember::Roots roots = SceneMember::BuildRoots();
  ScreenCatalog::BuildAll(roots);
  PuzzlePrefabs::CreatePuzzleBoard();
}

void Register() {
  rt::SceneManager::Register(kStart, [](rt::Scene) { rt::GameObject::Create("EmptyScene")->AddComponent<EmptyScene>(); });
  rt::SceneManager::Register(kLoading, [](rt::Scene) { LoadingHandler::Build(*rt::GameObject::Create("Loading")); });
  rt::SceneManager::Register(kPlay, [](rt::Scene) { BuildPlay(); });
}

}  // namespace EngineScenes
