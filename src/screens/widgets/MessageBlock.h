#pragma once
// A full-screen waiting block in front of a camera: a dimmed plane, a spinning circle and a line of
// text, faded in by Show and out by Hide (which then switches the block off). It scales itself to the
// camera's visible area.
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

namespace rt {
class Camera;
}

class MessageBlock : public rt::Behaviour {
  RT_COMPONENT(MessageBlock, rt::Behaviour, "MessageBlock")

 public:
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr int kTurns = 28;
  static constexpr float kTurnSeconds = 60.f;
  static constexpr float kTextScale = 0.02250006f;
  static constexpr float kTextDrop = -0.15f;

  MessageBlock() = default;

  rt::Ref<rt::GameObject> circle;   // the spinner
  rt::Ref<rt::GameObject> message;  // carries the text
  rt::Ref<rt::GameObject> plane;    // the dimming plane, with a renderer
  float fadeTarget = 0.5f;

  std::string Text() const;
  void SetText(const std::string& text);

  void Show(rt::Camera* cam);
  void Hide();
  void UpdateScale(rt::Camera* cam);
  void SetPlaneColor(const rt::Color& color);
  // Builds the block of the widgets atlas on `root` (the template "widgets/MessageBlock").
  static void BuildDefault(rt::GameObject& root);
  // The camera's visible area in world units (z = 1).
  static rt::Vector3 GetCameraScale(rt::Camera* cam);
};
