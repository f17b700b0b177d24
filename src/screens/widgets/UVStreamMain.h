#pragma once
// Scrolls the renderer's texture: the main texture offset grows by the speeds every frame.
#include "runtime/Behaviour.h"
#include "runtime/Object.h"

namespace rt {
class Renderer;
}

class UVStreamMain : public rt::Behaviour {
  RT_COMPONENT(UVStreamMain, rt::Behaviour, "UVStreamMain")

 public:
  UVStreamMain() = default;

  float XSpeed = 0.5f, YSpeed = 0.f;
  float XOffset = 0.f, YOffset = 0.f;
  rt::Ref<rt::Renderer> rend;

  void Start() override;
  void Update() override;
};
