// Draws nothing: for runs that need no pixels at all.
#include "runtime/draw/backend/Backend.h"

namespace rt {
namespace {
// Accepts the whole Backend interface and draws nothing. BeginFrame stores the size it is given,
// unclamped, and screenWidth and screenHeight report it, so layout that depends on the screen
// still works. Calls that would have to deliver a target or pixels return false and leave their
// output untouched.
class NullBackend final : public Backend {
 public:
  const char* name() const override { return "null"; }
  bool canDraw() const override { return false; }
  void BeginFrame(int w, int h) override {
    w_ = w;
    h_ = h;
  }
  bool SetTarget(RenderTexture*) override { return false; }
  void SetViewport(const RectInt&) override {}
  void Clear(const Color&) override {}
  void Draw(const DrawBatch&, const DrawVertex*, const int*) override {}
  bool ReadPixels(RenderTexture*, const RectInt&, std::vector<Color32>&) override { return false; }
  void Present() override {}
  void Forget(int) override {}
  int screenWidth() const override { return w_; }
  int screenHeight() const override { return h_; }

 private:
  int w_ = 0, h_ = 0;
};
}  // namespace

std::unique_ptr<Backend> CreateNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace rt
