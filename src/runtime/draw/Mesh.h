#pragma once
// A triangle mesh: vertices, one set of texture coordinates, optional vertex colours and normals,
// triangle indices and bounds. Meshes are shared through std::shared_ptr; a mesh filter may hold its
// own copy.
#include <memory>
#include <string>
#include <vector>

#include "runtime/Math.h"

namespace rt {

class Mesh;

struct CombineInstance {
  std::shared_ptr<const Mesh> mesh;
  int subMeshIndex = 0;
  Matrix4x4 transform;
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;       // one per vertex, or empty
  std::vector<Color> colors;     // one per vertex, or empty (white)
  std::vector<Vector3> normals;  // one per vertex, or empty
  std::vector<Vector4> tangents;
  // Three indices per triangle into vertices (the first sub-mesh).
  std::vector<int> triangles;
  // Local box of the vertices; RecalculateBounds sets it, callers may set it too.
  Bounds bounds;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  int subMeshCount() const { return 1 + static_cast<int>(extraSubMeshes_.size()); }
  void SetSubMeshCount(int count);
  // Sub-mesh 0 is `triangles`.
  const std::vector<int>& GetTriangles(int subMesh = 0) const;
  void SetTriangles(std::vector<int> indices, int subMesh = 0);
  std::vector<int> GetIndices(int subMesh = 0) const { return GetTriangles(subMesh); }

  void Clear(bool keepVertexLayout = true);
  void RecalculateBounds();
  void RecalculateNormals();
  void MarkDynamic() {}
  void UploadMeshData(bool) {}
  // Grows on every change a caller reports through Changed() (renderers that cache may watch it).
  void Changed() { ++version_; }
  unsigned version() const { return version_; }

  // Every instance's vertices (transformed when useMatrices) and triangles, re-indexed, into this
  // mesh: one sub-mesh when mergeSubMeshes, else one per instance. Bounds are recalculated.
  void CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes = true, bool useMatrices = true);

  // True when every index lies inside the vertices and the count is a multiple of three.
  bool IndicesValid() const;

  // A unit quad centred on the origin in the x-y plane, UVs 0..1 (the engine's primitive quad).
  static std::shared_ptr<Mesh> Quad(float width = 1.f, float height = 1.f);

 private:
  std::vector<std::vector<int>> extraSubMeshes_;
  unsigned version_ = 0;
};

}  // namespace rt
