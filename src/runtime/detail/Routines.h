#pragma once
// The routine scheduler's entry points for the frame and the world. Internal to the runtime.
//
// Routines wait in one list per thing they wait for: the next frame, a scaled or a real time (two
// min-heaps by wake time), a fixed step, the end of the frame, a condition or an operation (polled),
// a nested routine (its parent) or a started routine's handle (that routine's waiters). A frame
// touches only the routines that are due, and resumes those of one phase in the order they were
// started, as if they stood in one list; a condition is checked at its turn, so it sees what the
// routines resumed before it in that phase did.
namespace rt {
class Behaviour;
}

namespace rt::detail {

// The frame's phases, in the order Application's frame calls them.
void RunFixedStepRoutines();   // in each fixed step, after FixedUpdate
void RunFrameRoutines();       // after Update: the next frame, times, conditions, operations
void RunEndOfFrameRoutines();  // after the GUI pass

// Deactivation and destruction of a behaviour's object stop its routines.
void StopRoutinesOf(Behaviour& b);
// Ends every routine without resuming any (their frames are freed).
void ClearRoutines();

}  // namespace rt::detail
