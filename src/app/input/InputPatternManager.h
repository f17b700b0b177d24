#pragma once
// Gestures drawn through a 3 × 3 grid of hot spots over the view (numbered 1 to 9 like a phone's keypad
// turned upside down: 7 8 9 on top, 1 2 3 at the bottom): a touch that starts in a spot collects the
// digits of the spots it enters, and releasing in a spot runs the action registered for those digits.
// Nothing in the game registers a gesture.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/tasks/SingletonComponent.h"
#include "runtime/Math.h"

namespace rt {
class Camera;
}

class InputPatternManager : public Pallomir::SingletonComponent<InputPatternManager> {
  RT_COMPONENT(InputPatternManager, Pallomir::SingletonComponent<InputPatternManager>, "InputPatternManager")

 public:
  InputPatternManager() = default;
  // An action is known by its identity: unregistering needs the very one registered.
  using Action = std::shared_ptr<std::function<void()>>;

  rt::Ref<rt::Camera> viewCamera;
  static std::map<std::string, Action>& map();
  int patternIndex = -1;
  std::string pattern;

  static void RegisterPattern(const std::string& pattern, Action callback);
  static void UnRegisterPattern(const std::string& pattern, const Action& callback);
  // The hot spot (1 to 9) a screen position is in, or -1.
  int PatternIndex(rt::Vector3 mousePosition) const;
  void OnMouseDown(rt::Vector3 position);
  void OnMouseDrag(rt::Vector3 position);
  void OnMouseUp(rt::Vector3 position);

  void Start() override;
  void OnDestroy() override;

 private:
  int downSub_ = 0, dragSub_ = 0, upSub_ = 0;
};
