#pragma once
// A texture over the screen, placed in viewport units by its object's transform: the position is the
// texture's centre and the local scale its size, both as fractions of the screen with y growing upward
// ((0, 0) is the lower-left corner). Drawn in the immediate-mode GUI pass, over the cameras.
#include <memory>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {

class Texture;

class GUITexture : public Behaviour {
  RT_COMPONENT(GUITexture, Behaviour, "Engine.GUITexture")

 public:
  std::shared_ptr<Texture> texture;
  Color color = Color::white();

  // Where it lands on the screen now, in GUI pixels (top-left origin).
  Rect ScreenRect() const;
  void OnGUI() override;
};

}  // namespace rt
