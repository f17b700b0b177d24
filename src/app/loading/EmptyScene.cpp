/*
 * A single jump to another engine scene, keeping no state.
 */
#include "app/loading/EmptyScene.h"

#include "runtime/SceneManager.h"

void EmptyScene::Start() { rt::SceneManager::LoadScene(kLoadingScene); }
