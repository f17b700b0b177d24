/*
 * Turns a rectangle into a four-vertex mesh and gives it to the object through
 * PlaneMeshes::Publish, which PlaneRoundSpotObject uses too. A colour change makes a whole new
 * mesh instead of editing the one in use.
 */
#include "screens/widgets/PlaneMeshObject.h"

#include <memory>

#include "runtime/GameObject.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"

void PlaneMeshes::Publish(rt::GameObject* go, std::shared_ptr<rt::Mesh> mesh) {
  if (!go || go->IsDestroyed()) return;
  auto* filter = go->GetComponent<rt::MeshFilter>();
  if (!filter) filter = go->AddComponent<rt::MeshFilter>();
  if (!go->GetComponent<rt::MeshRenderer>()) go->AddComponent<rt::MeshRenderer>();
  // Has to come before the move below, which leaves this pointer empty.
  mesh->Changed();
  filter->SetMesh(std::move(mesh));
}

rt::Color PlaneMeshObject::color() const { return colors.empty() ? rt::Color::white() : colors.front(); }

void PlaneMeshObject::SetColor(const rt::Color& c) {
  if (colors.empty() || c == colors.front()) return;
  colors.assign(colors.size(), c);
  BuildMesh();
}

void PlaneMeshObject::BuildMesh() {
  auto mesh = std::make_shared<rt::Mesh>("PlaneMeshObject");
  const rt::Rect& r = region;
  // Corner order is lower left, upper left, lower right, upper right; the texture points and any
  // vertex colours must follow it.
  mesh->vertices = {{r.xMin() * scale.x, r.yMin() * scale.y, 0},
                    {r.xMin() * scale.x, r.yMax() * scale.y, 0},
                    {r.xMax() * scale.x, r.yMin() * scale.y, 0},
                    {r.xMax() * scale.x, r.yMax() * scale.y, 0}};
  mesh->uv = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}};
  // Both triangles share the diagonal from 0 to 3 and wind the same way, so they face the same
  // side.
  mesh->SetTriangles({0, 1, 3, 0, 3, 2});
  if (colors.size() == mesh->vertices.size()) mesh->colors = colors;
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  PlaneMeshes::Publish(gameObject(), std::move(mesh));
}
