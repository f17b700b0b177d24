#include "editor/scene/LoadThisLevel.h"

#include "runtime/SceneManager.h"

// An unknown name is refused by the engine with an error in the log; nothing else happens.
void LoadThisLevel::OnPointerTapped() { rt::SceneManager::LoadScene(sceneName); }
