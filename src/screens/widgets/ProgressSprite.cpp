/*
 * Draws a sprite cut to a share of its width by working out the quad's corners and texture points
 * itself. SetPercent goes straight to UpdateVertices, which rewrites the mesh and publishes it;
 * SetIsLeftDraw goes through Build, which clears the mesh and renews material and collider first.
 */
#include "screens/widgets/ProgressSprite.h"

#include <cmath>
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Log.h"

using rt::Mathf::Lerp;

void ProgressSprite::SetPercent(float value) {
  float v = std::isnan(value) ? 0.f : rt::Mathf::Clamp(value, 0.f, 100.f);
  // A NaN compares unequal to everything, so this test logs it as well as the clamped values.
  if (v != value)
    rt::Log::Warning("ProgressSprite.Percent : " + std::to_string(value) + " on '" + gameObject()->name() +
                     "' is outside 0 to 100; shown as " + std::to_string(v));
  _percent = v;
  UpdateVertices();
}

void ProgressSprite::SetIsLeftDraw(bool value) {
  if (value == _isLeftDraw) return;
  _isLeftDraw = value;
  Build();
}

std::array<rt::Vector3, 4> ProgressSprite::GetVertices(const rt::Vector3 (&P)[4], const rt::Vector3& s) const {
  float p = _percent / 100.f;
  // Corner 0 is the lower left and 3 the upper right: from x = -2 to 2 at 25 percent, the right
  // edge lands at -1.
  float x1 = Lerp(P[0].x, P[3].x, p);
  return {rt::Vector3::Scale({P[0].x, P[0].y, 0}, s), rt::Vector3::Scale({x1, P[0].y, 0}, s),
          rt::Vector3::Scale({P[0].x, P[3].y, 0}, s), rt::Vector3::Scale({x1, P[3].y, 0}, s)};
}

std::array<rt::Vector2, 4> ProgressSprite::SetUvs(const rt::Vector2 (&U)[4], bool isFlipped) const {
  float p = _percent / 100.f;
  if (_isLeftDraw) {
    if (!isFlipped) return {U[0], {Lerp(U[0].x, U[3].x, p), U[0].y}, U[2], {Lerp(U[0].x, U[3].x, p), U[2].y}};
    // In a sprite stored rotated, the image's width runs along the texture's y, so y is cut
    // instead of x.
    return {U[0], {U[1].x, Lerp(U[0].y, U[3].y, p)}, U[2], {U[3].x, Lerp(U[0].y, U[3].y, p)}};
  }
  // The right part begins at 1 - p: at 25 percent the texture runs from 0.75 to the image's end,
  // while the quad still grows from its left edge.
  float q = 1.f - p;
  if (!isFlipped) return {rt::Vector2{Lerp(U[0].x, U[3].x, q), U[0].y}, U[1], {Lerp(U[0].x, U[3].x, q), U[2].y}, U[3]};
  return {rt::Vector2{U[0].x, Lerp(U[0].y, U[3].y, q)}, U[1], {U[2].x, Lerp(U[0].y, U[3].y, q)}, U[3]};
}

void ProgressSprite::UpdateVertices() {
  const rt::tk::SpriteDefinition* d = CurrentSprite();
  if (!d) return;
  auto v = GetVertices(d->positions, scale());
  auto u = SetUvs(d->uvs, d->rotated());
  mesh_.vertices.assign(v.begin(), v.end());
  mesh_.uvs.assign(u.begin(), u.end());
  if (mesh_.triangles.size() != 6) mesh_.triangles.assign(d->indices, d->indices + 6);
  if (mesh_.colors.size() != mesh_.vertices.size()) FillColors();
  mesh_.RecalculateBounds();
  Publish();
}

void ProgressSprite::Build() {
  built_ = true;
  mesh_.Clear();
  const rt::tk::SpriteDefinition* d = CurrentSprite();
  if (!d) return;
  mesh_.triangles.assign(d->indices, d->indices + 6);
  UpdateMaterial();
  CreateCollider();
  UpdateVertices();
}
