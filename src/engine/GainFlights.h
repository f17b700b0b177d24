#pragma once
// The goal items in the air: every flight of a collected item to its goal icon is counted from its
// start to its landing, so the bonus ribbon can wait until the last one has landed (one flag that the
// first landing clears would let it start while others still fly). A landing runs its step (the
// goal's display event) once; a flight of a level that was set up again since lands without it.
//
// Callbacks carry the book and a slot number only, so a flight allocates nothing once the slots exist.
#include "engine/InlineAction.h"
#include "engine/PuzzleTypes.h"
#include "engine/SlotPool.h"
#include "runtime/GameObject.h"

class GainFlights {
 public:
  // Counts a flight and answers the completion to hand to whoever flies it; calling that completion
  // (at most once) counts the landing and runs onLand.
  Action Begin(InlineAction onLand);
  // Flights started and not landed yet (of the current level).
  int InAir() const { return inAir_; }
  // A new level: no flight is in the air, and the landings of earlier flights do nothing.
  void Reset();

  // The inert flight: the object goes back to the pool and `done` runs `seconds` later (a tween that
  // ends with `lifetime`). Kept in a slot, so it allocates nothing either.
  void LandAfter(rt::GameObject* object, float seconds, InlineAction done, rt::Object* lifetime);

 private:
  struct Flight {
    InlineAction onLand;
    unsigned epoch = 0;
    unsigned serial = 0;
    bool live = false;
  };
  void Land(int slot, unsigned serial);
  struct Inert {
    rt::Ref<rt::GameObject> object;
    InlineAction done;
  };
  void FinishInert(int slot);
  SlotPool<Inert> inert_;

  SlotPool<Flight> flights_;
  unsigned epoch_ = 1;
  unsigned serial_ = 0;
  int inAir_ = 0;
};
