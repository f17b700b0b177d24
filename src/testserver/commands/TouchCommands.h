#pragma once
// Pointer events sent straight to one element's object, with the given (x, y) as the event position
// and no search of its parents. An object reacts through whichever receivers it has: the UI event
// system's handlers, the sprite toolkit's touch item (its simulated click) and, for the board's views,
// the collider touch receivers (pressed, entered, released, tapped), which is how a test draws a link
// across cells: down on the first, move onto each next one, up.
#include "runtime/Math.h"
#include "testserver/commands/Command.h"

namespace QXH::Requests {

// "elementId", "x", "y": a click (and the touch item's simulated click; a collider view's press,
// release and tap).
class ClickElement final : public JobRequest { QXH_COMMAND(ClickElement) };
// "x", "y": a click on the server's own object, which takes no pointer events.
class ComplexTapElement final : public JobRequest { QXH_COMMAND(ComplexTapElement) };
// "elementId", "x", "y": a pointer-down (a collider view's press).
class TouchDownElement final : public JobRequest { QXH_COMMAND(TouchDownElement) };
// "elementId", "x", "y": the navigation move, not a drag (a collider view: the held pointer entered it).
class TouchMoveElement final : public JobRequest { QXH_COMMAND(TouchMoveElement) };
// "elementId", "x", "y": a pointer-up (a collider view's release).
class TouchUpElement final : public JobRequest { QXH_COMMAND(TouchUpElement) };

// "elementId", "x", "y", "duration" (seconds): press, hold, release; answers after the release. The
// hold is timed on the unscaled clock (a paused game must not hold the queue forever) and may last at
// most kMaxDuration seconds.
class TouchLongClickElement final : public JobRequest {
  QXH_COMMAND(TouchLongClickElement)
  enum class EState { STAGE_1 = 0, STAGE_2 = 1, STAGE_3 = 2 };
  static constexpr double kMaxDuration = 60;
  EState Stage() const;

 private:
  Outcome ProcessDown();
  Outcome ProcessWait();
  Outcome ProcessUp();
  double startTime_ = 0, endTime_ = 0;
  bool pressed_ = false;
};

// The single events, as the commands send them (public for tests and benchmarks).
void SendClick(rt::GameObject* go, rt::Vector2 position);
void SendDown(rt::GameObject* go, rt::Vector2 position);
void SendMove(rt::GameObject* go, rt::Vector2 position);
void SendUp(rt::GameObject* go, rt::Vector2 position);

}  // namespace QXH::Requests
