/*
 * Sizes, places and fades the thumb of a scrollable area's scrollbar. Lengths arrive from the
 * area's callback or the factory; SetBarData turns them into a position at the screen edge and
 * into thumb lengths, and UpdateScrollBarAppearance then lays out the quads from those, so the
 * order matters. Update watches the raw scroll percentage and squashes the thumb while it lies
 * outside 0 to 1. Fading runs apart from this: tweens change matColor, and ApplyColor copies it
 * into the one material the quads share.
 */
#include "screens/layout/SpriteScrollbarExt.h"

#include <cmath>

#include "framework/util/QVTool.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/tween/Tweens.h"
#include "screens/scene/Scene.h"

namespace {

// The camera of the screen an object belongs to, or null.
rt::Camera* ScreenCameraOf(const rt::GameObject* go) { return Scene::FindCameraForObject(const_cast<rt::GameObject*>(go)); }

rt::GameObject* Quad(const char* name, rt::Transform* parent, const std::shared_ptr<rt::Material>& mat) {
  auto* go = rt::GameObject::Create(name, parent);
  go->AddComponent<rt::MeshFilter>()->SetSharedMesh(rt::Mesh::Quad(1.f, 1.f));
  go->AddComponent<rt::MeshRenderer>()->SetSharedMaterial(mat);
  return go;
}

// SetBarData comes first because CreateThumb lays out its new quads at once from thumbImgLength,
// which is 0 until then.
rt::tk::Scrollbar* CreateAutoScrollbar(rt::tk::ScrollableArea& area) {
  auto* go = rt::GameObject::Create("AutoScrollBar", area.transform());
  auto* bar = go->AddComponent<SpriteScrollbarExt>();
  bar->SetBarData(area.VisibleAreaLength(), area.ContentLength());
  bar->CreateThumb();
  return bar;
}

}  // namespace

bool SpriteScrollbarExt::Install() {
  rt::tk::ScrollableArea::InstallAutoScrollbarFactory(&CreateAutoScrollbar);
  return true;
}

// Has to run before CreateThumb, which hands mat to the quads and writes a colour through it
// without a null test.
void SpriteScrollbarExt::Awake() {
  mat = rt::Material::Load("autoScrollMat");
  matColor = {0, 0, 0, 0};
  mat->SetColorValue(matColor);
}

rt::Camera* SpriteScrollbarExt::BarCamera() const {
  if (rt::Camera* c = ScreenCameraOf(gameObject())) return c;
  return rt::Camera::main();
}

float SpriteScrollbarExt::SCROLLBAR_WIDTH() {
  // 0 stands for "not measured yet". Once a width is cached, a later change of camera or zoom no
  // longer alters it.
  if (_SCROLLBAR_WIDTH == 0.f) {
    // No camera yet measures -1: keep asking rather than cache a bar of no width.
    rt::Camera* cam = BarCamera();
    float w = cam ? QVCommon::QVTool::ConvertMillimeterToWorldLength(cam, kWidthMillimeters) : 0.f;
    if (!(w > 0.f)) return 0.f;
    _SCROLLBAR_WIDTH = w;
  }
  return _SCROLLBAR_WIDTH;
}

void SpriteScrollbarExt::SetBarData(float visible, float content) {
  if (!std::isfinite(visible) || !std::isfinite(content)) return;
  scrollBarLength = visible;
  // The visible share of the content, scaled to the bar: 10 visible of 40 gives 10 * 10 / 40 =
  // 2.5. Empty content gives 0, which ResizeThumb tests for before dividing.
  thumbLength = content != 0.f ? visible * visible / content : 0.f;
  rt::Camera* cam = BarCamera();
  if (!cam) {
    rt::Log::Warning("SpriteScrollbarExt.SetBarData : camera was not found");
    return;
  }
  rt::Vector3 edge = cam->ViewportToWorldPoint({1, 0, 0});
  // The world position only serves to find x, two bar widths in from the right edge; the next
  // lines keep that local x and zero y and z.
  transform()->SetPosition(edge - rt::Vector3(2.f * SCROLLBAR_WIDTH(), 0, 0));
  rightOffsetX = transform()->localPosition().x;
  transform()->SetLocalPosition({rightOffsetX, 0, 0});
  // The drawn thumb is at least a tenth of the bar, so long content still leaves something to see;
  // 5 percent is then taken off. For 10 visible of 40: max(1, 2.5) * 0.95 = 2.375.
  float m = std::max(scrollBarLength * 0.1f, thumbLength);
  thumbImgLength = m * (1.f - SCROLLBAR_OFFSET_MULIPLE);
}

void SpriteScrollbarExt::InitScrollBar(float visible, float content) {
  SetBarData(visible, content);
  CreateThumb();
}

void SpriteScrollbarExt::UpdateScrollBar(float visible, float content) {
  SetBarData(visible, content);
  UpdateScrollBarAppearance();
}

void SpriteScrollbarExt::CreateThumb() {
  if (transform()->childCount() > 0) return;
  auto* thumbGo = rt::GameObject::Create("Thumb", transform());
  thumbGo->transform()->SetLocalPosition({0, 0, 0});
  thumb = thumbGo->transform();
  pivot = rt::GameObject::Create("Pivot", thumbGo->transform());
  center = Quad("center", pivot->transform(), mat);
  top = Quad("top", pivot->transform(), mat);
  bot = Quad("bot", pivot->transform(), mat);
  mat->SetColor("Main Color", rt::Color(0, 0, 0, 0));
  UpdateScrollBarAppearance();
}

// Only the body stretches; the caps stay w by w and move to its two ends.
void SpriteScrollbarExt::SetThumbLength(float length) {
  float w = SCROLLBAR_WIDTH();
  if (rt::GameObject* c = center.get()) {
    c->transform()->SetLocalScale({w, length, 1});
    c->transform()->SetLocalPosition({0, 0, 0});
  }
  if (rt::GameObject* t = top.get()) {
    t->transform()->SetLocalScale({w, w, w});
    t->transform()->SetLocalPosition({0, length * 0.5f, 0});
  }
  if (rt::GameObject* b = bot.get()) {
    b->transform()->SetLocalScale({w, w, w});
    b->transform()->SetLocalPosition({0, -length * 0.5f, 0});
  }
}

// Restores the resting thumb. The pivot hangs below the bar's origin by half the drawn length plus
// 2.5 percent of it: 2.375 gives about -1.247. ResizeThumb offsets from this pivotPosY, and
// clearing squashed_ keeps Update from repeating the work every frame.
void SpriteScrollbarExt::UpdateScrollBarAppearance() {
  SetThumbLength(thumbImgLength);
  squashed_ = false;
  if (rt::GameObject* p = pivot.get()) {
    pivotPosY = -(thumbImgLength * 0.5f + thumbImgLength * SCROLLBAR_OFFSET_MULIPLE * 0.5f);
    p->transform()->SetLocalPosition({0, pivotPosY, 0});
  }
}

// Reads the length back from the body's y scale, which equals it because the quad is one unit
// high, so the caps also fit a squashed body.
void SpriteScrollbarExt::UpdateThumbsPosition() {
  rt::GameObject* c = center.get();
  if (!c) return;
  float length = c->transform()->localScale().y;
  c->transform()->SetLocalPosition({0, 0, 0});
  if (rt::GameObject* t = top.get()) t->transform()->SetLocalPosition({0, length * 0.5f, 0});
  if (rt::GameObject* b = bot.get()) b->transform()->SetLocalPosition({0, -length * 0.5f, 0});
}

void SpriteScrollbarExt::ResizeThumb(float flow) {
  // A bar with no thumb (nothing to scroll) has no share of the bar to squash.
  if (!(thumbLength > 0.f) || !(scrollBarLength > 0.f) || !std::isfinite(flow)) return;
  float s = flow < 0.f ? 1.f : -1.f;
  // With 10 visible of 40, a flow of -0.1 takes 0.1 / 0.25 = 0.4 off 2.375, leaving 1.975; the
  // pivot then rises by half of that, 0.2, so the top edge stays put. A flow of 0.1 shortens it
  // equally but lowers the pivot.
  float length = std::max(0.f, thumbImgLength + s * flow / (thumbLength / scrollBarLength));
  SetThumbLength(length);
  if (rt::GameObject* p = pivot.get()) p->transform()->SetLocalPosition({0, s * (thumbImgLength - length) / 2.f + pivotPosY, 0});
  squashed_ = true;
}

void SpriteScrollbarExt::Update() {
  float raw = rawPercent();
  // The small tolerance keeps rounding at either end from squashing the thumb. ResizeThumb takes
  // the overshoot alone, so 1.1 is passed on as 0.1.
  if (raw < -0.0001f) ResizeThumb(raw);
  else if (raw > 1.0001f) ResizeThumb(raw - 1.f);
  else if (squashed_) UpdateScrollBarAppearance();  // back inside: the whole thumb again
}

void SpriteScrollbarExt::ApplyColor() {
  if (mat) mat->SetColor("Main Color", matColor);
}

// The fade starts from the present matColor, so a swipe during a fade-out brightens from the alpha
// reached. The callbacks test their Ref, so a tween that outlives the bar does nothing.
void SpriteScrollbarExt::AnimateShow() {
  rt::Ref<SpriteScrollbarExt> self(this);
  // Killed by this bar, not by its name: every automatic bar is named "AutoScrollBar".
  rt::tw::Kill(this);
  rt::tw::ToColor([self] { return self ? self->matColor : rt::Color(); },
                  [self](rt::Color c) { if (self) self->matColor = c; }, {0, 0, 0, kShownAlpha}, 0.2f, this)
      ->SetEase(rt::tw::Ease::Linear)
      ->SetId(gameObject()->name())
      ->OnUpdate([self] { if (self) self->ApplyColor(); });
}

// A new swipe within the delay kills this tween in AnimateShow before the alpha has begun to drop.
void SpriteScrollbarExt::AnimateHide() {
  rt::Ref<SpriteScrollbarExt> self(this);
  // Killed by this bar, not by its name: every automatic bar is named "AutoScrollBar".
  rt::tw::Kill(this);
  rt::tw::ToColor([self] { return self ? self->matColor : rt::Color(); },
                  [self](rt::Color c) { if (self) self->matColor = c; }, {0, 0, 0, 0}, 0.3f, this)
      ->SetEase(rt::tw::Ease::Linear)
      ->SetDelay(0.35f)
      ->SetId(gameObject()->name())
      ->OnUpdate([self] { if (self) self->ApplyColor(); });
}

void SpriteScrollbarExt::OnAreaLengths(float visibleLength, float contentLength) {
  // Limits the missing-camera error to the first call, as lengths can arrive many times.
  if (!measured_) {
    measured_ = true;
    if (!ScreenCameraOf(gameObject()))
      rt::Log::Error("SpriteScrollbarExt : the screen camera of '" + gameObject()->name() + "' was not found");
  }
  SetBarData(visibleLength, contentLength);
  UpdateScrollBarAppearance();
  SetScrollPercentWithoutEvent(rawPercent());
}
