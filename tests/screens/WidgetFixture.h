#pragma once
// A clean world per widget test: the screen's size, orientation, rotations and safe area are put
// back afterwards (the screen is process-wide), and a few small builders for cameras and sprites.
#include <memory>

#include "runtime/RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/SpriteCollection.h"

class WidgetTest : public RuntimeTest {
 protected:
  void SetUp() override {
    saved_ = Saved::Take();
    RuntimeTest::SetUp();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    saved_.Restore();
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

  // "box": a 100 x 100 pixel square at 100 pixels per unit (one unit wide), centred.
  static std::shared_ptr<rt::tk::SpriteCollection> Boxes() {
    auto c = std::make_shared<rt::tk::SpriteCollection>();
    c->name = "boxes";
    c->sprites.push_back(rt::tk::SpriteCollection::MakeDefinition("box", 0, 0, 100, 100, 256, 256, 100.f, {0.5f, 0.5f}));
    return c;
  }

 private:
  struct Saved {
    int w = 640, h = 960;
    float dpi = 160.f;
    rt::ScreenOrientation orientation = rt::ScreenOrientation::Portrait, device = rt::ScreenOrientation::Portrait;
    bool p = true, pud = true, ll = true, lr = true;
    static Saved Take() {
      using rt::Screen;
      return {Screen::width(), Screen::height(), Screen::dpi(), Screen::orientation(), Screen::deviceOrientation(),
              Screen::autorotateToPortrait, Screen::autorotateToPortraitUpsideDown, Screen::autorotateToLandscapeLeft,
              Screen::autorotateToLandscapeRight};
    }
    void Restore() const {
      using rt::Screen;
      Screen::SetSize(w, h);
      Screen::SetDpi(dpi);
      Screen::SetOrientation(orientation);
      Screen::SetDeviceOrientation(device);
      Screen::autorotateToPortrait = p;
      Screen::autorotateToPortraitUpsideDown = pud;
      Screen::autorotateToLandscapeLeft = ll;
      Screen::autorotateToLandscapeRight = lr;
      Screen::ResetSafeArea();
    }
  } saved_;
};
