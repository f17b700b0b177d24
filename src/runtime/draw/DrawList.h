#pragma once
// What one camera draws in one frame: triangles in target pixels (top-left origin), grouped in
// items that carry a texture, a blend mode and their sort key. Renderers append to it; the frame sorts
// it (sorting layer, sorting order, then farther first) and hands it to the backend in batches of
// one texture and blend mode.
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/Math.h"

namespace rt {

class Texture;
class Camera;
class Renderer;
class Material;

enum class BlendMode : std::uint8_t { Alpha = 0, Additive = 1, Multiply = 2, Opaque = 3 };

// Laid out as the backend's vertex so batches go out without conversion.
struct DrawVertex {
  float x = 0, y = 0;
  Color32 color;
  float u = 0, v = 0;
};

struct DrawItem {
  const Texture* texture = nullptr;  // null: untextured (white)
  BlendMode blend = BlendMode::Alpha;
  int layerValue = 0;
  int order = 0;
  float depth = 0;  // distance in front of the camera
  std::uint32_t seq = 0;
  std::uint32_t firstVertex = 0, vertexCount = 0;
  std::uint32_t firstIndex = 0, indexCount = 0;
};

struct DrawBatch {
  const Texture* texture = nullptr;
  BlendMode blend = BlendMode::Alpha;
  std::uint32_t firstVertex = 0, vertexCount = 0;
  std::uint32_t firstIndex = 0, indexCount = 0;  // indices relative to firstVertex
};

class DrawList {
 public:
  void Clear();
  bool empty() const { return items_.empty(); }
  const std::vector<DrawItem>& items() const { return items_; }
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

  // Starts a new item and returns room for its vertices; indices are relative to the item's first vertex.
  DrawVertex* AddItem(const DrawItem& key, int vertexCount, std::span<const int> indices);
  DrawVertex* AddItem(const DrawItem& key, int vertexCount, int indexCount, int** indicesOut);

  // Sorts the items and merges neighbours with the same texture and blend mode into batches.
  void Sort();
  // After Sort: the batched vertices and indices (indices relative to each batch's first vertex).
  const std::vector<DrawBatch>& batches() const { return batches_; }
  const std::vector<DrawVertex>& batchVertices() const { return batchVertices_; }
  const std::vector<int>& batchIndices() const { return batchIndices_; }

 private:
  std::vector<DrawItem> items_;
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  std::vector<std::uint32_t> order_;
  std::vector<DrawBatch> batches_;
  std::vector<DrawVertex> batchVertices_;
  std::vector<int> batchIndices_;
  std::uint32_t seq_ = 0;
};

// What a renderer sees while it submits: the camera's mapping to target pixels and the list.
class DrawContext {
 public:
  DrawContext(const Camera& camera, int targetWidth, int targetHeight, DrawList& list);

  const Camera& camera() const { return camera_; }
  DrawList& list() { return list_; }
  // World point → target pixel (x, y from the top-left) and z, the distance in front of the camera.
  Vector3 ToTarget(const Vector3& world) const;
  const Matrix4x4& worldToTarget() const { return worldToTarget_; }
  bool valid() const { return valid_; }
  // False when the world box lies wholly outside the camera's view.
  bool Visible(const Bounds& worldBounds) const;
  // Camera distance of a world point (sort depth).
  float Depth(const Vector3& world) const;

  // The sort key of the renderer being submitted (set by the frame before Submit).
  void SetCurrent(const Renderer* r, float depth);
  const DrawItem& currentKey() const { return key_; }

  // Appends triangles of a mesh in local space. uv may be empty (untextured) and colours empty (white);
  // every vertex colour is multiplied by tint. uvTransform = (scale.x, scale.y, offset.x, offset.y).
  void AddMesh(const Texture* texture, BlendMode blend, const Matrix4x4& localToWorld,
               std::span<const Vector3> vertices, std::span<const Vector2> uv, std::span<const Color> colors,
               std::span<const int> triangles, const Color& tint, const Vector4& uvTransform = {1, 1, 0, 0});
  // Appends triangles already in world space with 32-bit colours.
  void AddWorldTriangles(const Texture* texture, BlendMode blend, std::span<const Vector3> vertices,
                         std::span<const Vector2> uv, std::span<const Color32> colors, std::span<const int> triangles);
  // The vertices AddWorldTriangles would append for these, into `out`. Where the mapping to the
  // target is one matrix (orthographic cameras), they stay right while worldToTarget() is unchanged,
  // so a renderer may keep them and hand them to AddTargetTriangles in later frames.
  bool worldToTargetIsMatrix() const { return ortho_; }
  void WorldToTargetVertices(std::span<const Vector3> vertices, std::span<const Vector2> uv, std::span<const Color32> colors,
                             std::vector<DrawVertex>& out) const;
  // Appends vertices already in target pixels, as WorldToTargetVertices made them.
  void AddTargetTriangles(const Texture* texture, BlendMode blend, std::span<const DrawVertex> vertices,
                          std::span<const int> triangles);
  // A world-space quad (corners lower-left, lower-right, upper-left, upper-right) with a UV rectangle.
  void AddQuad(const Texture* texture, BlendMode blend, const Vector3 corners[4], const Rect& uvRect, const Color32& color);

 private:
  void WriteTargetVertices(std::span<const Vector3> vertices, std::span<const Vector2> uv, std::span<const Color32> colors,
                           DrawVertex* out) const;

  const Camera& camera_;
  DrawList& list_;
  Matrix4x4 worldToTarget_;
  Matrix4x4 worldToCamera_;
  bool ortho_ = true;
  float targetH_ = 0;
  bool valid_ = false;
  float viewMinX_ = 0, viewMaxX_ = 0, viewMinY_ = 0, viewMaxY_ = 0, nearZ_ = 0, farZ_ = 0;
  DrawItem key_;
};

}  // namespace rt
