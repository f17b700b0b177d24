#pragma once
// The pool of tweens and sequences, the run list in creation order with each tween's hot record, and
// the frame's pass. Internal to the library.
//
// A tween object holds everything (set-up, callbacks, ids, sequence links, the value's kind); the
// pass, though, steps a tween that is simply playing from its hot record, 64 bytes in one array
// beside the run list, so a frame is a linear walk over that array. The record is a ticket: the
// pass writes it when a tween settles into plain play (set up, started, no delay left, no callback
// per step), steps it there, and hands it back to the tween (DropTicket) for anything else: the end,
// a lost target, a loop end with a callback or a value written through the tween, or any call that
// changes the tween. A float held at an address, and a float reached through a setter (the setters
// lie side by side in the pool, in the order their tweens were made), are written from the record
// itself; other values are written through the tween (transforms and colour sources by direct calls,
// the other value tweens through their setter).
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/Object.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/detail/Tweener.h"

namespace rt::tw::detail {

// Durations below this count as zero, so an endless loop can never spin through millions of loops.
inline constexpr double kMinDuration = 1e-5;
// Frame times are single-precision: ten 0.1 s frames fall a hair short of a 1 s tween. Times this
// close to an end or a loop boundary count as reaching it.
inline constexpr double kSnap = 1e-5;

struct alignas(64) Hot {
  enum Mode : std::uint8_t {
    Slow,   // stepped by the tween itself (no ticket)
    Value,  // a float at an address, written from here, loop ends included
    Write,  // timing here, the value written through the tween
    Hole,   // killed or placed in a sequence: left for recycling, then closed up
    Setter,  // as Value, the float handed to a setter (which may call anything), each loop end shown
  };
  enum Flag : std::uint8_t { Unscaled = 1, Snap = 2, Yoyo = 4, Incremental = 8 };

  double position = 0;  // seconds since the start, loops included: the tween's own while ticketed
  double duration = 0;  // one loop
  union {
    float* value = nullptr;               // Value
    std::function<void(float)>* setter;   // Setter
  };
  const rt::detail::Life* life = nullptr;  // Value, Setter: the object whose end ends the tween, if any
  float start = 0, end = 0;                // Value, Setter: the float's ends
  float param = 0, period = 0;  // the ease's parameter, and its period as a fraction of the duration
  std::int32_t loop = 0;        // loops completed: the tween's own while ticketed
  std::int32_t loops = 1;       // -1: endless
  Mode mode = Slow;
  Ease ease = Ease::OutQuad;
  std::uint8_t flags = 0;
};
static_assert(sizeof(Hot) == 64, "one record per cache line");

// Tweens by the hash of a key (an id, or a target's instance id), chained through their IndexLink:
// finding the tweens of one key walks only the chain of its bucket. Grows with the tweens on it and
// never shrinks, so a warm index allocates nothing.
struct TweenIndex {
  explicit constexpr TweenIndex(IndexLink Tween::*link) : link_(link) {}
  void Insert(Tween* t, std::size_t hash);
  void Remove(Tween* t);
  // Every tween whose key hashes as `hash` (and some whose key only shares its bucket).
  template <class F>
  void ForChain(std::size_t hash, F&& f) const {
    if (buckets_.empty()) return;
    for (Tween* t = buckets_[hash & (buckets_.size() - 1)]; t; t = (t->*link_).next) f(t);
  }

 private:
  void Grow();
  IndexLink Tween::*link_;
  std::vector<Tween*> buckets_;  // a power of two of them
  std::size_t count_ = 0;
};

std::size_t HashId(const TweenId& id);
inline std::size_t HashTarget(long long instanceId) {
  // Instance ids are consecutive: spread them over the buckets.
  auto h = static_cast<std::uint64_t>(instanceId) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

struct Pool {
  // Before the tweens, so that at exit the tweens go first.
  TweenIndex byId{&Tween::idLink_};
  TweenIndex byTarget{&Tween::targetLink_};
  std::vector<std::unique_ptr<Tweener>> tweeners;
  std::vector<std::unique_ptr<Sequence>> sequences;
  std::vector<Tweener*> freeTweeners;
  std::vector<Sequence*> freeSequences;
  // Top-level tweens and sequences in creation order (null where one was recycled), and their records.
  std::vector<Tween*> run;
  std::vector<Hot> hot;
  // The float setters of the tween objects, by the object's number, in chunks that never move.
  static constexpr size_t kSetterChunk = 1024;
  std::vector<std::unique_ptr<std::function<void(float)>[]>> setters;
  // The tween whose setter the pass is calling from its record: its Complete waits, as in a step.
  Tween* inSetter = nullptr;
  std::vector<int> dropped;  // slots of tweens killed or placed in a sequence, not yet recycled
  // Lists of the tweens a control call matched, one per level of calls made from its callbacks.
  std::vector<std::unique_ptr<std::vector<Tween*>>> matched;
  int matchDepth = 0;
  size_t holes = 0;          // null entries of `run`
  int depth = 0;             // > 0 while library code is on the stack: recycling waits
  bool hooked = false;
  std::uint32_t rng = 0x9E3779B9u;

  // The one pool, constant-initialised (control calls reach it many times a frame: no first-use check).
  static Pool& Get();
  Tweener* NewTweener();
  Sequence* NewSequence();
  // A tween killed or placed in a sequence: the pass skips it from now on; recycled later.
  void Dropped(int slot) {
    if (slot < 0) return;
    hot[slot].mode = Hot::Hole;
    dropped.push_back(slot);
  }
  // Recycles what was dropped, when nothing of the library is running; closes the holes in the run
  // list once they are a quarter of it (or at once when `closeHoles`), so the cost stays per drop.
  void Recycle(bool closeHoles = false);
  void RecycleIfHalfDropped();
  void Release(Tween* t);
  std::uint32_t NextSeed();
  void Reserve(int tweeners, int sequences);
  static std::unique_ptr<Sequence> MakeSequence() { return std::unique_ptr<Sequence>(new Sequence()); }
  void StepAll(float deltaTime, float unscaledDeltaTime);

  static void Silence(Tween* t);

  // The live top-level tweens with id `x`, or with the object `x` as target, in creation order: found
  // through the indexes, never by walking every tween. The list is this level's (control calls made
  // from callbacks get their own) until EndMatch.
  std::vector<Tween*>& Match(const TweenId& x);
  void EndMatch() { --matchDepth; }
  // Whether any tween with id `x` or target `x` passes `keep`, in no particular order.
  template <class F>
  bool AnyMatch(const TweenId& x, F&& keep) const {
    bool found = false;
    byId.ForChain(HashId(x), [&](Tween* t) { found = found || (t->id() == x && keep(t)); });
    if (!found && x.kind() == TweenId::Kind::Object)
      byTarget.ForChain(HashTarget(x.number()), [&](Tween* t) {
        found = found || (t->targetInstanceId_ == x.number() && t->target() && keep(t));
      });
    return found;
  }

 private:
  void Enlist(Tween* t);
  void RecycleSlot(size_t slot);
  void CloseHoles();
  // Writes the tween's ticket when it has settled into plain play.
  void Issue(Tween& t);
  // Gives a made tween object its setter slot.
  Tweener* Made(std::unique_ptr<Tweener> t);
  // One frame of a ticketed tween; false when the frame needs the tween's own step.
  // The timing of Value: the float to show, or false when the tween's own step must run (its end).
  static bool Advance(Hot& h, double scaled, double unscaled, double& value);
  static bool StepValue(Hot& h, double scaled, double unscaled);
  bool StepSetter(size_t slot, double scaled, double unscaled);
  bool StepWrite(size_t slot, double scaled, double unscaled);
};

extern constinit Pool g_pool;
inline Pool& Pool::Get() { return g_pool; }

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
