/*
 * Edits and combines triangle meshes held as plain arrays. Sub-mesh 0 lives in the public
 * triangles member and the others in extraSubMeshes_, so sub-mesh i is found there at i - 1. Index
 * lists refer to vertices by position, so vertices and triangles have to be changed together.
 * Changed raises the version number by which caching code can notice an edit.
 */
#include "runtime/draw/Mesh.h"

#include "runtime/Log.h"

namespace rt {

// The count includes sub-mesh 0, so 3 keeps two extra lists. Shrinking drops the last lists and
// growing adds empty ones.
void Mesh::SetSubMeshCount(int count) {
  if (count < 1) count = 1;
  extraSubMeshes_.resize(static_cast<size_t>(count - 1));
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  // Static, so the reference returned for a bad index stays valid.
  static const std::vector<int> none;
  if (subMesh == 0) return triangles;
  if (subMesh < 0 || subMesh > static_cast<int>(extraSubMeshes_.size())) {
    Log::Error("Mesh.GetTriangles: sub-mesh " + std::to_string(subMesh) + " out of range");
    return none;
  }
  return extraSubMeshes_[static_cast<size_t>(subMesh - 1)];
}

void Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
  if (subMesh < 0) return;
  if (subMesh == 0) {
    triangles = std::move(indices);
  } else {
    // Grows on demand: writing sub-mesh 3 of a mesh with one sub-mesh makes four, with 1 and 2
    // left empty.
    if (subMesh >= subMeshCount()) SetSubMeshCount(subMesh + 1);
    extraSubMeshes_[static_cast<size_t>(subMesh - 1)] = std::move(indices);
  }
  Changed();
}

void Mesh::Clear(bool) {
  vertices.clear();
  uv.clear();
  colors.clear();
  normals.clear();
  tangents.clear();
  triangles.clear();
  extraSubMeshes_.clear();
  bounds = Bounds();
  Changed();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = Bounds();
    return;
  }
  // Starting from a vertex instead of zero keeps the origin out of the box when the mesh lies away
  // from it.
  Vector3 mn = vertices[0], mx = vertices[0];
  for (const auto& v : vertices) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  bounds.SetMinMax(mn, mx);
  Changed();
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::zero());
  auto add = [&](const std::vector<int>& tris) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      int a = tris[i], b = tris[i + 1], c = tris[i + 2];
      int n = static_cast<int>(vertices.size());
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
      // The cross product is left unnormalised: its length is twice the triangle's area, so larger
      // triangles weigh more in the normal of a shared vertex.
      Vector3 f = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      normals[a] += f;
      normals[b] += f;
      normals[c] += f;
    }
  };
  add(triangles);
  for (auto& s : extraSubMeshes_) add(s);
  for (auto& n : normals) n = n.normalized();
  Changed();
}

bool Mesh::IndicesValid() const {
  auto ok = [&](const std::vector<int>& t) {
    if (t.size() % 3) return false;
    for (int i : t)
      if (i < 0 || i >= static_cast<int>(vertices.size())) return false;
    return true;
  };
  if (!ok(triangles)) return false;
  for (auto& s : extraSubMeshes_)
    if (!ok(s)) return false;
  return true;
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes, bool useMatrices) {
  // Build into fresh arrays first: a part may be this very mesh.
  std::vector<Vector3> v;
  std::vector<Vector2> u;
  std::vector<Color> c;
  std::vector<Vector3> n;
  std::vector<std::vector<int>> subs;
  bool anyUv = false, anyColor = false, anyNormal = false;
  // An attribute array must be empty or hold one entry per vertex. If any part has an attribute,
  // the parts without it are therefore filled with defaults below.
  for (auto& p : parts)
    if (p.mesh) {
      anyUv |= !p.mesh->uv.empty();
      anyColor |= !p.mesh->colors.empty();
      anyNormal |= !p.mesh->normals.empty();
    }
  if (mergeSubMeshes) subs.emplace_back();
  for (auto& p : parts) {
    if (!p.mesh) continue;
    const Mesh& m = *p.mesh;
    // Offset of this part's vertices in the joined array: after a first part of 4 vertices, index
    // 2 of the second becomes 6.
    int base = static_cast<int>(v.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
      v.push_back(useMatrices ? p.transform.MultiplyPoint3x4(m.vertices[i]) : m.vertices[i]);
      if (anyUv) u.push_back(i < m.uv.size() ? m.uv[i] : Vector2());
      if (anyColor) c.push_back(i < m.colors.size() ? m.colors[i] : Color::white());
      if (anyNormal) {
        Vector3 nn = i < m.normals.size() ? m.normals[i] : Vector3::back();
        n.push_back(useMatrices ? p.transform.MultiplyVector(nn).normalized() : nn);
      }
    }
    if (!mergeSubMeshes) subs.emplace_back();
    std::vector<int>& out = subs.back();
    // An index past the part's last sub-mesh falls back to sub-mesh 0.
    for (int idx : m.GetTriangles(p.subMeshIndex < m.subMeshCount() ? p.subMeshIndex : 0)) out.push_back(base + idx);
  }
  // With no usable part and no merging the list is still empty, and subs[0] is read below.
  if (subs.empty()) subs.emplace_back();
  vertices = std::move(v);
  uv = std::move(u);
  colors = std::move(c);
  normals = std::move(n);
  tangents.clear();
  triangles = std::move(subs[0]);
  extraSubMeshes_.assign(subs.begin() + 1, subs.end());
  RecalculateBounds();
}

std::shared_ptr<Mesh> Mesh::Quad(float w, float h) {
  auto m = std::make_shared<Mesh>("Quad");
  float x = w * 0.5f, y = h * 0.5f;
  m->vertices = {{-x, -y, 0}, {x, -y, 0}, {-x, y, 0}, {x, y, 0}};
  m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  m->normals = {Vector3::back(), Vector3::back(), Vector3::back(), Vector3::back()};
  // Corners run bottom left, bottom right, top left, top right. Both triangles wind so that their
  // cross products point towards -z.
  m->triangles = {0, 3, 1, 3, 0, 2};
  m->RecalculateBounds();
  return m;
}

}  // namespace rt
