/*
 * Draws a bolt as a strip one unit long, which the transform moves, turns and stretches between
 * two points. EmitLightning fixes the length, segment count and transform, then starts CoEmit,
 * which builds two meshes through Setup and returns the bolt to the pool after its duration. While
 * the renderer is on, Update refills the shared vertex list from noise and writes it to the two
 * meshes in turn; triangles and texture coordinates are made once per emission.
 */
#include "pieces/specials/Lightning.h"

#include <algorithm>
#include <cmath>

#include "framework/pool/QVPool.h"
#include "pieces/specials/LightningNoise.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"

namespace {

// The rotation that turns the x axis onto d.
rt::Quaternion RotationOntoX(const rt::Vector3& d) {
  const rt::Vector3 n = d.normalized();
  const rt::Vector3 x = rt::Vector3::right();
  // Rounding can carry the product just past 1, where acos has no answer.
  const float dot = std::clamp(rt::Vector3::Dot(x, n), -1.f, 1.f);
  const rt::Vector3 axis = rt::Vector3::Cross(x, n);
  // Parallel vectors have no cross product to turn about: the same direction needs no turn, the
  // opposite one a half turn about z.
  if (axis.magnitude() < 1e-6f) return dot < 0.f ? rt::Quaternion::AngleAxis(180.f, rt::Vector3::forward()) : rt::Quaternion::identity();
  return rt::Quaternion::AngleAxis(std::acos(dot) * rt::Mathf::Rad2Deg, axis);
}

}  // namespace

// At 3 per unit a length of 10 gives 30 segments, 1 is raised to 4 and 100 is cut to 256. The cap
// comes before the cast because a float too large for an int cannot be converted.
int Lightning::SegmentsFor(float length, int perUnit) {
  const float wanted = length * static_cast<float>(perUnit);
  if (!std::isfinite(wanted) || wanted < static_cast<float>(kMinSegments)) return kMinSegments;
  return std::min(kMaxSegments, static_cast<int>(std::min(wanted, static_cast<float>(kMaxSegments))));
}

std::shared_ptr<rt::Mesh> Lightning::BaseMesh(int n, const std::vector<rt::Vector3>& vertices) {
  auto mesh = std::make_shared<rt::Mesh>("Lightning");
  mesh->vertices = vertices;
  const int count = VertexCount(n);
  mesh->uv.assign(static_cast<size_t>(count), rt::Vector2{});
  auto uv = [&](int i, float u, float v) { mesh->uv[static_cast<size_t>(i)] = rt::Vector2{u, v}; };
  const float fn = static_cast<float>(n);
  uv(0, 0.f, 0.5f);
  std::vector<int>& tri = mesh->triangles;
  // For n = 4 that is 12 indices over 6 vertices: the start triangle, two for the one quad and the
  // end triangle, with the pairs at u = 0.25 and 0.75.
  tri.reserve(static_cast<size_t>(6 * n - 12));
  tri.insert(tri.end(), {0, 1, 2});
  for (int k = 1; k <= n - 3; ++k) {
    uv(2 * k - 1, static_cast<float>(k) / fn, 1.f);
    uv(2 * k, static_cast<float>(k) / fn, 0.f);
    tri.insert(tri.end(), {2 * k - 1, 2 * k + 1, 2 * k, 2 * k, 2 * k + 1, 2 * k + 2});
  }
  // The last pair sits at u = (n − 1) / n, one step past where the pattern would put it.
  uv(2 * n - 5, (fn - 1.f) / fn, 1.f);
  uv(2 * n - 4, (fn - 1.f) / fn, 0.f);
  uv(2 * n - 3, 1.f, 0.5f);
  tri.insert(tri.end(), {2 * n - 5, 2 * n - 3, 2 * n - 4});
  mesh->RecalculateBounds();
  return mesh;
}

void Lightning::EmitLightning(const rt::Vector3& from, const rt::Vector3& to, float duration) {
  const rt::Vector3 d = to - from;
  length = d.magnitude();
  // The density per unit is overwritten with this bolt's count, so a Reset must come between two
  // emissions.
  segments = SegmentsFor(length, segments);
  rt::Transform* t = transform();
  t->SetPosition(from);
  t->SetLocalScale({length, 1.f, 1.f});
  t->SetRotation(RotationOntoX(d));
  StartCoroutine(CoEmit(duration));
}

rt::Routine Lightning::CoEmit(float duration) {
  Setup();
  co_yield rt::WaitForSeconds{duration};
  QVPool::Abandon(gameObject());
}

rt::MeshRenderer* Lightning::Renderer() {
  auto* r = gameObject()->GetComponent<rt::MeshRenderer>();
  return r ? r : gameObject()->AddComponent<rt::MeshRenderer>();
}

void Lightning::Setup() {
  // Shifts the noise clock by up to 2 s, so bolts sent together bend differently.
  timeOffset = 2.f * LightningNoise::Uniform01();
  mf = gameObject()->GetComponent<rt::MeshFilter>();
  if (!mf) mf = gameObject()->AddComponent<rt::MeshFilter>();
  rt::MeshRenderer* renderer = Renderer();
  if (material) renderer->SetSharedMaterial(material);
  // Sized first, since UpdateVertices returns without writing when the size does not match the
  // segments.
  vert.assign(static_cast<size_t>(VertexCount(segments)), rt::Vector3{});
  UpdateVertices();
  mesh1 = BaseMesh(segments, vert);
  mesh2 = BaseMesh(segments, vert);
  mf->SetSharedMesh(mesh1);
  renderer->SetEnabled(true);
}

void Lightning::UpdateVertices() {
  const int n = segments;
  if (static_cast<int>(vert.size()) != VertexCount(n)) return;
  const float tau = rt::Time::time() - timeOffset;
  vert[0] = rt::Vector3{0, 0, 0};
  for (int i = 1; i <= n - 2; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    // The width takes a fresh draw at each station, while the bend reads t, so neighbouring
    // stations bend alike. At width 0.8, w stays within ±0.4; a negative w swaps the two edges.
    // The bend is multiplied by length because the object's scale stretches x alone.
    const float w = (LightningNoise::Perlin(tau * widthFrequency, LightningNoise::Uniform01()) - 0.5f) * width;
    const float c = (LightningNoise::Perlin(tau * curvatureFrequency, t) - 0.5f) * curvature * length;
    vert[static_cast<size_t>(2 * i - 1)] = rt::Vector3{t, c + w, 0};
    vert[static_cast<size_t>(2 * i)] = rt::Vector3{t, c - w, 0};
  }
  vert[static_cast<size_t>(2 * n - 3)] = rt::Vector3{1, 0, 0};
}

void Lightning::Start() {
  // An emission may come before Start; its mesh then keeps the bolt visible.
  if (!mesh1) Renderer()->SetEnabled(false);
}

void Lightning::Update() {
  rt::MeshRenderer* renderer = gameObject()->GetComponent<rt::MeshRenderer>();
  if (!renderer || !renderer->enabled() || !mf) return;
  UpdateVertices();
  const std::shared_ptr<rt::Mesh>& mesh = swapFlag ? mesh1 : mesh2;
  if (mesh) {
    mesh->vertices = vert;
    mesh->RecalculateBounds();
    mesh->Changed();
    mf->SetSharedMesh(mesh);
  }
  swapFlag = !swapFlag;
}

void Lightning::Reset() {
  QVRecycler::Reset();
  segments = 3;
}
