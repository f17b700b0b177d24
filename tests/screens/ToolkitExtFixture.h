#pragma once
// A clean world with a 640 x 960 screen at 160 dpi, a main orthographic camera showing 10 units of
// height from z = -10, and a small hand-made sprite collection.
#include <memory>
#include <string>
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tween/Tweens.h"
#include "screens/Registration.h"

class ToolkitExtTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    RegisterScreensLayer();
    rt::Screen::SetSize(640, 960);
    rt::Screen::SetDpi(160);
    auto* go = rt::GameObject::Create("cam");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    cam = go->AddComponent<rt::Camera>();
    cam->orthographicSize = 5;
  }
  void TearDown() override {
    rt::tw::ResetForTests();
    RuntimeTest::TearDown();
  }
  rt::Vector2 At(float x, float y) const {
    rt::Vector3 s = cam->WorldToScreenPoint({x, y, 0});
    return {s.x, s.y};
  }
  // World units per millimetre on this screen.
  static float PerMillimetre() { return 10.f / 960.f * 160.f / 25.4f; }

  // Sprites of 100 x 100 pixels (1 x 1 unit) in a 512 x 512 texture, in the order given.
  static std::shared_ptr<rt::tk::SpriteCollection> Collection(const std::vector<std::string>& names) {
    auto c = std::make_shared<rt::tk::SpriteCollection>();
    c->name = "test";
    int x = 0;
    for (const std::string& n : names) {
      c->sprites.push_back(rt::tk::SpriteCollection::MakeDefinition(n, x, 0, 100, 100, 512, 512));
      x += 100;
    }
    return c;
  }

  rt::Camera* cam = nullptr;
};
