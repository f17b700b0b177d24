#pragma once
// A clean world per widget test (the one reset also puts the screen back), and a few small builders
// for cameras, sprites and a screen of the screen manager.
#include <memory>
#include <vector>

#include "runtime/RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/SpriteCollection.h"
#include "screens/Registration.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

// A screen that records what the screen manager tells it.
class WidgetTestScreenHandler : public IGameScene {
  RT_COMPONENT(WidgetTestScreenHandler, IGameScene, "Tests.WidgetTestScreenHandler")

 public:
  bool entered = false;
  std::vector<rt::ScreenOrientation> orientations;
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any&) override { entered = true; }
  void OnLeaveScene() override {}
  void OnOrientationChanged(rt::ScreenOrientation o) { orientations.push_back(o); }
};

class WidgetTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    RegisterScreensLayer();
  }
  static void SetScreen(int width, int height, rt::ScreenOrientation o = rt::ScreenOrientation::Portrait) {
    rt::Screen::SetSize(width, height);
    rt::Screen::SetOrientation(o);
  }

  // An orthographic main camera at (x, y, -10) looking down +z.
  static rt::Camera* MainCamera(float orthoSize = 5.f, rt::Vector2 at = {}) {
    auto* go = rt::GameObject::CreateWith<rt::Camera>("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({at.x, at.y, -10.f});
    auto* cam = go->GetComponent<rt::Camera>();
    cam->orthographicSize = orthoSize;
    return cam;
  }
  // A main camera with a toolkit camera beside it.
  static rt::tk::Camera* ToolkitCamera(int nativeWidth = 320, int nativeHeight = 480) {
    rt::Camera* host = MainCamera();
    auto* tk = host->gameObject()->AddComponent<rt::tk::Camera>();
    tk->nativeResolutionWidth = nativeWidth;
    tk->nativeResolutionHeight = nativeHeight;
    tk->UpdateCameraMatrix();
    return tk;
  }

  // Builds the screen manager's roots with one screen "WidgetScreen" and enters it.
  static WidgetTestScreenHandler* EnterScreen(const SceneMember::Layout& layout = {}) {
    SceneMember::Roots roots = SceneMember::BuildRoots();
    auto* handler = SceneMember::Build<WidgetTestScreenHandler>(roots.gameScene->transform(), "WidgetScreen", layout);
    Scene::ChangeTo("WidgetScreen");
    for (int i = 0; i < 240 && !(handler->entered && !Scene::IsChangingScene()); ++i) Frame();
    EXPECT_TRUE(handler->entered) << "the screen was not entered";
    return handler;
  }

  // "box": a 100 x 100 pixel square at 100 pixels per unit (one unit wide), centred.
  static std::shared_ptr<rt::tk::SpriteCollection> Boxes() {
    auto c = std::make_shared<rt::tk::SpriteCollection>();
    c->name = "boxes";
    c->sprites.push_back(rt::tk::SpriteCollection::MakeDefinition("box", 0, 0, 100, 100, 256, 256, 100.f, {0.5f, 0.5f}));
    return c;
  }
};
