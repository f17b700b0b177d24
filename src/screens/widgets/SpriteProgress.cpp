/*
 * Cuts the quads of a sprite's mesh down to a fraction of their width or height. Start takes the
 * mesh and keeps full-size copies of its positions and texture coordinates, then Commit moves one
 * edge of each quad in fresh working copies and writes them back. Because the full-size copies
 * stay untouched, a later Commit can also grow the image again.
 */
#include "screens/widgets/SpriteProgress.h"

#include <cmath>
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/tk/Sprite.h"

using rt::Mathf::LerpUnclamped;

void SpriteProgress::Start() {
  auto* filter = GetComponent<rt::MeshFilter>();
  if (!filter || !filter->sharedMesh()) {
    rt::Log::Warning("SpriteProgress.Start : '" + gameObject()->name() + "' has no mesh to cut");
    return;
  }
  filter->mesh();  // its own copy, so the cut stays on this object
  _mesh = filter->sharedMesh();
  _vertices = _mesh->vertices;
  _uvs = _mesh->uv;
  // Positions and texture coordinates are indexed together in Commit, so both arrays need the same
  // length.
  _uvs.resize(_vertices.size());
  _progressVertices.resize(_vertices.size());
  _progressUvs.resize(_uvs.size());
  auto* sprite = GetComponent<rt::tk::BaseSprite>();
  const rt::tk::SpriteDefinition* def = sprite ? sprite->CurrentSprite() : nullptr;
  _flipTextureY = def && def->rotated();
  Commit();
}

// With 0 to 10, a value of 2.5 gives 0.25; a reversed range of 10 to 0 gives 0.75. Infinite
// operands can make the quotient not a number, hence the second test.
float SpriteProgress::Fraction() const {
  if (std::isnan(value) || std::isnan(min) || std::isnan(max) || min == max) return 0.f;
  float t = (value - min) / (max - min);
  return std::isnan(t) ? 0.f : rt::Mathf::Clamp01(t);
}

void SpriteProgress::Commit() {
  if (min == max || !_mesh) return;
  // fmin and fmax let a reversed range pass without a false warning.
  if (!std::isfinite(value) || value < std::fmin(min, max) || value > std::fmax(min, max))
    rt::Log::Warning("SpriteProgress.Commit : value " + std::to_string(value) + " is outside " + std::to_string(min) +
                     " to " + std::to_string(max) + " on '" + gameObject()->name() + "'; clamped");
  const float t = Fraction();
  _progressVertices = _vertices;
  _progressUvs = _uvs;
  const bool landscape = eStyle == eSTYLE::eLANDSCAPE;
  // Vertices left over after the last full group of four stay unchanged.
  for (size_t q = 0; q + 3 < _progressVertices.size(); q += 4) {
    rt::Vector3* v = &_progressVertices[q];
    rt::Vector2* u = &_progressUvs[q];
    if (landscape) {
      // At t = 0.25 a quad from x 0 to 8 ends at 2, and its texture coordinates shrink by the same
      // share, so the visible part keeps its proportions.
      v[1].x = LerpUnclamped(v[0].x, v[1].x, t);
      v[3].x = LerpUnclamped(v[2].x, v[3].x, t);
      if (!_flipTextureY) {
        u[1].x = LerpUnclamped(u[0].x, u[1].x, t);
        u[3].x = LerpUnclamped(u[2].x, u[3].x, t);
      } else {
        // On a rotated sprite the quad's width runs along the texture's y, so that axis is cut
        // instead.
        u[1].y = LerpUnclamped(u[0].y, u[1].y, t);
        u[3].y = LerpUnclamped(u[2].y, u[3].y, t);
      }
    } else {
      v[2].y = LerpUnclamped(v[0].y, v[2].y, t);
      v[3].y = LerpUnclamped(v[1].y, v[3].y, t);
      if (!_flipTextureY) {
        u[2].y = LerpUnclamped(u[0].y, u[2].y, t);
        u[3].y = LerpUnclamped(u[1].y, u[3].y, t);
      } else {
        u[2].x = LerpUnclamped(u[0].x, u[2].x, t);
        u[3].x = LerpUnclamped(u[1].x, u[3].x, t);
      }
    }
  }
  _mesh->vertices = _progressVertices;
  _mesh->uv = _progressUvs;
  _mesh->RecalculateBounds();
  _mesh->RecalculateNormals();
  _mesh->Changed();
}
