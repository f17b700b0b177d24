/*
 * Shows a message in front of a camera: a plane that fades in, a turning circle and a text, sized
 * from the camera's visible area. Show parents the block to the camera and starts the animations;
 * Hide fades the plane out and then switches the object off. The plane, circle and message may
 * each be missing, and the methods then skip that part.
 */
#include "screens/MessageBlock.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/util/SceneObjectExt2.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/TextRenderer.h"
#include "runtime/tk/Camera.h"

using QVCommon::SceneObjectExt2;
using rt::Vector3;

std::string MessageBlock::Text() const {
  auto* text = message ? message->GetComponent<rt::TextRenderer>() : nullptr;
  return text ? text->text : std::string();
}

void MessageBlock::SetText(const std::string& value) {
  if (auto* text = message ? message->GetComponent<rt::TextRenderer>() : nullptr) text->text = value;
}

// Width and height of the view in world units. An orthographicSize of 5 is half the height, so
// with an aspect of 1.5 the result is {15, 10, 1}; a toolkit camera gives its own extents instead.
Vector3 MessageBlock::GetCameraScale(rt::Camera* cam) {
  if (!cam) return {1, 1, 1};
  if (auto* tk = rt::tk::Camera::CameraForHost(cam)) {
    rt::Rect e = tk->ScreenExtents();
    return {e.width, e.height, 1};
  }
  return {2.f * cam->orthographicSize * cam->aspect(), 2.f * cam->orthographicSize, 1};
}

void MessageBlock::UpdateScale(rt::Camera* cam) {
  Pallomir::Diagnostics::Debugger::Assert(cam != nullptr);
  if (!cam) return;
  Vector3 s = GetCameraScale(cam);
  if (circle) circle->transform()->SetLocalScale({s.x, s.x, s.x});
  if (message) {
    const float k = s.x * kTextScale;
    message->transform()->SetLocalScale({k, k, k});
    message->transform()->SetLocalPosition({0, s.x * kTextDrop, 1});
  }
  if (plane) plane->transform()->SetLocalScale(s);
}

void MessageBlock::Show(rt::Camera* cam) {
  if (!cam) {
    UpdateScale(cam);  // the assertion says what is missing
    return;
  }
  // Hide switched the block off; showing it again switches it back on.
  gameObject()->SetActive(true);
  transform()->SetParent(cam->transform(), true);
  if (plane) SceneObjectExt2::FadeIn(plane.get(), kFadeSeconds, fadeTarget);
  if (circle) SceneObjectExt2::Round(circle.get(), kTurns, kTurnSeconds, false);
  transform()->SetLocalPosition({0, 0, 1});
  UpdateScale(cam);
  // With a bottom-left origin the view's centre is not at zero: extents 0, 0, 640, 960 put the
  // block at 320, 480.
  if (auto* tk = rt::tk::Camera::CameraForHost(cam); tk && tk->SettingsRoot()->orthographicOrigin == rt::tk::CameraOrigin::BottomLeft) {
    rt::Rect e = tk->ScreenExtents();
    transform()->SetLocalPosition({e.x + e.width * 0.5f, e.y + e.height * 0.5f, 1});
  }
}

void MessageBlock::Hide() {
  // The fade may end after the object is gone, so the callback tests this reference before it uses
  // the object.
  rt::Ref<rt::GameObject> self(gameObject());
  auto off = [self] {
    if (self) self->SetActive(false);
  };
  // With no plane, or when FadeOut returns false, off() runs at once so the block is still
  // switched off.
  if (!plane || !SceneObjectExt2::FadeOut(plane.get(), kFadeSeconds, false, off)) off();
}

void MessageBlock::SetPlaneColor(const rt::Color& color) {
  if (auto* r = plane ? plane->GetComponent<rt::Renderer>() : nullptr)
    if (rt::Material* m = r->material()) m->SetColorValue(color);
}
