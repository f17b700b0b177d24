#pragma once
// A small UI scene of the tests' own, over the server fixture: an overlay canvas on an 800 x 600 screen
// holding Panel/OkButton (a button).
#include "ServerFixture.h"
#include "runtime/draw/Screen.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"

// An overlay canvas on an 800 x 600 screen with Panel/OkButton under it.
class UiSceneTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    rt::Screen::SetSize(800, 600);
    canvas = rt::GameObject::Create("Canvas");
    canvas->AddComponent<rt::ui::Canvas>();
    panel = Child(canvas, "Panel");
    ok = Child(panel, "OkButton");
    button = ok->AddComponent<rt::ui::Button>();
  }
  static rt::GameObject* Child(rt::GameObject* parent, const char* name) {
    rt::GameObject* go = rt::GameObject::Create(name, parent->transform());
    rt::ui::RectTransform::Of(go);
    return go;
  }
  rt::GameObject *canvas = nullptr, *panel = nullptr, *ok = nullptr;
  rt::ui::Button* button = nullptr;
};

