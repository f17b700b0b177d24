#pragma once
// Anything with a colour the game fades, blinks or tints: sprites, text meshes, materials, line
// renderers implement it, so colour tweens and fade helpers need not know the concrete kind.
#include "runtime/Math.h"

namespace rt {

class IColorSource {
 public:
  virtual ~IColorSource() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(const Color& c) = 0;
};

}  // namespace rt
