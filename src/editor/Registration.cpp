/*
 * Adds the level editor to the screen catalogue through a small builder that sets only the
 * layout's position, then lets the prototype scene register itself.
 */
#include "editor/Registration.h"

#include "editor/prototype/PrototypeScene.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"

namespace {

rt::GameObject* BuildLevelEditor(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SceneMember::Layout layout;
  layout.position = position;
  return SceneMember::Build<LevelEditorSceneHandler>(root, name, layout)->gameObject();
}

}  // namespace

void RegisterEditorLayer() {
  ScreenCatalog::Add(ScreenCatalog::Root::GameScene, LevelEditorSceneHandler::kSceneName, &BuildLevelEditor);
  PrototypeScene::Register();
}
