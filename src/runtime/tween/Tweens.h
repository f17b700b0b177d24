#pragma once
// The tweening library: factories for tweens of transforms, colour sources and any value reached
// through a getter and a setter; sequences; control by id or by target; capacity.
//
// Tweens start playing by themselves in the frame's tween phase, in creation order (so of two tweens
// writing one value the later-created writes last), with OutQuad unless told otherwise, and kill
// themselves when complete. Bad input (a null target, a non-finite or negative duration) is logged
// and gives a tween that does nothing and calls nothing back, so chains never break.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/ColorSource.h"
#include "runtime/Math.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/Tween.h"

namespace rt {
class Transform;
}

namespace rt::tw {

// ---- Transforms (target: the transform) -----------------------------------------------------------
Tween* DOMove(Transform* t, const Vector3& to, float duration);
Tween* DOMoveX(Transform* t, float to, float duration);
Tween* DOMoveY(Transform* t, float to, float duration);
Tween* DOMoveZ(Transform* t, float to, float duration);
Tween* DOLocalMove(Transform* t, const Vector3& to, float duration);
Tween* DOLocalMoveX(Transform* t, float to, float duration);
Tween* DOLocalMoveY(Transform* t, float to, float duration);
Tween* DOLocalMoveZ(Transform* t, float to, float duration);
Tween* DOScale(Transform* t, const Vector3& to, float duration);  // local scale
Tween* DOScale(Transform* t, float to, float duration);
Tween* DOScaleX(Transform* t, float to, float duration);
Tween* DOScaleY(Transform* t, float to, float duration);
Tween* DOScaleZ(Transform* t, float to, float duration);
// Euler angles in degrees, world or local space.
Tween* DORotate(Transform* t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween* DOLocalRotate(Transform* t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
// The shortest way between two orientations (spherical interpolation).
Tween* DORotateQuaternion(Transform* t, const Quaternion& to, float duration);
Tween* DOLocalRotateQuaternion(Transform* t, const Quaternion& to, float duration);

// Paths from the current position through `points`. CubicBezier takes the points in threes:
// (first control, second control, end) per segment. `resolution` is the number of samples per
// segment used to move at a constant speed along the path. Closed paths return to the start.
struct PathOptions {
  PathType type = PathType::Linear;
  bool closed = false;
  int resolution = 10;
};
Tween* DOPath(Transform* t, const std::vector<Vector3>& points, float duration, PathOptions options = {});
Tween* DOLocalPath(Transform* t, const std::vector<Vector3>& points, float duration, PathOptions options = {});

// Hops to `to` in `numJumps` arcs of height `power`.
Tween* DOJump(Transform* t, const Vector3& to, float power, int numJumps, float duration);
Tween* DOLocalJump(Transform* t, const Vector3& to, float power, int numJumps, float duration);

// Shakes: random offsets of up to `strength` (per axis), `vibrato` changes per second, each new
// direction within `randomness` degrees of the opposite of the last; fading out to nothing when asked.
// Rotation strengths are degrees. The value ends where it started. Position shakes and punches move
// the world position; rotation ones turn the local rotation; scale is always local.
Tween* DOShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                       float randomness = 90.f, bool fadeOut = true);
Tween* DOShakeRotation(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                       float randomness = 90.f, bool fadeOut = true);
Tween* DOShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                    float randomness = 90.f, bool fadeOut = true);
// Punches: out by `punch`, back past the start by `elasticity` of it, and so on, dying away.
Tween* DOPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween* DOPunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween* DOPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.f);

// ---- Colour sources (target: the source when it is an engine object) -----------------------------
Tween* DOColor(IColorSource* source, const Color& to, float duration);
Tween* DOFade(IColorSource* source, float alpha, float duration);

// ---- A float at an address ------------------------------------------------------------------------
// The float is read and written in place, with no call per frame. It must stay where it is while the
// tween runs; give `target` when it belongs to an object: the tween ends quietly with it.
Tween* ToFloat(float* value, float to, float duration, Object* target = nullptr);

// ---- Any value through a getter and a setter -------------------------------------------------------
// `target`, when given, ends the tween quietly once destroyed and answers Kill(target).
Tween* ToFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration,
               Object* target = nullptr);
Tween* ToInt(std::function<int()> get, std::function<void(int)> set, int to, float duration, Object* target = nullptr);
Tween* ToVector2(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration,
                 Object* target = nullptr);
Tween* ToVector3(std::function<Vector3()> get, std::function<void(Vector3)> set, const Vector3& to,
                 float duration, Object* target = nullptr);
Tween* ToColor(std::function<Color()> get, std::function<void(Color)> set, const Color& to, float duration,
               Object* target = nullptr);
// Only the alpha of a colour reached through a getter and a setter.
Tween* ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float to, float duration,
               Object* target = nullptr);
// A number shown as text: formatted with `decimals` places, with "," between thousands when asked.
struct NumberFormat {
  int decimals = 0;
  bool groupSeparators = false;
};
Tween* ToStringNumber(std::function<double()> get, std::function<void(const std::string&)> set, double to,
                      float duration, NumberFormat format = {}, Object* target = nullptr);
// Formats like ToStringNumber does (exposed for the owners of text shortcuts and for tests).
void FormatNumber(double value, NumberFormat format, std::string& out);

// ---- Sequences ----------------------------------------------------------------------------------
Sequence* NewSequence();

// ---- Control by id or target (top-level tweens and sequences) -------------------------------------
// Each returns the number of tweens it acted on. An object id matches tweens with that id and tweens
// made on that object: the transform for transform tweens, the component behind a colour source, the
// target given to a getter-and-setter tween. Tweens placed in a sequence answer through the sequence.
int Kill(const TweenId& idOrTarget, bool complete = false);
int Complete(const TweenId& idOrTarget, bool withCallbacks = true);
int Pause(const TweenId& idOrTarget);
int Play(const TweenId& idOrTarget);
int Restart(const TweenId& idOrTarget);
int KillAll(bool complete = false);
int CompleteAll(bool withCallbacks = true);
// Active (not killed, not complete) tweens with that id or target; `alsoPlaying` requires not paused.
bool IsTweening(const TweenId& idOrTarget, bool alsoPlaying = false);
int PlayingCount();  // top-level tweens and sequences playing now
int ActiveCount();   // top-level tweens and sequences not yet killed

// ---- Setup and the frame --------------------------------------------------------------------------
// Reserves room for this many plain tweens and sequences (more are made when needed).
void SetCapacity(int tweeners, int sequences);
// Seeds the run-wide sequence that gives each shake its pattern.
void SetRandomSeed(std::uint32_t seed);
// The frame's tween phase calls this with the frame's scaled and unscaled time; tests and benchmarks
// may call it directly. Registered with the frame at the first tween made.
void Update(float deltaTime, float unscaledDeltaTime);
// Tests: kills every tween without any callback, recycles them all and reseeds the shakes.
void ResetForTests();
// Pool figures, for tests and benchmarks.
struct PoolStats {
  int tweenersMade = 0;
  int sequencesMade = 0;
  int tweenersFree = 0;
  int sequencesFree = 0;
};
PoolStats GetPoolStats();

}  // namespace rt::tw
