/*
 * Queues mouse, touch and key events through the Inject calls and checks what the polling getters
 * report after each frame. A frame takes events from the front of the queue and stops at one that
 * has to wait, such as the release of a button pressed in that same frame, so code that polls once
 * a frame sees both changes. Down and up edges last one frame, while held state stays until a
 * release, a loss of focus or a reset. The primary touch also drives the mouse position and button
 * 0, which is why touch tests read mouse state too.
 */
#include <cmath>
#include <limits>
#include <thread>

#include "RuntimeFixture.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"

namespace {

using rt::Input;
using rt::TouchPhase;

class InputTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Presses off the screen are dropped, so this size decides which positions count: y = 200 is
    // on it, y = 5000 is not.
    rt::Screen::SetSize(640, 960);
  }
};

TEST_F(InputTest, APressAndReleaseQueuedTogetherArriveInTwoFrames) {
  Input::InjectMouseButton(0, true, {100, 200});
  Input::InjectMouseButton(0, false, {100, 200});
  // Only the press is applied here. The release changes the same button again, so it stays queued,
  // and the button reads as both down and held.
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), rt::Vector3(100, 200, 0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // No event is left for this frame. It shows that the up edge clears by itself.
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::pendingEventCount(), 0);
}

TEST_F(InputTest, MovesOfOneFrameMergeAndAPressAfterAMoveWaits) {
  Input::InjectMouseMove({10, 10});
  Input::InjectMouseMove({20, 30});
  Input::InjectMouseButton(1, true, {20, 30});
  // The two moves become one that ends at (20, 30). The press waits behind it although its
  // position is the same, so the pointer is seen in its new place a frame before the button goes
  // down.
  Frame();
  EXPECT_EQ(Input::mousePosition(), rt::Vector3(20, 30, 0));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndThePrimaryOneDrivesTheMouse) {
  Input::InjectTouch(7, TouchPhase::Began, {50, 60});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), rt::Vector3(50, 60, 0));

  Input::InjectTouch(3, TouchPhase::Began, {300, 400});  // second finger: a touch, not the mouse
  Input::InjectTouch(7, TouchPhase::Moved, {55, 70});
  // Different fingers don't hold each other up: the begin of 3 and the move of 7 share this frame.
  // Touches are listed in the order they began, not by finger id, so 7 keeps index 0. Its delta is
  // (55 - 50, 70 - 60) = (5, 10).
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, rt::Vector2(5, 10));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(Input::mousePosition(), rt::Vector3(55, 70, 0));

  // A frame without events for a held finger has to reset its phase and delta, or code that adds
  // up deltas would count the last move again.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, rt::Vector2(0, 0));

  Input::InjectTouch(7, TouchPhase::Ended, {55, 70});
  Input::InjectTouch(3, TouchPhase::Canceled, {300, 400});
  // Both fingers end in one frame, one by Ended and one by Canceled. The end of finger 7, the
  // primary one, is also what releases mouse button 0.
  Frame();
  ASSERT_EQ(Input::touchCount(), 2) << "ended touches stay listed for their last frame";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, WithoutMultiTouchOnlyTheFirstFingerIsSeen) {
  Input::SetMultiTouchEnabled(false);
  Input::InjectTouch(1, TouchPhase::Began, {10, 10});
  Input::InjectTouch(2, TouchPhase::Began, {20, 20});
  Input::InjectTouch(2, TouchPhase::Ended, {20, 20});
  // The second frame gives an event that was wrongly queued for finger 2 time to show up. Its
  // begin and its end are both ignored, so finger 1 stays the only touch.
  Frames(2);
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputTest, KeysGoDownAndUpInSeparateFramesAndRepeatsAreIgnored) {
  Input::InjectKey(rt::KeyCode::Escape, true);
  // The key is already going down, so this press adds nothing. If it were kept as a change of its
  // own, the release would come later than the second frame.
  Input::InjectKey(rt::KeyCode::Escape, true);
  Input::InjectKey(rt::KeyCode::Escape, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(rt::KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(rt::KeyCode::Escape));
  EXPECT_TRUE(Input::anyKeyDown());
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(rt::KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(rt::KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(rt::KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(rt::KeyCode::None));
}

TEST_F(InputTest, BadEventsAreDroppedAndNothingStaysPressed) {
  // NaN compares false with every bound, so a check of the form "x < 0 || x > width" would let it
  // through. Such positions need a test of their own.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  rt::LogCapture log;
  // Releases and moves of things that are not down, presses off the screen or at no real position.
  Input::InjectTouch(42, TouchPhase::Moved, {10, 10});
  Input::InjectTouch(42, TouchPhase::Ended, {10, 10});
  Input::InjectMouseButton(0, false, {10, 10});
  // Button numbers past either end of the range are dropped like positions off the screen.
  Input::InjectMouseButton(5, true, {10, 10});
  Input::InjectMouseButton(-1, true, {10, 10});
  Input::InjectMouseButton(0, true, {-5, 10});
  Input::InjectMouseButton(0, true, {10, 5000});
  Input::InjectMouseButton(0, true, {nan, 10});
  Input::InjectTouch(1, TouchPhase::Began, {inf, 10});
  Input::InjectTouch(1, TouchPhase::Began, {nan, nan});
  Input::InjectKey(static_cast<rt::KeyCode>(9999), true);
  Input::InjectKey(rt::KeyCode::Return, false);
  // A queued change can wait for a later frame, so several frames are run: an event that got past
  // the checks would turn up in one of them.
  for (int i = 0; i < 4; ++i) {
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::anyKeyDown());
  }
  // An index past the touch count gives back a touch with finger id -1 and logs one error, so
  // callers can tell it from a real finger.
  EXPECT_EQ(Input::GetTouch(3).fingerId, -1);
  EXPECT_EQ(log.Count(rt::LogType::Error, "Input.GetTouch"), 1);

  // A real touch that then moves to NaN and ends off the screen: the moves are dropped, the end is kept.
  Input::InjectTouch(9, TouchPhase::Began, {100, 100});
  Input::InjectTouch(9, TouchPhase::Began, {200, 200});  // a second press of a finger that is down
  Frame();
  Input::InjectTouch(9, TouchPhase::Moved, {nan, 5});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).position, rt::Vector2(100, 100));
  // An end is honoured even at a position that can't be used, or the finger and mouse button 0
  // would stay down for good. The touch keeps its last valid position, (100, 100), which also
  // shows that the second begin at (200, 200) moved nothing.
  Input::InjectTouch(9, TouchPhase::Ended, {-50, nan});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, rt::Vector2(100, 100));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, LosingFocusLetsGoOfEverythingHeld) {
  Input::InjectTouch(1, TouchPhase::Began, {10, 10});
  Input::InjectKey(rt::KeyCode::Space, true);
  Frame();
  ASSERT_TRUE(Input::GetMouseButton(0));
  // Releases may not arrive once focus is gone, so the held touch is canceled and the mouse button
  // and key go up in the next frame. The move queued after this call is ignored and doesn't turn
  // the canceled touch back into a moved one.
  rt::Application::Focus(false);
  Input::InjectTouch(1, TouchPhase::Moved, {20, 20});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyUp(rt::KeyCode::Space));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  rt::Application::Focus(true);
  // Finger 1 is no longer known, so its end must not list a touch or give a second button-up.
  Input::InjectTouch(1, TouchPhase::Ended, {20, 20});  // the late release of the canceled finger
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, EventsInjectedFromAnotherThreadArriveInOrder) {
  Input::EnsureInstalled();  // first use is on the main thread
  std::thread server([] {
    Input::InjectMouseButton(0, true, {5, 5});
    // The last move has i = 999, so x is 5 + 999 % 100 = 104. That is the value left after the
    // moves merge.
    for (int i = 0; i < 1000; ++i) Input::InjectMouseMove({5.f + static_cast<float>(i % 100), 5});
    Input::InjectMouseButton(0, false, {50, 5});
  });
  // Joining first means the whole batch is queued before a frame runs: press, merged move,
  // release. The frames below then take one of these each, in that order.
  server.join();
  EXPECT_EQ(Input::pendingEventCount(), 3) << "the moves in a row collapse into one";
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Frame();
  EXPECT_EQ(Input::mousePosition().x, 104.f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, AFreshWorldForgetsWhatTheLastOneHeld) {
  Input::InjectMouseButton(0, true, {10, 10});
  Input::InjectTouch(4, TouchPhase::Began, {20, 20});
  // Enough frames for both events to be applied, so the reset below has held state to clear and
  // not just a queue.
  Frames(3);
  ASSERT_TRUE(Input::GetMouseButton(0));
  // No release was ever injected. The reset itself has to drop the button and the touch, or they
  // would stay held in the next world.
  rt::Application::ResetForTests();
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
