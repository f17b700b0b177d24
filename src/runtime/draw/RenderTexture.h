#pragma once
// A texture a camera can render into. Its pixels live in the drawing backend; read them back with
// Texture2D::ReadPixels while it is the active render texture.
#include <memory>

#include "runtime/draw/Texture.h"

namespace rt {

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits = 16);
  ~RenderTexture() override;
  int depth() const { return depth_; }
  // Renderable as soon as it has an area; Release drops the backend's copy.
  bool Create();
  void Release();
  bool IsCreated() const { return created_; }

  // The target that ReadPixels reads from (null: the screen).
  static RenderTexture* active();
  static void SetActive(RenderTexture* rt);
  // A render texture for a moment; give it back with ReleaseTemporary.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);

 private:
  int depth_;
  bool created_ = false;
};

}  // namespace rt
