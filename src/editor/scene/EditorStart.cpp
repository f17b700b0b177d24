#include "editor/scene/EditorStart.h"

#include "app/play/PlaySceneHandler.h"
#include "app/root/EngineScenes.h"
#include "editor/prototype/PrototypeScene.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "editor/scene/PlayReturn.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/input/Input.h"
#include "screens/scene/Scene.h"

namespace {

// Waits for the game's first screen, then goes to the editor and loads the level asked for.
class EditorLauncher : public rt::Behaviour {
  RT_COMPONENT(EditorLauncher, rt::Behaviour, "LevelEditor.Launcher")

 public:
  int level = 0;
  bool changed = false;

  void Update() override {
    if (Scene::IsChangingScene() || !Scene::CurrentScene()) return;
    if (!changed) {
      if (!Scene::IsRegisteredScene(LevelEditorSceneHandler::kSceneName)) return;
      Scene::ChangeTo(LevelEditorSceneHandler::kSceneName);
      changed = true;
      return;
    }
    if (Scene::CurrentScene()->name() != LevelEditorSceneHandler::kSceneName) return;
    if (level > 0)
      if (LevelEditorSceneHandler* h = LevelEditorSceneHandler::Instance()) h->LoadLevel(level);
    rt::Destroy(gameObject());
  }
};

// For a designer's run (--editor): F2 on the play screen, whatever level it plays, is the play screen's
// edit command. While the edited level is played, the way back of that play answers F2 instead.
class DesignerKeys : public rt::Behaviour {
  RT_COMPONENT(DesignerKeys, rt::Behaviour, "LevelEditor.DesignerKeys")

 public:
  void Update() override {
    if (!rt::Input::GetKeyDown(rt::KeyCode::F2) || Scene::IsChangingScene() || PlayReturn::Watching()) return;
    rt::GameObject* current = Scene::CurrentScene();
    if (!current || current->name() != "PlayScene") return;
    if (PlaySceneHandler* play = current->GetComponent<PlaySceneHandler>()) play->CallEditScene();
  }
};

}  // namespace

namespace EditorStart {

const char* FirstEngineScene(const rt::CommandLine& options) {
  if (options.prototype) return PrototypeScene::kName;
  if (options.editor) {
    rt::GameObject* go = rt::GameObject::Create("LevelEditorLauncher");
    rt::DontDestroyOnLoad(go);
    go->AddComponent<EditorLauncher>()->level = options.editorLevel;
    rt::GameObject* keys = rt::GameObject::Create("LevelEditorDesignerKeys");
    rt::DontDestroyOnLoad(keys);
    keys->AddComponent<DesignerKeys>();
  }
  return EngineScenes::kStart;
}

}  // namespace EditorStart
