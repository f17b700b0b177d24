#pragma once
// The pool of tweens and sequences, the run list in creation order and the frame hook. Internal to
// the library.
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/tween/Sequence.h"
#include "runtime/tween/detail/Tweener.h"

namespace rt::tw::detail {

struct Pool {
  std::vector<std::unique_ptr<Tweener>> tweeners;
  std::vector<std::unique_ptr<Sequence>> sequences;
  std::vector<Tweener*> freeTweeners;
  std::vector<Sequence*> freeSequences;
  std::vector<Tween*> run;  // top-level tweens and sequences, creation order
  int dropped = 0;          // entries of `run` killed or adopted since the last compaction
  int depth = 0;            // > 0 while library code is on the stack: recycling waits
  bool hooked = false;
  std::uint32_t rng = 0x9E3779B9u;

  static Pool& Get();
  Tweener* NewTweener();
  Sequence* NewSequence();
  void Dropped() { ++dropped; }
  // Recycles dropped entries when nothing of the library is running.
  void Compact(bool force);
  void Release(Tween* t);
  std::uint32_t NextSeed();
  void Reserve(int tweeners, int sequences);
  static std::unique_ptr<Sequence> MakeSequence() { return std::unique_ptr<Sequence>(new Sequence()); }
  void StepAll(float deltaTime, float unscaledDeltaTime);

  // Shared with Tween and Sequence, which are friends of these.
  static void Reset(Tween* t);
  static void Silence(Tween* t);
};

// RAII depth guard: recycling waits while any library code runs.
struct Busy {
  Busy() { ++Pool::Get().depth; }
  ~Busy() { --Pool::Get().depth; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

// Logs a guard failure the same way everywhere.
void Warn(const char* what);

// A tween that never animates nor calls back, for bad input: a chain on it stays safe.
Tween* MakeInert(const char* what);

}  // namespace rt::tw::detail
