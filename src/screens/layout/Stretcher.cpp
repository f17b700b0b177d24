/*
 * Fits a rendered object to the camera once, in Start. A sliced or tiled sprite gets new pixel
 * dimensions, worked out from the native and target resolutions, which leaves its scale alone;
 * anything else is scaled until its bounds match the camera's screen extents. Without a renderer
 * or a camera nothing changes.
 */
#include "screens/layout/Stretcher.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/draw/Renderer.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/SlicedSprite.h"

using rt::Vector2;
using rt::tk::AutoScaleMode;

namespace {
// Rejects NaN, infinity, zero and negative values, so a value that passes can be a divisor.
bool Usable(float v) { return std::isfinite(v) && v > 0.f; }
}  // namespace

rt::Vector2 Stretcher::GetPropValue(rt::Component* target, std::string_view name) {
  if (name != "dimensions") return {};
  if (auto* sliced = dynamic_cast<rt::tk::SlicedSprite*>(target)) return sliced->dimensions();
  if (auto* tiled = dynamic_cast<rt::tk::TiledSprite*>(target)) return tiled->dimensions();
  return {};
}

void Stretcher::SetPropValue(rt::Component* target, std::string_view name, Vector2 value) {
  if (name != "dimensions") return;
  if (auto* sliced = dynamic_cast<rt::tk::SlicedSprite*>(target)) sliced->SetDimensions(value);
  else if (auto* tiled = dynamic_cast<rt::tk::TiledSprite*>(target)) tiled->SetDimensions(value);
}

rt::tk::BaseSprite* Stretcher::GetDimensionObject() const {
  if (!GetComponent<rt::tk::BaseSprite>()) return nullptr;
  if (auto* sliced = GetComponent<rt::tk::SlicedSprite>()) return sliced;
  if (auto* tiled = GetComponent<rt::tk::TiledSprite>()) return tiled;
  return nullptr;
}

void Stretcher::Start() {
  if (!GetComponent<rt::Renderer>()) return;
  if (rt::tk::BaseSprite* obj = GetDimensionObject()) StretchDimensions(obj);
  else StretchScale();
}

void Stretcher::StretchScale() {
  auto* renderer = GetComponent<rt::Renderer>();
  if (!renderer || !cam) return;
  auto* sprite = GetComponent<rt::tk::BaseSprite>();
  // Both scales go back to 1 before measuring, otherwise the bounds would already contain the old
  // scale. If the sizes below prove unusable, the object stays at scale 1.
  transform()->SetLocalScale({1, 1, 1});
  if (sprite) sprite->SetScale({1, 1, 1});
  rt::Vector3 size = renderer->bounds().size();
  rt::Rect e = cam->ScreenExtents();
  // Nothing drawn yet, or a camera without area: a division would put infinities into the scale.
  if (!Usable(size.x) || !Usable(size.y) || !Usable(e.width) || !Usable(e.height)) return;
  // Each axis is fitted on its own: bounds of 2 by 4 in extents of 20 by 10 give a scale of 10 by
  // 2.5. `side` and `rateMaintain` play no part here.
  rt::Vector3 s(e.width / size.x, e.height / size.y, 1.f);
  if (sprite) sprite->SetScale(s);
  else transform()->SetLocalScale(s);
}

void Stretcher::StretchDimensions(rt::tk::BaseSprite* obj) {
  if (!obj || !cam) return;
  Vector2 d = GetPropValue(obj, "dimensions");
  float w = d.x, h = d.y;
  Vector2 native = cam->NativeResolution();  // the inherited camera's when there is one
  Vector2 target = cam->TargetResolution();
  const float nw = native.x, nh = native.y, tw = target.x, th = target.y;
  AutoScaleMode mode = cam->CurrentResolutionOverride().autoScaleMode;
  if (Usable(tw) && Usable(th)) {
    if (mode == AutoScaleMode::FitHeight) {
      switch (side) {
        case STRETCH_SIDE::VIRTICAL: h = nh; break;
        case STRETCH_SIDE::HORIZONTAL: {
          // The design height fills the screen, so the visible width follows the target's aspect:
          // native 960 by 640 on a 1600 by 800 target gives 640 / 800 * 1600 = 1280. With
          // rateMaintain a 320 by 100 sprite becomes 1280 by 400; h is computed first because it
          // needs the old w.
          float nwide = nh / th * tw;
          if (rateMaintain && Usable(w)) h = nwide / w * h;
          w = nwide;
          break;
        }
        case STRETCH_SIDE::BOTH: w = nh / th * tw, h = nh; break;
      }
    } else if (mode == AutoScaleMode::FitWidth) {
      switch (side) {
        case STRETCH_SIDE::VIRTICAL:
          if (rateMaintain) h = nw / tw * th;
          break;
        case STRETCH_SIDE::HORIZONTAL:
          if (rateMaintain && Usable(w)) h = nw / w * h;
          w = nw;
          break;
        // Here the width is fixed and the visible height follows: native width 960 on a 1600 by
        // 800 target gives 960 / 1600 * 800 = 480.
        case STRETCH_SIDE::BOTH: w = nw, h = nw / tw * th; break;
      }
    }
  }
  // In any other scale mode, or with an unusable target, this writes back the dimensions just
  // read.
  SetPropValue(obj, "dimensions", {w, h});
}
