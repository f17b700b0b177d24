#pragma once
// Sequences that carry a per-object id ("trace_", "stamp_", "fadein_", "fadeout_", "shake_" followed by
// the object's instance id): a curved trace, a stamp, fades over an object and its descendants, a
// position shake; and the slides of SceneObjectExt2 under "DO" names. Persistent and named objects.
#include <functional>
#include <string>

#include "framework/util/SceneObjectExt2.h"
#include "runtime/GameObject.h"

namespace Pallomir {

class SceneObjectTweenExt {
 public:
  using Action = std::function<void()>;

  static rt::tw::Sequence* DOTrace(rt::GameObject* thisGO, rt::Vector3 targetLocalPos, Action onComplete = {});
  // A zero delta stamps from (1, 6, 0).
  static rt::tw::Sequence* DOStamp(rt::GameObject* thisGO, rt::Vector3 deltaPos, Action onComplete = {});
  // Every sprite, text mesh and text renderer on the object and its active descendants, each once.
  static rt::tw::Sequence* DOFadeIn(rt::GameObject* thisGO, float duration, rt::tw::Ease easeType, Action onComplete = {});
  static rt::tw::Sequence* DOFadeOut(rt::GameObject* thisGO, float duration, rt::tw::Ease easeType, Action onComplete = {});
  static rt::tw::Sequence* DOShake(rt::GameObject* thisGO, Action onComplete = {});

  static rt::tw::Tween* DOSlide(rt::GameObject* go, rt::Vector3 offset, float dur, rt::tw::Ease ease, float easeParam) {
    return QVCommon::SceneObjectExt2::Slide(go, offset, dur, ease, easeParam);
  }
  static rt::tw::Tween* DOSlide2(rt::GameObject* go, rt::Vector2 offset, float dur, rt::tw::Ease ease, float easeParam) {
    return QVCommon::SceneObjectExt2::Slide2(go, offset, dur, ease, easeParam);
  }
  static rt::tw::Tween* DOSlideLocal(rt::GameObject* go, rt::Vector3 offset, float dur, rt::tw::Ease ease,
                                     float easeParam) {
    return QVCommon::SceneObjectExt2::SlideLocal(go, offset, dur, ease, easeParam);
  }
  static rt::tw::Tween* DOSlideLocal2(rt::GameObject* go, rt::Vector2 offset, float dur, rt::tw::Ease ease,
                                      float easeParam) {
    return QVCommon::SceneObjectExt2::SlideLocal2(go, offset, dur, ease, easeParam);
  }
  static rt::tw::Tween* DOSlideLocalAbs(rt::GameObject* go, rt::Vector3 offset, float dur, rt::tw::Ease ease,
                                        float easeParam) {
    return QVCommon::SceneObjectExt2::SlideLocalAbs(go, offset, dur, ease, easeParam);
  }
  static rt::tw::Tween* DOSlideXAbs(rt::GameObject* go, float xPos, float dur, rt::tw::Ease ease, float easeParam) {
    return QVCommon::SceneObjectExt2::SlideXAbs(go, xPos, dur, ease, easeParam);
  }
  static rt::tw::Tween* DOSlideYAbs(rt::GameObject* go, float yPos, float dur, rt::tw::Ease ease, float easeParam) {
    return QVCommon::SceneObjectExt2::SlideYAbs(go, yPos, dur, ease, easeParam);
  }
  static rt::tw::Tween* DOSlideX(rt::GameObject* go, float xPos, float dur, rt::tw::Ease ease, float easeParam) {
    return QVCommon::SceneObjectExt2::SlideX(go, xPos, dur, ease, easeParam);
  }
  static rt::tw::Tween* DOSlideY(rt::GameObject* go, float yPos, float dur, rt::tw::Ease ease, float easeParam) {
    return QVCommon::SceneObjectExt2::SlideY(go, yPos, dur, ease, easeParam);
  }
  static rt::tw::Tween* DOSlideXYElastic(rt::GameObject* go, float xPos, float yPos, float dur, float amplitude,
                                         float period) {
    return QVCommon::SceneObjectExt2::SlideXYElastic(go, xPos, yPos, dur, amplitude, period);
  }
};

class SceneObjectExt {
 public:
  // A new object named with T's full type name, kept across scene changes, carrying a new T.
  template <class T>
  static T* CreateTemporaryObjectWithComponent() {
    rt::GameObject* go = rt::GameObject::Create(T::StaticType().fullName);
    rt::DontDestroyOnLoad(go);
    return go->AddComponent<T>();
  }
  // A new child at local position zero.
  static rt::GameObject* CreateObjectWithName(rt::GameObject* thisGO, const std::string& name);
  static rt::GameObject* GetOrCreateObjectWithName(rt::GameObject* thisGO, const std::string& name);
};

}  // namespace Pallomir
