#pragma once
// A texture a camera can render into.
#include <memory>

namespace rt {

class RenderTexture {
 public:
  RenderTexture(int width, int height, int depthBits = 16) : width_(width), height_(height), depth_(depthBits) {}
  virtual ~RenderTexture() = default;
  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }

 private:
  int width_, height_, depth_;
};

}  // namespace rt
