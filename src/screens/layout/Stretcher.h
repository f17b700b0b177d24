#pragma once
// Stretches, once before its first frame, a sprite to the toolkit camera's visible area, or a sliced or
// tiled sprite's dimensions to the design resolution as the camera's fit mode shows it.
#include <string_view>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

namespace rt {
class Component;
}
namespace rt::tk {
class BaseSprite;
class Camera;
}  // namespace rt::tk

class Stretcher : public rt::Behaviour {
  RT_COMPONENT(Stretcher, rt::Behaviour, "Stretcher")

 public:
  enum class STRETCH_SIDE { VIRTICAL = 0, HORIZONTAL = 1, BOTH = 2 };

  Stretcher() = default;

  rt::Ref<rt::tk::Camera> cam;
  STRETCH_SIDE side = STRETCH_SIDE::BOTH;
  bool rateMaintain = true;

  // The object's sliced sprite, else its tiled sprite, else null (also without any toolkit sprite).
  rt::tk::BaseSprite* GetDimensionObject() const;
  void StretchScale();
  void StretchDimensions(rt::tk::BaseSprite* obj);

  // The one member these read and write is "dimensions" (pixels) of sliced and tiled sprites; any
  // other name or object reads a zero vector and writes nothing.
  static rt::Vector2 GetPropValue(rt::Component* target, std::string_view name);
  static void SetPropValue(rt::Component* target, std::string_view name, rt::Vector2 value);

  void Start() override;
};
