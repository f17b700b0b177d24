// Screen changes with their transitions, the history, the table of named transitions and the
// engine-scene change.
#include <algorithm>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/PlatformServices.h"
#include "framework/pool/QVPool.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Prefs.h"
#include "runtime/Resources.h"
#include "runtime/SceneManager.h"
#include "runtime/Time.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/tween/Tweens.h"
#include "screens/transitions/InterstitialTransition.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneState.h"
#include "screens/scene/ScreenServices.h"

using Pallomir::Diagnostics::Debugger;
using screens_detail::S;

namespace {

// Marks a change as running for the life of its routine, so that a routine that is stopped half-way
// does not leave every later change waiting.
class ChangeGuard {
 public:
  ChangeGuard() : generation_(++S().changeGeneration) { S().changing = true; }
  ~ChangeGuard() { Finish(); }
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;
  void Finish() {
    if (done_) return;
    done_ = true;
    if (S().changeGeneration == generation_) S().changing = false;
  }

 private:
  int generation_;
  bool done_ = false;
};

}  // namespace

// ---- Changes -------------------------------------------------------------------------------------

void Scene::ChangeTo(std::string_view sceneName, const rt::Any& param) {
  auto& s = S();
  if (s.changing || s.engineChanging) {
    // Two changes must not interleave their halves: this one runs when the running one has ended.
    LogScene("Scene.ChangeTo : '" + std::string(sceneName) + "' waits for the running change.");
    s.pendingChanges.push_back({std::string(sceneName), param, false});
    return;
  }
  StartChange(std::string(sceneName), param, false);
}

bool Scene::Back(const rt::Any& param) {
  auto& s = S();
  if (s.sceneHistory.empty()) return false;
  std::string name = s.sceneHistory.Pop();
  if (s.changing || s.engineChanging) {
    LogScene("Scene.Back : '" + name + "' waits for the running change.");
    s.pendingChanges.push_back({std::move(name), param, true});
    return true;
  }
  StartChange(std::move(name), param, true);
  return true;
}

void Scene::StartChange(std::string sceneName, rt::Any param, bool backward) {
  auto& s = S();
  if (!backward) {
    if (!CurrentScene()) Init();
    Debugger::Assert(IsRegisteredScene(sceneName), screens_detail::Quoted(sceneName, " scene not found."));
  }
  // A backward change does not record the screen it leaves; the flag holds until the next change.
  s.moveBackward = backward;
  Pallomir::TaskManager::StartRoutine(ChangeSceneRoutine(std::move(sceneName), std::move(param)));
}

void Scene::RunNextChange() {
  auto& s = S();
  if (s.changing || s.engineChanging || s.pendingChanges.empty()) return;
  screens_detail::PendingChange next = std::move(s.pendingChanges.front());
  s.pendingChanges.pop_front();
  StartChange(std::move(next.sceneName), std::move(next.param), next.backward);
}

bool Scene::IsChangingScene() { return S().changing || S().engineChanging; }

rt::Routine Scene::ChangeSceneRoutine(std::string sceneName, rt::Any param) {
  ChangeGuard guard;
  LogScene("=============== [ " + sceneName + " ] ===============");
  Member nextScene = FindRegisteredScene(sceneName);
  Debugger::Assert(nextScene != nullptr, screens_detail::Quoted(sceneName, " scene not found."));
  if (nextScene) {
    std::shared_ptr<Transition> transition = CreateTransition(sceneName, true);
    const float half = SceneChangeTime() * 0.5f;
    if (CurrentScene()) co_yield transition->TranslateOut(half, nextScene);
    S().currentScene = nextScene;
    co_yield transition->TranslateIn(half, std::move(param));
  }
  guard.Finish();
  RunNextChange();
}

std::shared_ptr<Transition> Scene::CreateTransition(std::string_view sceneName, bool isEnter) {
  std::shared_ptr<Transition> chosen = S().transition;
  if (ScreenServices::BuyerState().IsRich()) return chosen;
  IInterstitialAds& ads = ScreenServices::InterstitialAds();
  std::string zone;
  bool enter = false;
  // The check may use up a one-time skip, so the entering one is asked only when its answer counts.
  if (isEnter && ads.IsPossibleToShowInterstitial(std::string(sceneName), true)) {
    zone = std::string(sceneName);
    enter = true;
  } else {
    rt::GameObject* current = CurrentScene();
    if (!current) return chosen;
    if (!ads.IsPossibleToShowInterstitial(current->name(), false)) return chosen;
    zone = current->name();
  }
  if (zone.empty()) return chosen;
  auto interstitial = std::dynamic_pointer_cast<InterstitialTransition>(GetTransition("Interstitial"));
  if (!interstitial) return chosen;
  interstitial->SetCond(zone, enter);
  return interstitial;
}

// ---- The screen steps around each half ---------------------------------------------------------------

void Scene::OnWillEnterScene(const rt::Any& param) {
  rt::GameObject* current = CurrentScene();
  if (!current) return;
  current->SetActive(true);
  Debugger::AssertInspector(GetHandler(current));
  SendTo(current, "DoDataExchange", {}, rt::SendMessageOptions::RequireReceiver);
  SendTo(current, "OnEnterScene", param.has_value() ? param : rt::Any(current), rt::SendMessageOptions::RequireReceiver);
  rt::Prefs::Save();
  if (onSceneEntered) onSceneEntered();
}

void Scene::OnDidEnterScene() {
  auto& s = S();
  rt::GameObject* current = CurrentScene();
  if (!current) return;
  SendTo(current, "OnDidEnterScene", {}, rt::SendMessageOptions::DontRequireReceiver);
  if (!IsPopupOpen()) SetCurtain(current, false);
  if (!s.hasEnteredFirstScene) {
    float t = rt::Time::realtimeSinceStartup();
    Pallomir::PlatformServices::CallLogEvent("BootTime", {rt::data::FormatShortest(t), ""});
    rt::Prefs::SetFloat("boottime", t);
    s.hasEnteredFirstScene = true;
  }
}

void Scene::OnWillLeaveScene() {
  rt::GameObject* current = CurrentScene();
  if (!current) return;
  SetCurtain(current, true);
  SendTo(current, "OnWillLeaveScene", {}, rt::SendMessageOptions::DontRequireReceiver);
}

void Scene::OnDidLeaveScene(rt::GameObject* nextScene) {
  auto& s = S();
  rt::GameObject* current = CurrentScene();
  if (!current) return;
  SendTo(current, "OnLeaveScene", {}, rt::SendMessageOptions::RequireReceiver);
  current->SetActive(false);
  if (!s.moveBackward && (s.allowOverLap || nextScene != current)) s.sceneHistory.Add(current->name());
  if (onSceneLeaved) onSceneLeaved();
}

// ---- History and settings ------------------------------------------------------------------------------

void Scene::AddHistory(std::string name) { S().sceneHistory.Add(std::move(name)); }
void Scene::ClearHistory() { S().sceneHistory.Clear(); }
const CircularQuene<std::string>& Scene::History() { return S().sceneHistory; }
float Scene::SceneChangeTime() { return S().sceneChangeTime; }
void Scene::SetSceneChangeTime(float value) { S().sceneChangeTime = std::max(0.f, value); }
float Scene::LoadingProgress() { return S().loadingProgress; }

const std::string& Scene::TransitionName() { return S().transition->Name(); }

void Scene::SetTransitionName(std::string_view name) {
  auto& s = S();
  if (name == s.transition->Name()) return;
  std::shared_ptr<Transition> entry = GetTransition(name);
  Debugger::Assert(entry != nullptr, "Scene.TransitionName : '" + std::string(name) + "' is not a transition.");
  if (!entry) return;
  s.transition = entry;
  LogScene("New transition name - " + std::string(name));
}

std::shared_ptr<Transition> Scene::GetTransition(std::string_view name) {
  for (const auto& [n, t] : S().transitionDic)
    if (n == name) return t;
  return nullptr;
}

// ---- Engine-scene change -------------------------------------------------------------------------------

void Scene::ChangeEngineScene(std::string_view uSceneName, std::string_view sceneName, const rt::Any& param,
                              std::string_view loadingScene) {
  ClearQueuePopup();
  ClearPopupStack();
  S().engineChanging = true;
  rt::Coroutine started = Pallomir::TaskManager::StartRoutine(ChangeEngineSceneRoutine(
      std::string(uSceneName), std::string(sceneName), param, std::string(loadingScene)));
  if (!started) S().engineChanging = false;
}

rt::Routine Scene::ChangeEngineSceneRoutine(std::string uSceneName, std::string sceneName, rt::Any param,
                                            std::string loadingScene) {
  struct EngineChangeFlag {
    ~EngineChangeFlag() { S().engineChanging = false; }
  } flag;
  // A screen change that is still running ends first; changes asked for meanwhile wait.
  while (S().changing) co_yield nullptr;
  // Temporaries are kept out of suspending expressions: each transition is held by a local.
  std::shared_ptr<Transition> leaving = CurrentScene() ? CreateTransition("", false) : nullptr;
  if (leaving) co_yield leaving->CoTransitionOut(0.f);
  S().loadingProgress = 0.f;
  if (loadingScene != "PASS") co_yield LoadAdditiveScene(loadingScene, 0.f);
  S().engineLoadFailed = false;
  co_yield LoadAdditiveScene(uSceneName, 2.f * SceneChangeTime());
  if (S().engineLoadFailed) {
    // Nothing new to enter: the change fades back to what is on screen (the old screen, or the loading
    // scene that replaced it) instead of leaving it dark for good.
    rt::Log::Error("Scene.ChangeEngineScene : the engine scene '" + uSceneName + "' cannot be loaded; the change fades back.");
    std::shared_ptr<Transition> back = S().transition;
    co_yield back->CoTransitionIn(SceneChangeTime() * 0.5f);
    if (leaving && leaving != back) co_yield leaving->CoTransitionIn(0.f);
    S().engineChanging = false;
    RunNextChange();
    co_return;
  }
  Debugger::Assert(CurrentScene() == nullptr, "Scene.ChangeEngineScene : the old screen is still current.");
  // Registers the new engine scene's roots and starts the change; its in-half has begun on return.
  StartChange(sceneName, std::move(param), false);
  // With the fade this is invisible (the screen is still dark and fading in); an interstitial due on
  // entering the new screen shows here.
  std::shared_ptr<Transition> entering = CurrentScene() ? CreateTransition(sceneName, true) : nullptr;
  if (entering) co_yield entering->CoTransitionOut(0.f);
  S().engineChanging = false;
  RunNextChange();
}

rt::Routine Scene::LoadAdditiveScene(std::string sname, float minTranstionSec) {
  const std::string oldScene = rt::SceneManager::GetActiveScene().name();
  std::shared_ptr<rt::AsyncOperation> op = rt::SceneManager::LoadSceneAsync(sname, rt::LoadSceneMode::Additive);
  if (!op) {
    rt::Log::Error("nextScene IsValid false");
    S().engineLoadFailed = true;
    co_return;
  }
  if (minTranstionSec > 0.f) {
    op->allowSceneActivation = false;
    float loadingTime = 0.f;
    for (;;) {
      float a = std::min(loadingTime / minTranstionSec, op->progress());
      if (a >= 0.9f) break;
      S().loadingProgress = std::clamp(a * 1.11111f, 0.f, 1.f);
      co_yield nullptr;
      loadingTime += rt::Time::deltaTime();
    }
    op->allowSceneActivation = true;
    S().loadingProgress = 1.f;
  }
  // Waits on the operations themselves: a wait built around a capturing lambda inside a suspending
  // expression is destroyed twice by this compiler.
  co_yield *op;
  rt::Scene loaded = rt::SceneManager::GetSceneByName(sname);
  if (!loaded.IsValid()) {
    rt::Log::Error("nextScene IsValid false");
    S().engineLoadFailed = true;
    co_return;
  }
  if (CurrentScene()) {
    std::shared_ptr<Transition> transition = S().transition;
    co_yield transition->TranslateOut(SceneChangeTime() * 0.5f, nullptr);
    S().currentScene = nullptr;
  }
  rt::SceneManager::SetActiveScene(loaded);
  QVPool::Clear();
  rt::tw::CompleteAll(false);
  // Waited for, so that the old scene's roots are gone before the new ones are registered.
  std::shared_ptr<rt::AsyncOperation> unload = rt::SceneManager::UnloadSceneAsync(oldScene);
  if (unload) co_yield *unload;
  rt::Resources::UnloadUnused();
}

// ---- Transitions' halves around the screen steps -------------------------------------------------------

rt::Routine Transition::TranslateOut(float duration, rt::Ref<rt::GameObject> nextScene) {
  if (needLock) Scene::Lock();
  Scene::OnWillLeaveScene();
  co_yield CoTransitionOut(duration);
  Scene::OnDidLeaveScene(nextScene.get());
  if (needLock) Scene::Unlock();
}

rt::Routine Transition::TranslateIn(float duration, rt::Any param) {
  if (needLock) Scene::Lock();
  Scene::OnWillEnterScene(param);
  co_yield CoTransitionIn(duration);
  Scene::OnDidEnterScene();
  if (needLock) Scene::Unlock();
}
