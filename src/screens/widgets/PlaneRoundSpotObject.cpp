/*
 * Generates a disc or ring as a mesh: four builders make vertices, texture points, triangles and
 * colours, and BuildMesh assembles and publishes them. The builders share one vertex layout,
 * chosen by IsRing: a ring alternates inner and outer points, a disc lists its rim and puts the
 * centre last. Changing that layout in one builder means changing it in the others.
 */
#include "screens/widgets/PlaneRoundSpotObject.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Mesh.h"
#include "screens/widgets/PlaneMeshObject.h"

void PlaneRoundSpotObject::SetColor(const rt::Color& c) {
  if (c == innerColor) return;
  innerColor = outerColor = c;
  BuildMesh();
}

void PlaneRoundSpotObject::SetColorOuterBlur(const rt::Color& c) {
  if (c == innerColor) return;
  innerColor = c;
  outerColor = {c.r, c.g, c.b, 0.f};
  BuildMesh();
}

int PlaneRoundSpotObject::Segments() const { return std::clamp(divideCount, kMinSegments, kMaxSegments); }

std::vector<rt::Vector3> PlaneRoundSpotObject::BuildVertices() const {
  const int n = Segments();
  std::vector<rt::Vector3> v;
  v.reserve(IsRing() ? 2 * n : n + 1);
  for (int i = 0; i < n; ++i) {
    // The half step turns the shape by half a segment: with n = 4 the points lie at 45, 135, 225
    // and 315 degrees, giving a square with level sides.
    double theta = (i + 0.5) * 2.0 * 3.14159265358979323846 / n;
    float s = static_cast<float>(std::sin(theta)), c = static_cast<float>(std::cos(theta));
    if (IsRing()) v.push_back({innerRadius * s, innerRadius * c, 0});
    v.push_back({outerRadius * s, outerRadius * c, 0});
  }
  if (!IsRing()) v.push_back({0, 0, 0});
  return v;
}

std::vector<rt::Vector2> PlaneRoundSpotObject::BuildUvs() const {
  const int n = Segments();
  // One entry per vertex, all at the same texture point, so variation across the shape comes from
  // the vertex colours.
  return std::vector<rt::Vector2>(IsRing() ? 2 * n : n + 1, rt::Vector2(0, 0));
}

std::vector<int> PlaneRoundSpotObject::BuildTriangles() const {
  const int n = Segments();
  std::vector<int> t;
  if (IsRing()) {
    t.reserve(6 * n);
    for (int i = 0; i < n; ++i) {
      int a = 2 * i, b = 2 * i + 1;
      // The last segment closes the ring by going back to vertices 0 and 1: with n = 3 and i = 2,
      // a = 4 and b = 5 join to 0 and 1.
      int nextIn = i == n - 1 ? 0 : 2 * i + 2, nextOut = i == n - 1 ? 1 : 2 * i + 3;
      for (int k : {a, b, nextOut, a, nextOut, nextIn}) t.push_back(k);
    }
  } else {
    t.reserve(3 * n);
    // A fan around the centre at index n: for n = 3 the triangles are (3, 0, 1), (3, 1, 2) and (3,
    // 2, 0).
    for (int i = 0; i < n; ++i)
      for (int k : {n, i, i == n - 1 ? 0 : i + 1}) t.push_back(k);
  }
  return t;
}

std::vector<rt::Color> PlaneRoundSpotObject::BuildColors() const {
  const int n = Segments();
  std::vector<rt::Color> c;
  if (IsRing()) {
    for (int i = 0; i < n; ++i) {
      c.push_back(innerColor);
      c.push_back(outerColor);
    }
  } else {
    c.assign(n, outerColor);
    c.push_back(innerColor);
  }
  return c;
}

void PlaneRoundSpotObject::BuildMesh() {
  // divideCount itself is not changed, so each rebuild with such a count logs again; a count of 2
  // is drawn with 3.
  if (Segments() != divideCount)
    rt::Log::Warning("PlaneRoundSpotObject.BuildMesh : divideCount " + std::to_string(divideCount) + " on '" +
                     gameObject()->name() + "' drawn with " + std::to_string(Segments()) + " segments");
  auto mesh = std::make_shared<rt::Mesh>("PlaneRoundSpotObject");
  mesh->vertices = BuildVertices();
  mesh->uv = BuildUvs();
  mesh->SetTriangles(BuildTriangles());
  mesh->colors = BuildColors();
  mesh->RecalculateNormals();
  // The square around the whole disc (a side of one radius would cull a disc half on screen).
  float d = 2.f * std::fabs(outerRadius);
  mesh->bounds = rt::Bounds({0, 0, 0}, {d, d, d});
  PlaneMeshes::Publish(gameObject(), std::move(mesh));
}
