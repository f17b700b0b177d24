/*
 * Chooses the first engine scene and, for the editor, leaves behind a launcher object that
 * finishes the job over later frames. The launcher waits for a current screen and the editor
 * scene's registration, asks for the change once, then waits until the editor is current, loads
 * the level and destroys itself.
 */
#include "editor/scene/EditorStart.h"

#include "app/root/EngineScenes.h"
#include "editor/prototype/PrototypeScene.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "screens/scene/Scene.h"

namespace {

// Waits for the game's first screen, then goes to the editor and loads the level asked for.
class EditorLauncher : public rt::Behaviour {
  RT_COMPONENT(EditorLauncher, rt::Behaviour, "LevelEditor.Launcher")

 public:
  int level = 0;
  // Keeps the change from being requested again while the editor is not yet current.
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

}  // namespace

namespace EditorStart {

const char* FirstEngineScene(const rt::CommandLine& options) {
  if (options.prototype) return PrototypeScene::kName;
  if (options.editor) {
    rt::GameObject* go = rt::GameObject::Create("LevelEditorLauncher");
    // The launcher must outlive the loading of the start scene.
    rt::DontDestroyOnLoad(go);
    go->AddComponent<EditorLauncher>()->level = options.editorLevel;
  }
  return EngineScenes::kStart;
}

}  // namespace EditorStart
