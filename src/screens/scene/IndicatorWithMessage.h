#pragma once
// The lock indicator: a full-screen block with a text, shown by Scene::Lock with a message. Made from
// the prefab "IndicatorWithMessage" on first use and kept for the run, across engine-scene loads.
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Transform.h"

namespace rt::ui {
class Text;
}

class IndicatorWithMessage : public rt::Behaviour {
  RT_COMPONENT(IndicatorWithMessage, rt::Behaviour, "IndicatorWithMessage")

 public:
  IndicatorWithMessage() = default;

  rt::Ref<rt::ui::Text> message;
  // The transform of the input-blocking collider, moved onto the main camera when shown.
  rt::Ref<rt::Transform> boxCollider;

  static IndicatorWithMessage* instance();
  static void Initialize();
  static void Show(const std::string& message);
  // Creates the indicator when none exists yet, then hides it.
  static void Hide();

  std::string Text() const;
  void SetText(const std::string& text);

  void Awake() override;

  // Forgets the indicator (registered with the runtime's reset).
  static void Clear();
};
