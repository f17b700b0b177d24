#pragma once
// The only component of the program's first engine scene: when it starts it loads "Loading".
#include "runtime/Behaviour.h"

class EmptyScene : public rt::Behaviour {
  RT_COMPONENT(EmptyScene, rt::Behaviour, "EmptyScene")

 public:
  EmptyScene() = default;
  static constexpr const char* kLoadingScene = "Loading";
  void Start() override;
};
