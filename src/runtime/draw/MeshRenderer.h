#pragma once
// A mesh on an object (MeshFilter) and the renderer that draws it with its material's texture,
// colour and texture offset (MeshRenderer).
#include <memory>

#include "runtime/Component.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/Renderer.h"

namespace rt {

class MeshFilter final : public Component {
  RT_COMPONENT(MeshFilter, Component, "Engine.MeshFilter")

 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    owned_ = false;
  }
  // The filter's own mesh: the shared one copied on first use (a new empty one when there is none),
  // so edits do not reach other objects.
  Mesh* mesh();
  void SetMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    owned_ = true;
  }

 private:
  std::shared_ptr<Mesh> mesh_;
  bool owned_ = false;
};

class MeshRenderer : public Renderer {
  RT_COMPONENT(MeshRenderer, Renderer, "Engine.MeshRenderer")

 public:
  Bounds bounds() const override;
  void Submit(DrawContext& ctx) override;

 private:
  const Mesh* CurrentMesh() const;
};

// An object with a 1 × 1 quad mesh and a mesh renderer, as engines create primitives.
GameObject* CreatePrimitiveQuad(std::string name = "Quad", Transform* parent = nullptr);

// The world box of a local box under a transform matrix.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local);

}  // namespace rt
