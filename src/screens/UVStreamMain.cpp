#include "screens/UVStreamMain.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Renderer.h"

void UVStreamMain::Start() { rend = GetComponent<rt::Renderer>(); }

void UVStreamMain::Update() {
  float dt = rt::Time::deltaTime();
  // Only the fraction matters to a repeating texture; keeping it small keeps it precise for hours.
  XOffset = std::fmod(XOffset + XSpeed * dt, 1.f);
  YOffset = std::fmod(YOffset + YSpeed * dt, 1.f);
  if (rt::Renderer* r = rend.get())
    if (rt::Material* m = r->material()) m->mainTextureOffset = {XOffset, YOffset};
}
