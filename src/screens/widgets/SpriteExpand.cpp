/*
 * Rebuilds a sprite's quad as a grid of four by four vertices, with corner order bottom left,
 * bottom right, top left, top right taken from the source quad. Init copies the quad's positions
 * and texture coordinates, and Commit computes the grid from those copies, so repeating Commit
 * does not build on its own output. Awake has to find the sprite before Init runs, because the
 * sprite supplies the rotation flag and the colour. The shared state is the mesh pointer: while it
 * is empty, Commit does nothing.
 */
#include "screens/widgets/SpriteExpand.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/tk/Sprite.h"

using rt::Vector2;
using rt::Vector3;

namespace {

// The object's scale along one axis as a divisor; a zero or broken scale divides by 1 instead.
float Divisor(float s, bool& bad) {
  // The absolute value keeps borders positive on a mirrored object: a scale of -2 divides by 2.
  float a = std::fabs(s);
  if (std::isfinite(a) && a > 1e-6f) return a;
  bad = true;
  return 1.f;
}

// `a` runs from u[0] to u[1] and from u[2] to u[3], `b` between those two results; unclamped, so a
// crop outside 0 to 1 extrapolates.
Vector2 Bilinear(const Vector2 u[4], float a, float b) {
  return Vector2::LerpUnclamped(Vector2::LerpUnclamped(u[0], u[1], a), Vector2::LerpUnclamped(u[2], u[3], a), b);
}

}  // namespace

void SpriteExpand::Awake() { sprite = GetComponent<rt::tk::BaseSprite>(); }

void SpriteExpand::Init() {
  // Cleared first, so each early return below leaves Commit without a mesh to write. That includes
  // a second Init on a mesh already expanded, which has 16 vertices instead of 4.
  _mesh.reset();
  auto* filter = GetComponent<rt::MeshFilter>();
  if (!filter || !filter->sharedMesh()) {
    rt::Log::Warning("SpriteExpand.Init : '" + gameObject()->name() + "' has no mesh to expand");
    return;
  }
  filter->mesh();  // its own copy, so the rewrite stays on this object
  const std::shared_ptr<rt::Mesh>& mesh = filter->sharedMesh();
  if (mesh->vertices.size() != 4 || mesh->uv.size() != 4) {
    rt::Log::Warning("SpriteExpand.Init : '" + gameObject()->name() + "' is not a one-quad sprite (" +
                     std::to_string(mesh->vertices.size()) + " vertices); left as it is");
    return;
  }
  _mesh = mesh;
  for (int i = 0; i < 4; ++i) {
    _vertices[i] = mesh->vertices[i];
    _uvs[i] = mesh->uv[i];
  }
  const rt::tk::SpriteDefinition* def = sprite ? sprite->CurrentSprite() : nullptr;
  _flipTextureY = def && def->rotated();
  _progressVertices.assign(16, {});
  _progressUvs.assign(16, {});
  // Nine cells of two triangles, three indices each, make 54.
  _progressTriangles.assign(54, 0);
  _progressColors.assign(16, rt::Color::white());
  Commit();
}

void SpriteExpand::Commit() {
  if (!_mesh) return;
  bool badScale = false;
  Vector3 ls = transform()->localScale();
  float sx = Divisor(ls.x, badScale), sy = Divisor(ls.y, badScale);
  if (badScale)
    rt::Log::Warning("SpriteExpand.Commit : '" + gameObject()->name() + "' has a zero scale; borders left unscaled");
  const rt::Rect& m = marginRate;
  float right = 1.f - m.xMax(), top = 1.f - m.yMax();
  const Vector3 *Q = _vertices;
  Vector3* P = _progressVertices.data();

  P[0] = Q[0];
  P[3] = Q[1];
  P[12] = Q[2];
  P[15] = Q[3];
  // With m.x 0.1 and a scale of 2 the border takes 0.05 of the quad, which the scale draws as 0.1
  // of the unscaled width again.
  P[1] = Q[0] + (Q[1] - Q[0]) * (m.x / sx);
  P[2] = Q[1] + (Q[0] - Q[1]) * (right / sx);
  P[13] = Q[2] + (Q[3] - Q[2]) * (m.x / sx);
  P[14] = Q[3] + (Q[2] - Q[3]) * (right / sx);
  P[4] = Q[0] + (Q[2] - Q[0]) * (m.y / sy);
  P[8] = Q[2] + (Q[0] - Q[2]) * (top / sy);
  P[7] = Q[1] + (Q[3] - Q[1]) * (m.y / sy);
  P[11] = Q[3] + (Q[1] - Q[3]) * (top / sy);
  // Inner points combine the x of a bottom-row point with the y of a left-column point, which
  // relies on the quad being axis-aligned.
  P[5] = {P[1].x, P[4].y, 0};
  P[6] = {P[2].x, P[4].y, 0};
  P[9] = {P[1].x, P[8].y, 0};
  P[10] = {P[2].x, P[8].y, 0};

  // The crop spans the quad's own corners, so it reads the same for a sprite stored rotated.
  const rt::Rect& c = uvRate;
  const Vector2 U[4] = {Bilinear(_uvs, c.x, c.y), Bilinear(_uvs, c.xMax(), c.y), Bilinear(_uvs, c.x, c.yMax()),
                        Bilinear(_uvs, c.xMax(), c.yMax())};
  Vector2* PU = _progressUvs.data();
  PU[0] = U[0];
  PU[3] = U[1];
  PU[12] = U[2];
  PU[15] = U[3];
  // Texture borders use the margins undivided: the scale changes how much of the quad a border
  // covers, not which part of the image it shows.
  PU[1] = U[0] + (U[1] - U[0]) * m.x;
  PU[2] = U[1] + (U[0] - U[1]) * right;
  PU[13] = U[2] + (U[3] - U[2]) * m.x;
  PU[14] = U[3] + (U[2] - U[3]) * right;
  PU[4] = U[0] + (U[2] - U[0]) * m.y;
  PU[8] = U[2] + (U[0] - U[2]) * top;
  PU[7] = U[1] + (U[3] - U[1]) * m.y;
  PU[11] = U[3] + (U[1] - U[3]) * top;
  if (!_flipTextureY) {
    PU[5] = {PU[1].x, PU[4].y};
    PU[6] = {PU[2].x, PU[4].y};
    PU[9] = {PU[1].x, PU[8].y};
    PU[10] = {PU[2].x, PU[8].y};
  } else {
    // On a rotated sprite a step along the quad's x changes the texture's y, so the column's
    // coordinate comes from PU[1] or PU[2] as y and the row's from PU[4] or PU[8] as x.
    PU[5] = {PU[4].x, PU[1].y};
    PU[6] = {PU[4].x, PU[2].y};
    PU[9] = {PU[8].x, PU[1].y};
    PU[10] = {PU[8].x, PU[2].y};
  }

  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) {
      // Row 1, column 2 gives v = 6 and at = 30, with triangles 6, 10, 11 and 6, 11, 7.
      int v = 4 * r + col, at = 18 * r + 6 * col;
      const int cell[6] = {v, v + 4, v + 5, v, v + 5, v + 1};
      for (int j = 0; j < 6; ++j) _progressTriangles[at + j] = cell[j];
    }
  if (sprite) _progressColors.assign(16, sprite->color());

  // Vertices go in before the triangles, whose indices reach 15 while the source quad had only 4
  // vertices; bounds and normals are derived from both.
  _mesh->vertices = _progressVertices;
  _mesh->uv = _progressUvs;
  _mesh->colors = _progressColors;
  _mesh->SetTriangles(_progressTriangles);
  _mesh->RecalculateBounds();
  _mesh->RecalculateNormals();
  _mesh->Changed();
}
