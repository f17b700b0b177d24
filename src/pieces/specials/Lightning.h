#pragma once
// A pooled lightning bolt: a strip of triangles from one point to another whose bend drifts smoothly
// and whose width flickers, drawn from noise every frame on two meshes used in turn. Shown for a
// given time, then back to the pool.
//
// The strip lies in the bolt's own space, x from 0 at the start to 1 at the end (the object's scale
// stretches it to the bolt's length): a start point, one upper and one lower point at each of the
// inner stations, and an end point.
#include <memory>
#include <vector>

#include "framework/pool/QVRecycler.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace rt {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace rt

class Lightning final : public QVRecycler {
  RT_COMPONENT(Lightning, QVRecycler, "Puzzle.Lightning")

 public:
  // ---- Settings ----
  float curvatureFrequency = 7.f;  // time frequency of the bend
  float curvature = 5.f;           // bend amplitude per unit of bolt length
  float widthFrequency = 7.f;      // time frequency of the flicker
  float width = 0.8f;              // flicker amplitude
  // Before an emission: segments per unit of length; after it: the bolt's segment count.
  int segments = 3;
  std::shared_ptr<rt::Material> material;

  // ---- Working state ----
  float length = 1.f;
  rt::MeshFilter* mf = nullptr;
  std::shared_ptr<rt::Mesh> mesh1;
  std::shared_ptr<rt::Mesh> mesh2;
  std::vector<rt::Vector3> vert;
  bool swapFlag = false;
  float timeOffset = 0.f;

  // Fewest segments of a bolt, and the most (a bolt across the whole board needs about 60).
  static constexpr int kMinSegments = 4;
  static constexpr int kMaxSegments = 256;

  // Shows a bolt from `from` to `to` (world points) for `duration` seconds, then returns to the pool.
  void EmitLightning(const rt::Vector3& from, const rt::Vector3& to, float duration);
  // The pool's reset, then the per-unit segment count of 3 again.
  void Reset() override;
  // Nothing is drawn before the first emission.
  void Start() override;
  // While drawn: new vertices, onto the mesh whose turn it is.
  void Update() override;

  // The strip's vertex count and its mesh with the texture coordinates and triangles for n segments.
  static int VertexCount(int n) { return 2 * n - 2; }
  static std::shared_ptr<rt::Mesh> BaseMesh(int n, const std::vector<rt::Vector3>& vertices);
  // The segment count of a bolt of that length at that many segments per unit.
  static int SegmentsFor(float length, int perUnit);

 private:
  rt::MeshRenderer* Renderer();
  void Setup();
  void UpdateVertices();
  rt::Routine CoEmit(float duration);
};
