/*
 * Builds a dimmer, a spinner and a line of text as three children and fits them to a camera. Show
 * parents the block to the camera, starts the fade and the spin, then sizes the children through
 * UpdateScale, which gets the visible area from GetCameraScale. Hide fades the dimmer and
 * deactivates the block afterwards. These methods test each child before using it, so a block may
 * lack some of them.
 */
#include "screens/widgets/MessageBlock.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/util/SceneObjectExt2.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/TextRenderer.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"

using QVCommon::SceneObjectExt2;
using rt::Vector3;

namespace {
// A sprite of the atlas drawn `size` world units wide at scale 1, whatever its pixel size.
rt::tk::Sprite* SizedSprite(rt::GameObject* go, const std::shared_ptr<const rt::tk::SpriteCollection>& atlas,
                            const char* name, float size) {
  auto* sprite = go->AddComponent<rt::tk::Sprite>();
  sprite->SetSprite(atlas, name);
  // A sprite 4 units wide asked for at size 0.1 gets k = 0.025. Without a definition, or with a
  // zero width, the scale is left alone, which also avoids a division by zero.
  if (const rt::tk::SpriteDefinition* def = sprite->CurrentSprite(); def && def->untrimmedSize().x > 0.f) {
    float k = size / def->untrimmedSize().x;
    sprite->SetScale({k, k, 1});
  }
  return sprite;
}
}  // namespace

void MessageBlock::BuildDefault(rt::GameObject& root) {
  auto atlas = rt::tk::SpriteCollection::Load("widgets");
  auto* block = root.AddComponent<MessageBlock>();
  // The plane one unit square, scaled to the camera's view; the spinner a tenth of the view's width.
  rt::GameObject* plane = rt::GameObject::Create("plane", root.transform());
  SizedSprite(plane, atlas, "block_dimmer", 1.f)->SetColor(rt::Color(0, 0, 0, block->fadeTarget));
  rt::GameObject* circle = rt::GameObject::Create("circle", root.transform());
  circle->transform()->SetLocalPosition({0, 0, -0.1f});
  // The text sits a unit behind the plane; it and the spinner draw over the plane by their order.
  SizedSprite(circle, atlas, "block_spinner", 0.1f);
  if (auto* r = circle->GetComponent<rt::Renderer>()) r->sortingOrder = 1;
  rt::GameObject* message = rt::GameObject::Create("message", root.transform());
  auto* text = message->AddComponent<rt::TextRenderer>();
  text->fontSize = 3.f;
  text->text = "Loading...";
  text->sortingOrder = 1;
  block->plane = plane;
  block->circle = circle;
  block->message = message;
}

std::string MessageBlock::Text() const {
  auto* text = message ? message->GetComponent<rt::TextRenderer>() : nullptr;
  return text ? text->text : std::string();
}

void MessageBlock::SetText(const std::string& value) {
  if (auto* text = message ? message->GetComponent<rt::TextRenderer>() : nullptr) text->text = value;
}

Vector3 MessageBlock::GetCameraScale(rt::Camera* cam) {
  if (!cam) return {1, 1, 1};
  // The toolkit camera's extents take precedence over the plain camera's own numbers.
  if (auto* tk = rt::tk::Camera::CameraForHost(cam)) {
    rt::Rect e = tk->ScreenExtents();
    return {e.width, e.height, 1};
  }
  // orthographicSize is half the visible height: size 5 at aspect 1.5 gives 15 by 10.
  return {2.f * cam->orthographicSize * cam->aspect(), 2.f * cam->orthographicSize, 1};
}

void MessageBlock::UpdateScale(rt::Camera* cam) {
  Pallomir::Diagnostics::Debugger::Assert(cam != nullptr);
  if (!cam) return;
  Vector3 s = GetCameraScale(cam);
  // The width is used on all three axes so that the spinner stays round; the plane takes width and
  // height separately to fill the view.
  if (circle) circle->transform()->SetLocalScale({s.x, s.x, s.x});
  if (message) {
    // Text size and drop both follow the view's width: at 20 units wide, k is about 0.45 and the
    // text sits 3 units below the middle.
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
  // With a bottom-left origin the view's middle is not at the camera's own position, so the block
  // moves to the centre of the extents: from (0, 0) at 1136 by 640, that is (568, 320).
  if (auto* tk = rt::tk::Camera::CameraForHost(cam); tk && tk->SettingsRoot()->orthographicOrigin == rt::tk::CameraOrigin::BottomLeft) {
    rt::Rect e = tk->ScreenExtents();
    transform()->SetLocalPosition({e.x + e.width * 0.5f, e.y + e.height * 0.5f, 1});
  }
}

void MessageBlock::Hide() {
  // The callback may run after the fade, so it holds a Ref and tests it before switching the
  // object off.
  rt::Ref<rt::GameObject> self(gameObject());
  auto off = [self] {
    if (self) self->SetActive(false);
  };
  // With no plane, or when FadeOut returns false, the block is switched off at once instead of
  // waiting for a callback.
  if (!plane || !SceneObjectExt2::FadeOut(plane.get(), kFadeSeconds, false, off)) off();
}

void MessageBlock::SetPlaneColor(const rt::Color& color) {
  if (auto* r = plane ? plane->GetComponent<rt::Renderer>() : nullptr)
    if (rt::Material* m = r->material()) m->SetColorValue(color);
}
