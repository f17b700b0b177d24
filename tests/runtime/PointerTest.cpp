/*
 * Checks how injected touches and mouse buttons become press, enter, exit, release and tap calls
 * on objects with colliders. The fixture sets up a tagged camera and screen size, places spheres
 * in the z = 0 plane, and turns world points into the screen positions that the tests inject.
 * Injected input takes effect when frames are run, so each test injects, steps frames, then
 * compares the shared log, where order matters as much as content. Tests that go through several
 * phases clear the log between them.
 */
#include <limits>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/PointerEvents.h"

namespace {

using rt::Input;
using rt::TouchPhase;
using rt::Vector3;

// Global so that trackers on different objects write into one sequence; it outlives a test, which
// is why SetUp empties it.
std::vector<std::string> g_log;

class Tracker : public rt::Behaviour, public rt::IPointerHandler {
  RT_COMPONENT(Tracker, rt::Behaviour, "Tests.PointerTracker")
 public:
  void OnPointerPressed() override { Note("pressed"); }
  void OnPointerEntered() override { Note("entered"); }
  void OnPointerExited() override { Note("exited"); }
  void OnPointerReleased() override { Note("released"); }
  void OnPointerTapped() override { Note("tapped"); }

 private:
  // The object's name leads each entry, so "A exited" before "B entered" proves both the receiver
  // and the order.
  void Note(const char* what) { g_log.push_back(gameObject()->name() + " " + what); }
};

class PointerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    rt::Screen::SetSize(640, 960);
    g_log.clear();
    auto* go = rt::GameObject::Create("cam");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    cam = go->AddComponent<rt::Camera>();
    cam->orthographicSize = 5;
  }
  // A piece view: a sphere with a tracker, one unit apart along x.
  rt::GameObject* Piece(const char* name, float x, bool tracked = true) {
    auto* go = rt::GameObject::Create(name);
    go->transform()->SetPosition({x, 0, 0});
    // With centres one unit apart, a radius of 0.45 leaves a gap of 0.1 between neighbours, so a
    // point at a piece's centre touches no other piece.
    go->AddComponent<rt::SphereCollider>()->radius = 0.45f;
    if (tracked) go->AddComponent<Tracker>();
    return go;
  }
  // Goes through cam, so SetUp must have run. Within the fixture this name hides rt::Screen, which
  // therefore needs its qualifier.
  rt::Vector2 Screen(float x, float y = 0) const { return cam->WorldToScreenPoint({x, y, 0}); }
  rt::Camera* cam = nullptr;
};

TEST_F(PointerTest, ADragFromAOverBAndCToDTapsNobody) {
  Piece("A", -1.5f), Piece("B", -0.5f), Piece("C", 0.5f), Piece("D", 1.5f);
  Input::InjectTouch(0, TouchPhase::Began, Screen(-1.5f));
  Frame();
  // 0.1 from A's centre, well inside its 0.45 radius, so no exit or second enter is logged.
  Input::InjectTouch(0, TouchPhase::Moved, Screen(-1.4f));  // still on A: nothing
  Frame();
  Input::InjectTouch(0, TouchPhase::Moved, Screen(-0.5f));
  Frame();
  Input::InjectTouch(0, TouchPhase::Moved, Screen(0, 2));  // between cells: off C... nothing there
  Frame();
  Input::InjectTouch(0, TouchPhase::Moved, Screen(0.5f));
  Frame();
  Input::InjectTouch(0, TouchPhase::Moved, Screen(1.5f));
  // The finger lifts over D, yet the release goes to A, which took the press. The two differ, so
  // nobody gets a tap.
  Input::InjectTouch(0, TouchPhase::Ended, Screen(1.5f));
  Frames(2);
  std::vector<std::string> expected{"A pressed", "A exited", "B entered", "B exited", "C entered",
                                    "C exited",  "D entered", "A released"};
  EXPECT_EQ(g_log, expected);
  EXPECT_EQ(rt::PointerEvents::pressedObject(), nullptr);
  EXPECT_FALSE(rt::PointerEvents::pointerDown());
}

TEST_F(PointerTest, APressAndReleaseOnOnePieceIsATapEvenAfterLeavingAndComingBack) {
  Piece("A", 0), Piece("B", 1);
  Input::InjectTap(Screen(0));
  Frames(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A pressed", "A released", "A tapped"}));

  g_log.clear();
  // Moves queued back to back merge into the last one, so each goes in its own frame.
  for (rt::Vector2 p : {Screen(1), Screen(0)}) {
    // Runs on the first pass alone: it presses on A and steps a frame, so the press is handled
    // before the pointer moves to B.
    if (p == Screen(1)) Input::InjectMouseButton(0, true, Screen(0)), Frame();
    Input::InjectMouseMove(p);
    Frame();
  }
  Input::InjectMouseButton(0, false, Screen(0));
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"A pressed", "A exited", "B entered", "B exited", "A entered",
                                             "A released", "A tapped"}));
}

TEST_F(PointerTest, TheNearestColliderTakesTheTouchEvenWithoutListeners) {
  Piece("A", 0);
  auto* panel = Piece("panel", 0);
  // The panel has a tracker too, so a touch reaching it would add "panel" entries to the log.
  panel->transform()->SetPosition({0, 0, 10});  // behind the piece, as panel views are
  Input::InjectTap(Screen(0));
  Frames(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A pressed", "A released", "A tapped"}));

  g_log.clear();
  auto* curtain = rt::GameObject::Create("curtain");
  curtain->transform()->SetPosition({0, 0, -1});
  // One unit deep and centred at z = -1, the box spans -1.5 to -0.5, just in front of A's sphere,
  // which starts at -0.45. It has no tracker, so an empty log shows that it still blocks A.
  curtain->AddComponent<rt::BoxCollider>()->size = {20, 20, 1};
  Input::InjectTap(Screen(0));
  Frames(2);
  EXPECT_TRUE(g_log.empty());
  curtain->SetActive(false);
  Input::InjectTap(Screen(0));
  Frames(2);
  EXPECT_EQ(g_log.size(), 3u);
}

TEST_F(PointerTest, DisabledTrackersAndReturnedViewsGetNothing) {
  auto* a = Piece("A", 0);
  // The collider stays active; the tracker alone is switched off.
  a->GetComponent<Tracker>()->SetEnabled(false);
  Input::InjectTap(Screen(0));
  Frames(2);
  EXPECT_TRUE(g_log.empty());
  a->GetComponent<Tracker>()->SetEnabled(true);

  // Deactivated mid-drag (returned to a pool): no release, and the next press works.
  Input::InjectMouseButton(0, true, Screen(0));
  Frame();
  a->SetActive(false);
  Input::InjectMouseButton(0, false, Screen(0));
  Frames(2);
  EXPECT_EQ(g_log, std::vector<std::string>{"A pressed"});
  a->SetActive(true);
  g_log.clear();
  Input::InjectTap(Screen(0));
  Frames(2);
  EXPECT_EQ(g_log.size(), 3u);

  // Destroyed mid-drag.
  g_log.clear();
  Input::InjectMouseButton(0, true, Screen(0));
  Frame();
  // Destruction waits for the end of the frame, so a frame runs before the release is injected.
  // The pointer a must not be used after that.
  rt::Destroy(a);
  Frame();  // destroyed at the end of this frame
  Input::InjectMouseButton(0, false, Screen(0));
  Frames(3);
  EXPECT_EQ(g_log, std::vector<std::string>{"A pressed"});
  EXPECT_FALSE(rt::PointerEvents::pointerDown());
}

TEST_F(PointerTest, BadInputNeverStartsOrStrandsAGesture) {
  Piece("A", 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Input::InjectTouch(5, TouchPhase::Ended, Screen(0));     // release without press
  Input::InjectTouch(6, TouchPhase::Moved, Screen(0));     // unknown finger
  Input::InjectMouseButton(0, false, Screen(0));
  Input::InjectTouch(1, TouchPhase::Began, {nan, nan});     // no position
  Input::InjectTouch(1, TouchPhase::Ended, {nan, nan});
  Input::InjectTouch(2, TouchPhase::Began, {-10, 100000});  // off the screen
  // Ends right over A, but its press began off the screen, so there is no gesture to release or
  // tap.
  Input::InjectTouch(2, TouchPhase::Ended, Screen(0));
  Frames(4);
  EXPECT_TRUE(g_log.empty());
  EXPECT_FALSE(rt::PointerEvents::pointerDown());

  // A real press whose release comes at a bad position still releases (at the last good one).
  Input::InjectTouch(3, TouchPhase::Began, Screen(0));
  // One NaN coordinate is enough to spoil the whole position. The last good one is the press on A,
  // so the release there still counts as a tap.
  Input::InjectTouch(3, TouchPhase::Moved, {nan, 1});
  Input::InjectTouch(3, TouchPhase::Ended, {nan, 1});
  Frames(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A pressed", "A released", "A tapped"}));
  EXPECT_FALSE(rt::PointerEvents::pointerDown());

  // No main camera: presses find nothing, and nothing is left pressed.
  g_log.clear();
  // Comes last because the camera is not enabled again; Screen can still use cam, as the component
  // still exists.
  cam->SetEnabled(false);
  Input::InjectTap(Screen(0));
  Frames(2);
  EXPECT_TRUE(g_log.empty());
  EXPECT_FALSE(rt::PointerEvents::pointerDown());
}

}  // namespace
