#pragma once
// A click target that opens an engine scene: a click released over the object (pressed and let go on it)
// asks the engine to load the scene named `sceneName`. The object needs a collider to be clicked.
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/physics/PointerEvents.h"

class LoadThisLevel : public rt::Behaviour, public rt::IPointerHandler {
  RT_COMPONENT(LoadThisLevel, rt::Behaviour, "LoadThisLevel")

 public:
  std::string sceneName = "SceneNameHere";

  void OnPointerTapped() override;
};
