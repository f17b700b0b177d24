// The toolkit's touch tolerances in millimetres and its once-a-run reports.
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/UIManager.h"

namespace {

using rt::Input;
using namespace rt::tk;

// A vertical list 10 long in a window 5 long, on a 640 x 960 screen at 160 dpi showing 10 units.
class ToolkitTouchToleranceTest : public RuntimeTest {
 protected:
  // Builds the scene for each test. The camera carries the main camera tag because the tolerances
  // are worked out through it, and the closing frame lets the new components start before any
  // input arrives.
  void SetUp() override {
    RuntimeTest::SetUp();
    rt::Screen::SetSize(640, 960);
    rt::Screen::SetDpi(160);
    auto* c = rt::GameObject::Create("cam");
    c->SetTag("MainCamera");
    c->transform()->SetPosition({0, 0, -10});
    cam = c->AddComponent<rt::Camera>();
    cam->orthographicSize = 5;
    auto* go = rt::GameObject::Create("list");
    go->AddComponent<rt::BoxCollider>()->size = {6, 10, 0.2f};
    auto* bg = go->AddComponent<UIItem>();
    area = go->AddComponent<ScrollableArea>();
    area->contentContainer = rt::GameObject::Create("content", go->transform())->transform();
    area->SetBackgroundUIItem(bg);
    // A content length of 10 in a window of 5 leaves 5 units to scroll, so one unit of drag
    // changes the value by 0.2.
    area->SetContentLength(10);
    area->SetVisibleAreaLength(5);
    Frame();
  }
  rt::Vector2 At(float x, float y) const {
    rt::Vector3 s = cam->WorldToScreenPoint({x, y, 0});
    return {s.x, s.y};
  }
  // World units in a millimetre: 10 / 960 units a pixel times 160 / 25.4 pixels a millimetre,
  // about 0.0656. It has to match the screen size, dpi and camera size set in SetUp.
  static constexpr float kPerMm = 10.f / 960.f * 160.f / 25.4f;
  rt::Camera* cam = nullptr;
  ScrollableArea* area = nullptr;
};

TEST_F(ToolkitTouchToleranceTest, ASwipeBeginsOnlyPastOneMillimetreOfDrag) {
  struct Case {
    float millimetres;
    bool swipes;
  };
  // 0.9 and 1.1 mm, about 0.059 and 0.072 units, sit close on either side of the limit.
  for (Case c : {Case{0.5f, false}, Case{0.9f, false}, Case{1.1f, true}, Case{1.5f, true}}) {
    // The area is shared by all cases, so the scroll left by the one before is undone first.
    area->SetValue(0);
    Input::InjectMouseButton(0, true, At(0, 0));
    // The press gets a frame of its own, so that the move after it counts as a drag from the
    // pressed point.
    Frame();
    Input::InjectMouseMove(At(0, c.millimetres * kPerMm));
    Frame();
    EXPECT_EQ(area->isSwipeScrollingInProgress(), c.swipes) << c.millimetres << " mm";
    EXPECT_EQ(area->Value() > 0.f, c.swipes) << c.millimetres << " mm";
    Input::InjectMouseButton(0, false, At(0, c.millimetres * kPerMm));
    // Leaves time for a glide to run out, which would otherwise carry into the next case.
    Frames(120);
  }
}

TEST_F(ToolkitTouchToleranceTest, WithoutGlideAReleaseEndsTheSwipeAtOnce) {
  std::vector<std::string> heard;
  area->OnSwipeScrollingEnd.Add([&](ScrollableArea*) { heard.push_back("end"); });
  area->glideAfterRelease = false;
  Input::InjectMouseButton(0, true, At(0, 0));
  Frame();
  Input::InjectMouseMove(At(0, 1));
  Frame();
  float held = area->Value();
  Input::InjectMouseButton(0, false, At(0, 1));
  Frame();
  EXPECT_EQ(heard, std::vector<std::string>{"end"});
  // Extra frames would show any leftover movement, so the value is compared exactly.
  Frames(30);
  EXPECT_EQ(area->Value(), held) << "it stays where the finger left it";
}

TEST_F(ToolkitTouchToleranceTest, TheFirstPressOfTheRunIsReportedOnceWithTheSecondsSinceStart) {
  std::vector<std::pair<std::string, float>> reported;
  UIManager::trackerEvent = [&](const std::string& e, float s) { reported.emplace_back(e, s); };
  // With the frame run in SetUp this makes 60 frames.
  Frames(59);  // one second in
  Input::InjectTap(At(0, 0));
  Frames(2);
  Input::InjectTap(At(0, 0));
  Frames(2);
  // The first tap lands on the list and so causes both reports; the second tap adds none.
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].first, "firstTouchTime");
  // Four frames have run since the first tap was injected, and the press is seen in the first of
  // them, three frames before now.
  EXPECT_NEAR(reported[0].second, rt::Time::realtimeSinceStartup() - 3.f / 60, 1e-3f);
  EXPECT_EQ(reported[1].first, "firstPressingUIItemTime");
}

}  // namespace
