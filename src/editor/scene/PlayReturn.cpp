#include "editor/scene/PlayReturn.h"

#include "app/play/PlaySceneHandler.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/input/Input.h"
#include "screens/scene/Scene.h"

namespace {

class PlayReturnWatcher : public rt::Behaviour {
  RT_COMPONENT(PlayReturnWatcher, rt::Behaviour, "LevelEditor.PlayReturn")

 public:
  const Data::Level* level = nullptr;
  bool started = false;

  void Update() override {
    if (Scene::IsChangingScene()) return;
    rt::GameObject* current = Scene::CurrentScene();
    const std::string name = current ? current->name() : std::string();
    if (name == LevelEditorSceneHandler::kSceneName) {
      // Back in the editor (through the play screen's edit command, or before the play began).
      if (started) rt::Destroy(gameObject());
      return;
    }
    if (name == "PlayScene") {
      started = true;
      if (rt::Input::GetKeyDown(rt::KeyCode::F2)) {
        // The play screen's own edit command: it ends the stage for the trackers, then opens the editor.
        if (PlaySceneHandler* play = current->GetComponent<PlaySceneHandler>())
          play->CallEditScene();
        else
          Back();
      }
      return;
    }
    // The play is over and the game went on elsewhere.
    if (started) Back();
  }

 private:
  void Back() {
    Scene::ChangeTo(LevelEditorSceneHandler::kSceneName, rt::Any(level));
  }
};

}  // namespace

namespace PlayReturn {

void Watch(const Data::Level* level) {
  if (rt::GameObject* old = rt::GameObject::Find(kObjectName)) rt::DestroyImmediate(old);
  auto* watcher = rt::GameObject::Create(kObjectName)->AddComponent<PlayReturnWatcher>();
  watcher->level = level;
}

bool Watching() { return rt::GameObject::Find(kObjectName) != nullptr; }

}  // namespace PlayReturn
