#pragma once
// Keyframed animation: curves of float values on named properties of an object or of its children
// (AnimationClip), named states that each play a clip (AnimatorController), and the component that
// plays a state by name and writes the curves every frame (Animator).
//
// Properties: "localPosition.x|y|z", "localScale.x|y|z" and "localScale" (all three),
// "localEulerAngles.x|y|z", "color.r|g|b|a" (the first colour source on the object: sprites, text,
// lines, or the renderer's material), "material.color.r|g|b|a", "active" (> 0.5 is active), and any
// name registered with Animator::RegisterProperty.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Behaviour.h"

namespace rt {

class GameObject;

struct Keyframe {
  float time = 0, value = 0;
  float inTangent = 0, outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }
  // Hermite between keys with their tangents; clamped outside the first and last key.
  float Evaluate(float time) const;
  void AddKey(float time, float value) { AddKey({time, value, 0, 0}); }
  void AddKey(const Keyframe& k);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  float duration() const { return keys_.empty() ? 0.f : keys_.back().time; }

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // A step curve: each key holds until the next (for "active" and other switches).
  static AnimationCurve Steps(const std::vector<std::pair<float, float>>& points);

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

class AnimationClip {
 public:
  struct Binding {
    std::string path;  // "" for the animated object, else a "/" path of child names
    std::string property;
    AnimationCurve curve;
  };
  std::string name;
  bool loop = false;
  float frameRate = 60.f;

  void SetCurve(std::string path, std::string property, AnimationCurve curve);
  const std::vector<Binding>& bindings() const { return bindings_; }
  // The longest curve unless set.
  float length() const { return length_ > 0 ? length_ : naturalLength_; }
  void SetLength(float seconds) { length_ = seconds; }

 private:
  std::vector<Binding> bindings_;
  float length_ = 0, naturalLength_ = 0;
};

class AnimatorController {
 public:
  std::string name;
  // The first state added is the default one.
  void AddState(std::string stateName, std::shared_ptr<AnimationClip> clip);
  const AnimationClip* Find(std::string_view stateName) const;
  const std::string& defaultState() const { return default_; }
  std::vector<std::string> stateNames() const;

 private:
  std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>> states_;
  std::string default_;
};

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // 1 at the clip's end; grows past 1 while a looping clip repeats
  float length = 0;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Behaviour {
  RT_COMPONENT(Animator, Behaviour, "Engine.Animator")

 public:
  std::shared_ptr<AnimatorController> runtimeAnimatorController;
  float speed = 1.f;
  // Scaled time by default; unscaled when set.
  bool useUnscaledTime = false;

  // Starts the state from normalizedTime (0: the beginning); an unknown state logs an error and
  // leaves the current one playing.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.f);
  bool HasState(std::string_view stateName) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // Advances by dt seconds and writes the curves now (tests, tools; the frame calls it from Update).
  void UpdateAnimation(float dt);
  bool isPlaying() const { return clip_ != nullptr; }

  // The default state starts when enabled (or at Start when the controller was set after adding and
  // nothing was played yet).
  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Adds a property name a clip may animate; the setter gets the target object and the value.
  static void RegisterProperty(std::string name, std::function<void(GameObject&, float)> setter);

 private:
  void Apply();
  const AnimationClip* clip_ = nullptr;
  std::string state_;
  float time_ = 0;
};

}  // namespace rt
