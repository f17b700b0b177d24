/*
 * Draws dashed outlines by handing built line meshes to the object's mesh filter and colouring
 * them with a dash texture generated in code. Awake secures the filter and the renderer; both
 * setters then pass their mesh through Show, which keeps it and gives it to the filter. The
 * material is made on first use and kept in a file-level pointer until ResetStatics drops it.
 */
#include "engine/DashBound.h"

#include <cmath>

#include "framework/util/QVTool.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/Texture.h"

namespace {

constexpr float kTextureScale = 3.f;
std::shared_ptr<rt::Material> g_material;

// Dashes along U: an opaque run and a gap, soft at the edges across V.
std::shared_ptr<rt::Texture2D> MakeDashTexture() {
  // Texels 0 to 19 of 32 are opaque, so a dash fills 62.5 percent of each repeat; rows 0 and 7 get
  // half alpha.
  constexpr int kWidth = 32, kHeight = 8, kDash = 20;
  auto texture = std::make_shared<rt::Texture2D>(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool edge = y == 0 || y == kHeight - 1;
      const float alpha = x < kDash ? (edge ? 0.5f : 1.f) : 0.f;
      texture->SetPixel(x, y, rt::Color{1.f, 1.f, 1.f, alpha});
    }
  texture->Apply();
  texture->name = "DashBound";
  texture->wrapMode = rt::TextureWrapMode::Repeat;
  return texture;
}

}  // namespace

void DashBound::ResetStatics() { g_material.reset(); }
static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "DashBound", &DashBound::ResetStatics);

const std::shared_ptr<rt::Material>& DashBound::SharedMaterial() {
  if (!g_material) {
    g_material = std::make_shared<rt::Material>("DashBound");
    g_material->mainTexture = MakeDashTexture();
  }
  return g_material;
}

void DashBound::Awake() {
  if (!GetComponent<rt::MeshFilter>()) gameObject()->AddComponent<rt::MeshFilter>();
  auto* renderer = GetComponent<rt::MeshRenderer>();
  if (!renderer) renderer = gameObject()->AddComponent<rt::MeshRenderer>();
  renderer->SetSharedMaterial(SharedMaterial());
}

void DashBound::Show(std::shared_ptr<rt::Mesh> mesh) {
  // The previous mesh goes now; the filter held the only other reference.
  mesh_ = std::move(mesh);
  // Awake must have run before: without a filter the mesh is only stored, and Awake does not hand
  // it over later.
  if (auto* filter = GetComponent<rt::MeshFilter>()) filter->SetSharedMesh(mesh_);
}

void DashBound::SetBlockPositions(const std::vector<Point>& blks) {
  using QVCommon::LineOffset;
  Show(QVCommon::QVTool::CreateBoundMeshFromBlocks(blks, blockScale, blockScale * border * 0.01f,
                                                   blockScale * round * 0.01f, blockScale * lineWidth * 0.01f,
                                                   kTextureScale, LineOffset::Centered, LineOffset::Centered));
}

void DashBound::SetRect(const rt::Rect& rc) {
  using QVCommon::LineOffset;
  // The radius follows the rectangle, the line does not: at width 4 and round 7 the radius is
  // 0.28.
  Show(QVCommon::QVTool::CreateBoundMeshFromRect(rc, blockScale * lineWidth * 0.01f, rc.width * round * 0.01f,
                                                 kTextureScale, LineOffset::Centered));
}

void DashBound::AnimateTex() { StartCoroutine(CoAnimateTex()); }

rt::Routine DashBound::CoAnimateTex() {
  while (true) {
    if (auto* renderer = GetComponent<rt::MeshRenderer>())
      if (auto material = renderer->sharedMaterial()) {
        const float t = rt::Time::time();
        // At t = 12.25 the offset is -0.25. The jump back to 0 each second is invisible because
        // the texture repeats.
        material->SetTextureOffset("_MainTex", rt::Vector2{-(t - std::floor(t)), 0.f});
      }
    co_yield nullptr;
  }
}
