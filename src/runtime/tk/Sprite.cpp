/*
 * Holds what sprite kinds share: the current collection and id, colour, scale, and a mesh kept on
 * the CPU side. Choosing a sprite checks the id, rebuilds and then tells the listeners; derived
 * kinds fill the mesh, and Publish copies it into the engine mesh on the same object. Scale is
 * baked into the vertices and colour into the vertex colours, so a change to either means writing
 * the mesh again. The plain sprite at the end builds a single quad this way.
 */
#include "runtime/tk/Sprite.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/physics/Collider.h"

namespace rt::tk {

// Returns where the rectangle's lower-left corner lies relative to the anchor. The anchor values
// count in rows of three, so the enum's order matters: value 4 is column 1, row 1, and a 2 by 1
// rectangle gets (-1, -0.5).
Vector2 AnchorOffset(Anchor anchor, float w, float h) {
  int a = static_cast<int>(anchor);
  int col = a % 3, row = a / 3;
  float x = col == 1 ? -w * 0.5f : (col == 2 ? -w : 0.f);
  float y = row == 1 ? -h * 0.5f : (row == 2 ? -h : 0.f);
  return {x, y};
}

void SpriteMesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  // Starts from a real vertex; starting from zero would stretch the box to include the origin.
  Vector3 mn = vertices[0], mx = vertices[0];
  for (const Vector3& v : vertices) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  bounds.SetMinMax(mn, mx);
}

BaseSprite::~BaseSprite() = default;

// Null without a collection, so callers must check the result.
const SpriteDefinition* BaseSprite::CurrentSprite() const {
  return collection_ ? collection_->GetDefinition(spriteId_) : nullptr;
}

int BaseSprite::GetSpriteIdByName(std::string_view name) const {
  return collection_ ? collection_->GetSpriteIdByName(name) : -1;
}

// An invalid id is logged and leaves the current sprite as it was. A valid one rebuilds and
// notifies even if it is already set.
void BaseSprite::SetSprite(int id) {
  if (!collection_ || !collection_->IsValidSpriteId(id)) {
    Log::Error("Sprite.SetSprite : no sprite id " + std::to_string(id) + " in '" +
               (collection_ ? collection_->name : std::string("(no collection)")) + "'");
    return;
  }
  spriteId_ = id;
  Build();
  // Goes through a copy, so a listener can add or remove listeners during the loop.
  for (auto listeners = spriteChanged; auto& f : listeners)
    if (f) f(this);
}

bool BaseSprite::SetSprite(std::string_view name) {
  int id = GetSpriteIdByName(name);
  if (id < 0) {
    Log::Error("Sprite.SetSprite : no sprite named '" + std::string(name) + "' in '" +
               (collection_ ? collection_->name : std::string("(no collection)")) + "'");
    return false;
  }
  SetSprite(id);
  return true;
}

void BaseSprite::SetSprite(std::shared_ptr<const SpriteCollection> collection, int id) {
  // Checked before the collection is replaced, so a failed call keeps the old collection and
  // sprite together.
  if (!collection || !collection->IsValidSpriteId(id)) {
    Log::Error("Sprite.SetSprite : no sprite id " + std::to_string(id) + " in the given collection");
    return;
  }
  collection_ = std::move(collection);
  SetSprite(id);
}

bool BaseSprite::SetSprite(std::shared_ptr<const SpriteCollection> collection, std::string_view name) {
  int id = collection ? collection->GetSpriteIdByName(name) : -1;
  if (id < 0) {
    Log::Error("Sprite.SetSprite : no sprite named '" + std::string(name) + "' in the given collection");
    return false;
  }
  SetSprite(std::move(collection), id);
  return true;
}

void BaseSprite::SetColor(const Color& c) {
  if (c == color_) return;
  color_ = c;
  // Rewrites only the colours; the geometry stays as built.
  UpdateColors();
}

void BaseSprite::SetScale(const Vector3& s) {
  if (s == scale_) return;
  scale_ = s;
  UpdateVertices();
}

BoxCollider* BaseSprite::boxCollider() const { return GetComponent<BoxCollider>(); }

// Reuses a box already on the object. Width and height come from the bounds; the depth is used as
// given, without its sign.
BoxCollider* BaseSprite::CreateSimpleBoxCollider(float depth) {
  auto* box = GetComponent<BoxCollider>();
  if (!box) box = gameObject()->AddComponent<BoxCollider>();
  Bounds b = GetBounds();
  box->center = b.center;
  box->size = {b.size().x, b.size().y, std::fabs(depth)};
  return box;
}

Bounds BaseSprite::GetUntrimmedBounds() const {
  const SpriteDefinition* d = CurrentSprite();
  if (!d) return {};
  Bounds b;
  b.center = Vector3::Scale(d->untrimmedBounds.center, scale_);
  Vector3 e = Vector3::Scale(d->untrimmedBounds.extents, scale_);
  // A negative scale mirrors the sprite, but extents have to stay positive.
  b.extents = {std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)};
  return b;
}

void BaseSprite::ForceBuild() { Build(); }

void BaseSprite::FillColors() {
  // One colour per vertex, so this has to run after the vertices are laid out.
  mesh_.colors.assign(mesh_.vertices.size(), color_);
}

void BaseSprite::UpdateColors() {
  FillColors();
  Publish();
}

void BaseSprite::Publish() {
  if (!gameObject() || IsDestroyed()) return;
  PublishMesh(gameObject(), mesh_, collection_ ? collection_->material() : nullptr);
}

// Adds the filter and renderer if the object lacks them, then copies the arrays, so later changes
// to the source need another publish. A null material leaves the renderer's own in place.
void PublishMesh(GameObject* go, const SpriteMesh& mesh_, const std::shared_ptr<Material>& material) {
  if (!go || go->IsDestroyed()) return;
  auto* filter = go->GetComponent<MeshFilter>();
  if (!filter) filter = go->AddComponent<MeshFilter>();
  auto* renderer = go->GetComponent<MeshRenderer>();
  if (!renderer) renderer = go->AddComponent<MeshRenderer>();
  Mesh* m = filter->mesh();
  // The mesh keeps room for what its source keeps room for, so a longer text later fits.
  if (m->vertices.capacity() < mesh_.vertices.capacity()) {
    m->vertices.reserve(mesh_.vertices.capacity());
    m->uv.reserve(mesh_.uvs.capacity());
    m->colors.reserve(mesh_.colors.capacity());
    m->triangles.reserve(mesh_.triangles.capacity());
  }
  m->vertices = mesh_.vertices;
  m->uv = mesh_.uvs;
  m->colors = mesh_.colors;
  // Normals left from a mesh with another vertex count would no longer match.
  m->normals.clear();
  m->triangles = mesh_.triangles;  // into its own storage (SetTriangles takes a copy)
  m->Changed();
  m->bounds = mesh_.bounds;
  m->Changed();
  if (material && renderer->sharedMaterial() != material) renderer->SetSharedMaterial(material);
}

void BaseSprite::UpdateVertices() { Build(); }

void BaseSprite::UpdateGeometry() { Build(); }

int BaseSprite::GetCurrentVertexCount() const { return static_cast<int>(mesh_.vertices.size()); }

// The base has no geometry and only marks itself built; sprite kinds override this.
void BaseSprite::Build() { built_ = true; }

// Moves the two corners of the box by the given amounts. The next RecalculateBounds overwrites the
// result.
void BaseSprite::ReshapeBounds(const Vector3& dMin, const Vector3& dMax) {
  mesh_.bounds.SetMinMax(mesh_.bounds.min() + dMin, mesh_.bounds.max() + dMax);
}

void BaseSprite::Awake() {
  // A sprite set before Awake has already been built, so the work isn't repeated.
  if (!built_) Build();
}

void BaseSprite::UpdateCollider(const Vector3& centre, const Vector3& extents) {
  if (!autoCollider || !gameObject()) return;
  auto* box = GetComponent<BoxCollider>();
  if (!box) box = gameObject()->AddComponent<BoxCollider>();
  box->center = centre;
  // Extents are half sizes, so they are doubled: -0.5 from a mirrored scale becomes a size of 1.
  box->size = {std::fabs(extents.x) * 2.f, std::fabs(extents.y) * 2.f, std::fabs(extents.z) * 2.f};
}

// For any other collider type nothing is added, and a box already there isn't changed.
void BaseSprite::CreateCollider() {
  const SpriteDefinition* d = CurrentSprite();
  if (d && d->colliderType == SpriteColliderType::Box)
    UpdateCollider(Vector3::Scale(d->colliderCenter, scale_), Vector3::Scale(d->colliderExtents, scale_));
}

// ---- Plain sprite ---------------------------------------------------------------------------------

void Sprite::Build() {
  built_ = true;
  mesh_.Clear();
  const SpriteDefinition* d = CurrentSprite();
  if (!d) return;
  mesh_.triangles.assign(d->indices, d->indices + 6);
  // Vertices come before colours, because FillColors takes its count from them.
  UpdateVertices();
  FillColors();
  UpdateMaterial();
  Publish();
}

void Sprite::UpdateGeometry() { Build(); }

void Sprite::UpdateVertices() {
  const SpriteDefinition* d = CurrentSprite();
  if (!d) return;
  // SetScale can get here before any build, when there are no triangles yet.
  if (mesh_.triangles.empty()) mesh_.triangles.assign(d->indices, d->indices + 6);
  mesh_.vertices.resize(4);
  mesh_.uvs.resize(4);
  for (int i = 0; i < 4; ++i) {
    mesh_.vertices[i] = Vector3::Scale(d->positions[i], scale());
    mesh_.uvs[i] = d->uvs[i];
  }
  mesh_.RecalculateBounds();
  // Refilled only when the count differs, so a scale change keeps the colours while a new mesh
  // gets a full set before publishing.
  if (mesh_.colors.size() != mesh_.vertices.size()) FillColors();
  // Run on each vertex update so that the box follows the scale.
  CreateCollider();
  Publish();
}

}  // namespace rt::tk
