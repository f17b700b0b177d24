/*
 * Checks one camera canvas under a shifted orthographic view, first by where the canvas lands in
 * the world, then by which screen points hit an image covering only its right half.
 */
#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"

namespace {

using namespace rt;
using namespace rt::ui;

class UiCameraOffsetTest : public RuntimeTest {
 protected:
  void TearDown() override {
    // The size is set through a static call and would outlast the test, so it is put to a fixed
    // value here.
    Screen::SetSize(640, 960);
    RuntimeTest::TearDown();
  }
};

// A camera canvas follows an off-centre orthographic view (a bottom-left toolkit camera), so what is
// drawn and hit stays where the camera shows it.
TEST_F(UiCameraOffsetTest, ACameraCanvasFollowsTheViewOffset) {
  Screen::SetSize(800, 600);
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 0, -10});
  // Half the view height: 6 units over 600 pixels, so 100 pixels a unit and a view 8 units wide.
  cam->orthographicSize = 3.f;
  cam->viewOffset = {4.f, 3.f};  // world (0,0) at the screen's bottom-left
  GameObject* canvasObject = GameObject::Create("Canvas");
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 5.f;
  auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  GameObject* right = GameObject::Create("Right", canvasObject->transform());
  auto* rect = right->AddComponent<RectTransform>();
  // With a zero size delta the rectangle fills the canvas's right half, world x from 4 to 8.
  rect->SetAnchors({0.5f, 0}, {1, 1});
  rect->SetSizeDelta({0, 0});
  right->AddComponent<Image>();
  Frame();
  EXPECT_NEAR(canvasObject->transform()->position().x, 4.f, 1e-4f);
  EXPECT_NEAR(canvasObject->transform()->position().y, 3.f, 1e-4f);
  // Pixel 600 / 100 gives world x 6, inside the image.
  RaycastResult hit = events->RaycastTop({600, 300});
  EXPECT_EQ(hit.gameObject.get(), right);
  EXPECT_NEAR(hit.worldPosition.x, 6.f, 1e-3f);
  // Pixel 200 is world x 2, in the half without a graphic.
  EXPECT_EQ(events->RaycastTop({200, 300}).gameObject.get(), nullptr);
}

}  // namespace
