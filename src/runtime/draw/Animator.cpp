/*
 * Samples keyframed curves over time and writes the results to properties of the animator's object
 * and the objects below it. Play picks a clip from the controller and sets the time; Update then
 * advances that time through UpdateAnimation, and both routes end in Apply. Apply resolves each
 * binding's path to an object and its property name to a setter in one table shared by all
 * animators. OnEnable and Start play the controller's default state, so a clip can run without an
 * explicit Play.
 */
#include "runtime/draw/Animator.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/ColorSource.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Renderer.h"

namespace rt {

// ---- Curves --------------------------------------------------------------------------------------

void AnimationCurve::Sort() {
  // Evaluate's binary search needs the keys in time order. Stability keeps keys of equal time in
  // the order they were added, which makes a jump: the curve runs up to the first one's value and
  // continues from the last one's.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(const Keyframe& k) {
  keys_.push_back(k);
  Sort();
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The checks above leave t between the first and last key times, so both this key and the one
  // before it exist. With keys at 0, 1 and 2, t = 1 gives a = key 1 and b = key 2.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0.f) return b.value;
  // An infinite tangent holds the value (a step), as engines mark constant segments.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  // Cubic Hermite interpolation. Tangents are slopes per unit of time, so they are multiplied by
  // dt to fit s, which runs from 0 to 1. With flat tangents from 0 to 10 over 2 seconds, t = 0.5
  // gives s = 0.25, h01 = 0.15625 and a value of 1.5625.
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // With both tangents equal to the slope between the keys, the cubic becomes a straight line.
  // Equal times would divide by zero, so they get a slope of 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) { return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}}); }

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) { return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

// Infinite tangents make Evaluate hold the earlier key: points (0, 1) and (1, 5) give 1 just
// before time 1 and 5 from there on.
AnimationCurve AnimationCurve::Steps(const std::vector<std::pair<float, float>>& points) {
  std::vector<Keyframe> keys;
  for (auto [t, v] : points) keys.push_back({t, v, Mathf::Infinity, Mathf::Infinity});
  return AnimationCurve(std::move(keys));
}

// ---- Clips and states ----------------------------------------------------------------------------

void AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
  // Must come before the curve is moved from below. The length only grows here, so replacing a
  // curve with a shorter one leaves it as it was.
  naturalLength_ = std::max(naturalLength_, curve.duration());
  for (auto& b : bindings_)
    if (b.path == path && b.property == property) {
      b.curve = std::move(curve);
      return;
    }
  bindings_.push_back({std::move(path), std::move(property), std::move(curve)});
}

void AnimatorController::AddState(std::string stateName, std::shared_ptr<AnimationClip> clip) {
  // The first state added becomes the default. The name is copied here before the next line moves
  // it away.
  if (default_.empty()) default_ = stateName;
  states_[std::move(stateName)] = std::move(clip);
}

// Null means either an unknown state or one stored without a clip. The pointer does not own the
// clip, so it is good only while the clip has an owner.
const AnimationClip* AnimatorController::Find(std::string_view stateName) const {
  auto it = states_.find(stateName);
  return it == states_.end() ? nullptr : it->second.get();
}

std::vector<std::string> AnimatorController::stateNames() const {
  std::vector<std::string> out;
  for (auto& [n, c] : states_) out.push_back(n);
  return out;
}

// ---- Properties ------------------------------------------------------------------------------------

namespace {
using Setter = std::function<void(GameObject&, float)>;

void SetAxis(Vector3& v, char axis, float value) {
  if (axis == 'x') v.x = value;
  else if (axis == 'y') v.y = value;
  else if (axis == 'z') v.z = value;
}

// The first live component that is a colour source wins over the renderer's material, which is the
// fallback; null when the object has neither.
IColorSource* ColorSourceOf(GameObject& go) {
  for (auto& c : go.components())
    if (!c->IsDestroyed())
      if (auto* s = dynamic_cast<IColorSource*>(c.get())) return s;
  if (auto* r = go.GetComponent<Renderer>()) return r->material();
  return nullptr;
}

void SetChannel(Color& c, char ch, float v) {
  if (ch == 'r') c.r = v;
  else if (ch == 'g') c.g = v;
  else if (ch == 'b') c.b = v;
  else if (ch == 'a') c.a = v;
}

// Built on first use, so properties can be registered during static initialisation too. Setters
// for a single axis or channel read the whole value, change one part and write it back, leaving
// the other parts to their own curves.
std::unordered_map<std::string, Setter>& Properties() {
  static std::unordered_map<std::string, Setter> p = [] {
    std::unordered_map<std::string, Setter> m;
    for (char a : {'x', 'y', 'z'}) {
      std::string s(1, a);
      m["localPosition." + s] = [a](GameObject& g, float v) {
        Vector3 p = g.transform()->localPosition();
        SetAxis(p, a, v);
        g.transform()->SetLocalPosition(p);
      };
      m["localScale." + s] = [a](GameObject& g, float v) {
        Vector3 p = g.transform()->localScale();
        SetAxis(p, a, v);
        g.transform()->SetLocalScale(p);
      };
      m["localEulerAngles." + s] = [a](GameObject& g, float v) {
        Vector3 e = g.transform()->localEulerAngles();
        SetAxis(e, a, v);
        g.transform()->SetLocalEulerAngles(e);
      };
    }
    m["localScale"] = [](GameObject& g, float v) { g.transform()->SetLocalScale({v, v, v}); };
    for (char ch : {'r', 'g', 'b', 'a'}) {
      std::string s(1, ch);
      m["color." + s] = [ch](GameObject& g, float v) {
        if (IColorSource* src = ColorSourceOf(g)) {
          Color c = src->GetColor();
          SetChannel(c, ch, v);
          src->SetColor(c);
        }
      };
      // Goes straight to the renderer's material, even when a component on the object would take
      // the "color." curves.
      m["material.color." + s] = [ch](GameObject& g, float v) {
        if (auto* r = g.GetComponent<Renderer>()) {
          Color c = r->material()->color();
          SetChannel(c, ch, v);
          r->material()->SetColorValue(c);
        }
      };
    }
    m["active"] = [](GameObject& g, float v) { g.SetActive(v > 0.5f); };
    return m;
  }();
  return p;
}
}  // namespace

void Animator::RegisterProperty(std::string name, std::function<void(GameObject&, float)> setter) {
  // A name already in the table is replaced, built-in ones included.
  Properties()[std::move(name)] = std::move(setter);
}

// ---- Animator --------------------------------------------------------------------------------------

bool Animator::HasState(std::string_view s) const { return runtimeAnimatorController && runtimeAnimatorController->Find(s); }

// The int is ignored. An unknown state logs an error and leaves the current one playing. The time
// is a fraction of the clip's length, with negatives raised to 0, and the first sample is applied
// at once instead of waiting for the next Update.
void Animator::Play(std::string_view stateName, int, float normalizedTime) {
  const AnimationClip* clip = runtimeAnimatorController ? runtimeAnimatorController->Find(stateName) : nullptr;
  if (!clip) {
    Log::Error("Animator on \"" + gameObject()->name() + "\": state \"" + std::string(stateName) + "\" could not be found");
    return;
  }
  clip_ = clip;
  state_ = std::string(stateName);
  time_ = std::max(0.f, normalizedTime) * clip->length();
  Apply();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  AnimatorStateInfo info;
  if (!clip_) return info;
  info.name = state_;
  info.length = clip_->length();
  info.loop = clip_->loop;
  // time_ is not wrapped when a clip loops, so 5 seconds into a 2-second clip reads 2.5: two full
  // passes and a half. A clip without length reads 1, as if finished.
  info.normalizedTime = info.length > 0 ? time_ / info.length : 1.f;
  return info;
}

// Re-enabling starts over from the default state, as engines rebind an animator.
void Animator::OnEnable() {
  if (runtimeAnimatorController && !runtimeAnimatorController->defaultState().empty()) Play(runtimeAnimatorController->defaultState());
}

// For a controller set after the component was added; a state played meanwhile is kept.
void Animator::Start() {
  if (!clip_ && runtimeAnimatorController && !runtimeAnimatorController->defaultState().empty())
    Play(runtimeAnimatorController->defaultState());
}

void Animator::Update() { UpdateAnimation((useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed); }

void Animator::UpdateAnimation(float dt) {
  if (!clip_) return;
  time_ += dt;
  // A negative speed plays backwards and stops at the start; it does not wrap round to the end.
  if (time_ < 0) time_ = 0;
  Apply();
}

void Animator::Apply() {
  if (!clip_) return;
  Ref<Animator> self(this);
  float len = clip_->length();
  float t = time_;
  // At time 5 a 2-second clip is sampled at 1 when it loops and held at its end, 2, when it does
  // not.
  if (len > 0) t = clip_->loop ? std::fmod(time_, len) : std::min(time_, len);
  // A local copy, since a setter can run code that plays another state; this pass then finishes
  // with the clip it began with.
  const AnimationClip* clip = clip_;
  for (const auto& b : clip->bindings()) {
    if (!self) return;  // a curve switched the object off and something destroyed it
    // Looked up on every pass, so renamed or re-parented children are followed. A missing object
    // or an unknown property skips that binding without a log line.
    Transform* target = b.path.empty() ? transform() : transform()->Find(b.path);
    if (!target) continue;
    auto& props = Properties();
    auto it = props.find(b.property);
    if (it == props.end()) continue;
    it->second(*target->gameObject(), b.curve.Evaluate(t));
  }
}

}  // namespace rt
