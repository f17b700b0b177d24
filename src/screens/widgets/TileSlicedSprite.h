#pragma once
// The toolkit's sliced sprite with two more switches: `IsTiled` repeats the edges and the centre as
// tiles at the sprite's own pixel size instead of stretching them (the border-only option does not
// apply then), and `IsFit` rounds the tile counts up so the rectangle grows to whole tiles.
#include "runtime/tk/SlicedSprite.h"

class TileSlicedSprite : public rt::tk::SlicedSprite {
  RT_COMPONENT(TileSlicedSprite, rt::tk::SlicedSprite, "TileSlicedSprite")

 public:
  TileSlicedSprite() = default;

  // Writing a new value rebuilds the mesh at once; writing the current one does nothing.
  bool IsTiled() const { return _isTiled; }
  void SetIsTiled(bool value);
  bool IsFit() const { return _isFit; }
  void SetIsFit(bool value);

 protected:
  void BuildSlicedMesh(const rt::tk::SlicedGeometryInput& in, rt::tk::SpriteMesh& mesh, rt::Bounds& collider) override;

 private:
  bool _isTiled = false;
  bool _isFit = false;
};
