// A camera that draws into part of the screen (a clipped list inside a popup) takes only the touches
// inside its part; outside it, the cameras behind decide.
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tk/UIManager.h"

namespace {

class CameraViewportTouchTest : public RuntimeTest {};

TEST_F(CameraViewportTouchTest, APartialCameraTakesOnlyTheTouchesInsideItsViewport) {
  rt::Screen::SetSize(640, 960);
  rt::Screen::SetDpi(160);
  auto camera = [](const char* name, float depth, int mask, rt::Rect rect) {
    auto* go = rt::GameObject::Create(name);
    go->transform()->SetPosition({0, 0, -10});
    auto* c = go->AddComponent<rt::Camera>();
    c->orthographicSize = 5;
    c->depth = depth;
    c->cullingMask = mask;
    c->rect = rect;
    go->AddComponent<rt::tk::UICamera>();
    return c;
  };
  rt::Camera* full = camera("full", 0, 1, {0, 0, 1, 1});
  // The upper half only, in front, seeing layer 5: a list whose rows run on below its window.
  rt::Camera* half = camera("half", 1, 1 << 5, {0, 0.5f, 1, 0.5f});
  auto button = [](const char* name, rt::Vector3 at, int layer) {
    auto* go = rt::GameObject::Create(name);
    go->layer = layer;
    go->transform()->SetPosition(at);
    go->AddComponent<rt::BoxCollider>()->size = {20, 20, 0.2f};
    return go->AddComponent<rt::tk::UIItem>();
  };
  auto* behind = button("behind", {0, 0, 0}, 0);
  auto* row = button("row", {0, 0, -1}, 5);
  rt::Camera* decided = nullptr;
  rt::tk::UIManager* ui = rt::tk::UIManager::Instance();
  EXPECT_EQ(ui->RaycastForUIItem({320, 800}, &decided), row);
  EXPECT_EQ(decided, half);
  EXPECT_EQ(ui->RaycastForUIItem({320, 200}, &decided), behind);
  EXPECT_EQ(decided, full);
}

}  // namespace
