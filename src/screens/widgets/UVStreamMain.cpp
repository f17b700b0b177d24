/*
 * Adds speed times frame time to an offset kept in the component and writes it to the material, so
 * scrolling does not depend on the frame rate.
 */
#include "screens/widgets/UVStreamMain.h"

#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Renderer.h"

void UVStreamMain::Start() { rend = GetComponent<rt::Renderer>(); }

void UVStreamMain::Update() {
  float dt = rt::Time::deltaTime();
  XOffset += XSpeed * dt;
  YOffset += YSpeed * dt;
  if (rt::Renderer* r = rend.get())
    if (rt::Material* m = r->material()) m->mainTextureOffset = {XOffset, YOffset};
}
