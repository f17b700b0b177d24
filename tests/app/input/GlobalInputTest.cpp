// The global input layer: the back key at most once per 0.6 s on Android, the 3 × 3 hot spots and the
// gestures drawn through them.
#include <memory>
#include <string>
#include <vector>

#include "app/input/InputManager.h"
#include "app/input/InputPatternManager.h"
#include "framework/FrameworkFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"

namespace {

class GlobalInputTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    rt::GameObject* camObject = rt::GameObject::Create("cam");
    camObject->transform()->SetLocalPosition({0.f, 0.f, -10.f});
    camera = camObject->AddComponent<rt::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 4.8f;  // 640 × 960: w = 3.2, h = 4.8
    input = rt::GameObject::Create("input")->AddComponent<InputManager>();
    patterns = rt::GameObject::Create("patterns")->AddComponent<InputPatternManager>();
    patterns->viewCamera = camera;
    Frame();
  }
  // The screen point of a spot's centre (c, r in -1..1).
  rt::Vector2 Spot(int c, int r) const {
    rt::Vector3 p = camera->WorldToScreenPoint({static_cast<float>(c) * 2.f * 3.2f / 3.f, static_cast<float>(r) * 2.f * 4.8f / 3.f, 0.f});
    return {p.x, p.y};
  }
  // A touch through the points: one frame per point, released on the last.
  void Draw(const std::vector<rt::Vector2>& points) {
    rt::Input::InjectTouch(0, rt::TouchPhase::Began, points.front());
    Frame();
    for (size_t i = 1; i < points.size(); ++i) {
      rt::Input::InjectTouch(0, rt::TouchPhase::Moved, points[i]);
      Frame();
    }
    rt::Input::InjectTouch(0, rt::TouchPhase::Ended, points.back());
    Frame();
  }
  void ReleaseBack() {
    rt::Input::InjectKey(rt::KeyCode::Escape, true);
    Frame(0.02);
    rt::Input::InjectKey(rt::KeyCode::Escape, false);
    Frame(0.02);
  }
  rt::Camera* camera = nullptr;
  InputManager* input = nullptr;
  InputPatternManager* patterns = nullptr;
};

TEST_F(GlobalInputTest, TheBackKeyIsReportedAtMostOncePerSixTenthsOfASecondOnAndroidOnly) {
  int escapes = 0;
  InputManager::onEscape.Add([&] { ++escapes; });
  Frames(60);  // past the first interval
  ReleaseBack();
  EXPECT_EQ(escapes, 0) << "the desktop has no back key here";
  rt::Application::SetPlatform(rt::RuntimePlatform::Android);
  ReleaseBack();
  EXPECT_EQ(escapes, 1);
  Frames(18, 0.02);  // 0.4 s after the first
  ReleaseBack();
  EXPECT_EQ(escapes, 1);
  Frames(15, 0.02);  // 0.7 s after the first
  ReleaseBack();
  EXPECT_EQ(escapes, 2);
  rt::Application::SetPlatform(rt::RuntimePlatform::Desktop);
}

TEST_F(GlobalInputTest, HotSpotsAreNumberedLikeAKeypadFromTheBottom) {
  struct Row {
    int c, r, index;
  };
  for (Row row : {Row{-1, 1, 7}, Row{0, 1, 8}, Row{1, 1, 9}, Row{-1, 0, 4}, Row{0, 0, 5}, Row{1, 0, 6}, Row{-1, -1, 1},
                  Row{0, -1, 2}, Row{1, -1, 3}})
    EXPECT_EQ(patterns->PatternIndex({Spot(row.c, row.r).x, Spot(row.c, row.r).y, 0.f}), row.index) << row.c << "," << row.r;
  // Between two spots, outside both circles (radius (3.2 + 4.8) / 10 = 0.8).
  rt::Vector3 between = camera->WorldToScreenPoint({1.07f, 1.6f, 0.f});
  EXPECT_EQ(patterns->PatternIndex(between), -1);
}

TEST_F(GlobalInputTest, AGestureThroughTheSpotsRunsItsActionWhenReleasedInASpot) {
  int ran = 0;
  auto action = std::make_shared<std::function<void()>>([&] { ++ran; });
  auto other = std::make_shared<std::function<void()>>([&] { ran += 100; });
  InputPatternManager::RegisterPattern("753", action);
  InputPatternManager::RegisterPattern("753", other);  // the first registration stays
  Draw({Spot(-1, 1), Spot(0, 0), Spot(1, -1)});
  EXPECT_EQ(patterns->pattern, "753");
  EXPECT_EQ(ran, 1);
  // Released outside any spot: nothing runs although the digits match.
  rt::Vector3 off = camera->WorldToScreenPoint({2.4f, -2.2f, 0.f});
  Draw({Spot(-1, 1), Spot(0, 0), Spot(1, -1), {off.x, off.y}});
  EXPECT_EQ(ran, 1);
  // A touch that starts outside every spot records nothing, whatever it passes through.
  rt::Vector3 start = camera->WorldToScreenPoint({1.07f, 1.6f, 0.f});
  Draw({{start.x, start.y}, Spot(-1, 1), Spot(0, 0), Spot(1, -1)});
  EXPECT_EQ(ran, 1);
  // A spot may be entered again later: 1, 2, 3, 2, 1.
  InputPatternManager::RegisterPattern("12321", action);
  Draw({Spot(-1, -1), Spot(0, -1), Spot(1, -1), Spot(0, -1), Spot(-1, -1)});
  EXPECT_EQ(patterns->pattern, "12321");
  EXPECT_EQ(ran, 2);
  // Only the very action registered takes it away.
  InputPatternManager::UnRegisterPattern("753", other);
  EXPECT_EQ(InputPatternManager::map().count("753"), 1u);
  InputPatternManager::UnRegisterPattern("753", action);
  EXPECT_EQ(InputPatternManager::map().count("753"), 0u);
}

}  // namespace
