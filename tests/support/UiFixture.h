#pragma once
// A screen of 800 x 600 with one canvas and one event system, for tests of the retained-mode UI.
#include "runtime/GameObject.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"

class UiTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    rt::Screen::SetSize(800, 600);
    canvasObject_ = rt::GameObject::Create("Canvas");
    canvas_ = canvasObject_->AddComponent<rt::ui::Canvas>();
    events_ = rt::GameObject::Create("EventSystem")->AddComponent<rt::ui::EventSystem>();
  }
  // A press and a release at the screen point, a frame each.
  static void Click(rt::Vector2 p) {
    rt::Input::InjectMouseButton(0, true, p);
    Frame();
    rt::Input::InjectMouseButton(0, false, p);
    Frame();
  }

  rt::GameObject* canvasObject_ = nullptr;
  rt::ui::Canvas* canvas_ = nullptr;
  rt::ui::EventSystem* events_ = nullptr;
};
