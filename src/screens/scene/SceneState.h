#pragma once
// The screen manager's static state, shared by its source files (not part of its interface).
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/tk/UIManager.h"
#include "screens/scene/CircularQuene.h"
#include "screens/scene/Scene.h"
#include "screens/transitions/Transition.h"

namespace screens_detail {

struct PendingChange {
  std::string sceneName;
  rt::Any param;
  bool backward = false;
};

struct SceneState {
  SceneState();

  Scene::Member currentScene;
  Scene::Member currentPopup;
  bool hasEnteredFirstScene = false;
  Scene::Registry sceneCache;
  Scene::Registry popupCache;
  Scene::Registry overlayCache;
  std::vector<Scene::PopupItem> popupStack;  // the top is the back
  CircularQuene<std::string> sceneHistory{10};
  float popupBaseDepth = 0.f;
  float sceneChangeTime = 1.0f;
  float passTime = 0.f;
  bool enableAndroidEscapeEvent = false;
  rt::Ref<rt::tk::UIManager> escapeHookedOn;
  int escapeHookId = 0;
  bool moveBackward = false;
  std::shared_ptr<Transition> transition;
  bool allowOverLap = true;
  float loadingProgress = 0.f;
  std::vector<std::pair<std::string, std::shared_ptr<Transition>>> transitionDic;  // table order
  bool isLocked = false;
  bool isPopupClosing = false;
  int popupShowAnimationCount = 0;
  // A change runs from ChangeTo (or Back) to the end of its in-half; later ones wait their turn.
  bool changing = false;
  int changeGeneration = 0;  // counts changes, so a stale routine's end cannot clear a newer one's flag
  bool engineChanging = false;
  bool engineLoadFailed = false;  // the last additive load of an engine-scene change did not load
  std::deque<PendingChange> pendingChanges;
};

SceneState& S();

// "'name'" followed by the rest of a message.
inline std::string Quoted(std::string_view name, std::string_view rest) {
  std::string text;
  text.reserve(name.size() + rest.size() + 2);
  text.push_back('\'');
  text.append(name);
  text.push_back('\'');
  text.append(rest);
  return text;
}
// The registered member of that name, or null.
rt::GameObject* Lookup(const Scene::Registry& cache, std::string_view name);

}  // namespace screens_detail
