/*
 * Connects a mesh on an object to the draw list. The renderer looks up the object's MeshFilter at
 * each call, so swapping the mesh takes effect at once, and an object without a filter or mesh
 * draws nothing. Submit passes local vertices with the world matrix and makes one AddMesh call per
 * sub-mesh that has triangles.
 */
#include "runtime/draw/MeshRenderer.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Texture.h"

namespace rt {

Mesh* MeshFilter::mesh() {
  // Copies only once; later calls return the same mesh until SetSharedMesh clears owned_. A mesh
  // given through SetMesh counts as owned and is not copied.
  if (!owned_) {
    auto own = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
    if (mesh_) own->name = mesh_->name + " Instance";
    mesh_ = own;
    owned_ = true;
  }
  return mesh_.get();
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
  Vector3 c = m.MultiplyPoint3x4(local.center);
  const Vector3& e = local.extents;
  // Absolute values add up each axis's reach whatever its sign, so the box encloses the rotated
  // one. A quarter turn about z makes half-sizes (2, 1, 0) into (1, 2, 0).
  Vector3 w{std::fabs(m.at(0, 0)) * e.x + std::fabs(m.at(0, 1)) * e.y + std::fabs(m.at(0, 2)) * e.z,
            std::fabs(m.at(1, 0)) * e.x + std::fabs(m.at(1, 1)) * e.y + std::fabs(m.at(1, 2)) * e.z,
            std::fabs(m.at(2, 0)) * e.x + std::fabs(m.at(2, 1)) * e.y + std::fabs(m.at(2, 2)) * e.z};
  Bounds b;
  b.center = c;
  b.extents = w;
  return b;
}

const Mesh* MeshRenderer::CurrentMesh() const {
  auto* f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = CurrentMesh();
  if (!m) return Bounds(transform()->position(), Vector3::zero());
  // Uses the box stored in the mesh, so edited vertices count only after RecalculateBounds or a
  // new box.
  return TransformBounds(transform()->localToWorldMatrix(), m->bounds);
}

void MeshRenderer::Submit(DrawContext& ctx) {
  const Mesh* m = CurrentMesh();
  if (!m || m->vertices.empty()) return;
  const Matrix4x4& l2w = transform()->localToWorldMatrix();
  // One material per sub-mesh, as engines pair them.
  for (int s = 0; s < m->subMeshCount(); ++s) {
    const auto& tris = m->GetTriangles(s);
    if (tris.empty()) continue;
    // Indexed by sub-mesh, so skipping an empty one does not shift the materials of those after
    // it.
    const Material& mat = DrawMaterial(s);
    const Texture* tex = mat.mainTexture ? mat.mainTexture.get() : nullptr;
    // Scale goes in x and y, offset in z and w.
    Vector4 uvT{mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x, mat.mainTextureOffset.y};
    ctx.AddMesh(tex, mat.blend, l2w, m->vertices, m->uv, m->colors, tris, mat.color(), uvT);
  }
}

GameObject* CreatePrimitiveQuad(std::string name, Transform* parent) {
  GameObject* go = GameObject::Create(std::move(name), parent);
  go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Quad());
  go->AddComponent<MeshRenderer>();
  return go;
}

}  // namespace rt
