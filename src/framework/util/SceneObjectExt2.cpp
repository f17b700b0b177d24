/*
 * Builds tweens that move, turn, scale and recolour game objects, and shows or hides the objects
 * around them. Before a transform tween is made, what still runs on the object is completed, so
 * that the new one starts from a settled pose. Colour tweens pass through FindSource, which picks
 * sprite, text or material, and ColorTween, which writes only while the owner of the colour lives.
 * ColorTween calls Activate when it starts, while the fade-outs and Popout end in Deactivate. A
 * null object is ignored, and functions that return a tween then return null.
 */
#include "framework/util/SceneObjectExt2.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/Screen.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"

using rt::Color;
using rt::GameObject;
using rt::Vector3;
namespace tw = rt::tw;

namespace QVCommon {

namespace {

// A colour source and the engine object that keeps it alive (the component, or the renderer that
// owns the material).
struct Source {
  // Borrowed, and to be used only while owner is alive.
  rt::IColorSource* color = nullptr;
  rt::Object* owner = nullptr;
  explicit operator bool() const { return color != nullptr; }
};

// A sprite's or text's own colour goes before the material's. All three need a renderer with a
// material, and without one the result is empty and nothing is logged, whatever logFailure says;
// the error line is for a material that has no _Color.
Source FindSource(GameObject* go, bool logFailure) {
  if (!go) return {};
  auto* renderer = go->GetComponent<rt::Renderer>();
  if (!renderer || !renderer->sharedMaterial()) return {};
  if (auto* sprite = go->GetComponent<rt::tk::BaseSprite>()) return {sprite, sprite};
  if (auto* text = go->GetComponent<rt::tk::TextMesh>()) return {text, text};
  if (renderer->sharedMaterial()->HasProperty("_Color")) return {renderer->material(), renderer};
  if (logFailure) rt::Log::Error("FindColoredObject Fail : " + go->name());
  return {};
}

// A colour tween through a getter and a setter: no target and no id, but it writes nothing once the
// owner of the colour is gone.
tw::Tween* ColorTween(GameObject* go, Source src, Color target, float duration, SceneObjectExt2::Callback onComplete) {
  // The lambdas outlive this call, so they hold references that can be tested instead of relying
  // on the raw pointers. The colour pointer is touched only after the owner has tested as alive.
  rt::Ref<rt::Object> owner(src.owner);
  rt::IColorSource* color = src.color;
  rt::Ref<GameObject> obj(go);
  tw::Tween* t = tw::ToColor([owner, color] { return owner ? color->GetColor() : Color(); },
                             [owner, color](Color c) {
                               if (owner) color->SetColor(c);
                             },
                             target, duration);
  // Shows the object when the tween starts, so a fade-in also works on one that Deactivate has
  // hidden.
  t->OnStart([obj] { SceneObjectExt2::Activate(obj.get()); });
  if (onComplete) t->OnComplete(std::move(onComplete));
  return t;
}

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

// Finds tweens by their transform. Colour tweens have no target, so a fade on the same object runs
// on.
void CompleteTransform(GameObject* go) { tw::Complete(go->transform()); }

std::vector<rt::Renderer*> RenderersBelow(GameObject* go) { return go->GetComponentsInChildren<rt::Renderer>(false); }

}  // namespace

rt::IColorSource* SceneObjectExt2::FindColoredObject(GameObject* go) { return FindSource(go, true).color; }

// ---- Transforms ---------------------------------------------------------------------------------------

tw::Tween* SceneObjectExt2::Round(GameObject* go, int count, float dur, bool clockwise) {
  if (!go) return nullptr;
  CompleteTransform(go);
  // The sign of dur carries a second meaning: a negative one loops without end, each round taking
  // its absolute value. A count of 2, clockwise, with dur -3 turns by -720 degrees every 3
  // seconds.
  const float angle = 360.f * count * (clockwise ? -1.f : 1.f);
  tw::Tween* t = tw::DOLocalRotate(go->transform(), Vector3(0, 0, angle), std::fabs(dur), tw::RotateMode::FastBeyond360)
                     ->SetEase(tw::Ease::Linear);
  if (dur < 0) t->SetLoops(-1);
  return t;
}

namespace {
// Adds the angles in by to the present rotation; a negative dur loops without end, as in Round.
tw::Tween* RoundAxis(GameObject* go, const Vector3& by, float dur) {
  if (!go) return nullptr;
  CompleteTransform(go);
  tw::Tween* t = tw::DOLocalRotate(go->transform(), by, std::fabs(dur), tw::RotateMode::FastBeyond360)
                     ->SetRelative()
                     ->SetEase(tw::Ease::Linear);
  if (dur < 0) t->SetLoops(-1);
  return t;
}
}  // namespace

// `clockwise` has no effect on the single-axis turns.
tw::Tween* SceneObjectExt2::RoundX(GameObject* go, float angle, float dur, bool) { return RoundAxis(go, {angle, 0, 0}, dur); }
tw::Tween* SceneObjectExt2::RoundY(GameObject* go, float angle, float dur, bool) { return RoundAxis(go, {0, angle, 0}, dur); }

tw::Tween* SceneObjectExt2::ShakeRot(GameObject* go, float dur, float angle) {
  if (!go) return nullptr;
  CompleteTransform(go);
  // From() makes the angle the start and the present rotation the end: an object resting at 0 with
  // angle 15 jumps to 15 and springs back to 0.
  return tw::DOLocalRotate(go->transform(), Vector3(0, 0, angle), dur)->From()->SetEase(tw::Ease::OutElastic, 0.1f, 0.15f);
}

tw::Tween* SceneObjectExt2::Shake(GameObject* go, float dur, rt::Vector2 offset) {
  if (!go) return nullptr;
  CompleteTransform(go);
  // Read after CompleteTransform, since angles taken in the middle of an earlier shake would
  // become the new resting pose. The offset is in degrees about x and y.
  const Vector3 from = go->transform()->localEulerAngles() + Vector3(offset.x, offset.y, 0);
  return tw::DOLocalRotate(go->transform(), from, dur)->From()->SetEase(tw::Ease::OutElastic, 0.1f, 0.15f);
}

tw::Tween* SceneObjectExt2::Rotate(GameObject* go, float eulerZ, float dur) {
  if (!go) return nullptr;
  CompleteTransform(go);
  // Relative, so eulerZ is added to the present angle and repeated calls add up.
  return tw::DOLocalRotate(go->transform(), Vector3(0, 0, eulerZ), dur)->SetRelative();
}

tw::Tween* SceneObjectExt2::RotateY(GameObject* go, float eulerY, float dur) {
  if (!go) return nullptr;
  CompleteTransform(go);
  return tw::DOLocalRotate(go->transform(), Vector3(0, eulerY, 0), dur)->SetRelative();
}

void SceneObjectExt2::PopRotate(GameObject* go) {
  if (!go) return;
  // The sequence is found again by the object's name, so objects with the same name share the id.
  // Completing it before the scale is read keeps the enlarged size from being taken for the normal
  // one.
  tw::Complete(go->name());
  const Vector3 s = go->transform()->localScale();
  tw::Sequence* seq = tw::NewSequence()->SetId(go->name());
  // The growth runs from 0 to 0.2 s and the turn from 0.2 to 1.2 s. The shrinking is inserted at
  // 1.3 s, after a pause of 0.1 s, and ends at 1.5 s.
  seq->Append(tw::DOScale(go->transform(), s * 1.2f, 0.2f));
  seq->Append(Round(go, 1, 1.f, true));
  seq->Insert(1.3f, tw::DOScale(go->transform(), s, 0.2f));
}

tw::Tween* SceneObjectExt2::Popup(GameObject* go, float dur) {
  if (!go) return nullptr;
  CompleteTransform(go);
  rt::Ref<GameObject> obj(go);
  // Grows from the present scale to exactly 1, so the caller sets the small starting scale
  // beforehand.
  return tw::DOScale(go->transform(), Vector3(1, 1, 1), dur)->SetEase(tw::Ease::OutBack)->OnStart([obj] {
    Activate(obj.get());
  });
}

tw::Tween* SceneObjectExt2::Popout(GameObject* go, float dur, bool autoDestruct) {
  if (!go) return nullptr;
  CompleteTransform(go);
  rt::Ref<GameObject> obj(go);
  // The scale stays at 0 afterwards until something like Popup raises it. The object is held by
  // reference because it may be destroyed before the tween completes.
  return tw::DOScale(go->transform(), Vector3(0, 0, 0), dur)->SetEase(tw::Ease::InQuad)->OnComplete([obj, autoDestruct] {
    Deactivate(obj.get(), autoDestruct);
  });
}

tw::Tween* SceneObjectExt2::PopupFadeIn(GameObject* go, float dur) {
  if (!go) return nullptr;
  // The fade runs beside the scale tween and is not part of the result, so a caller who stops the
  // returned tween does not stop the fade. An object without a colour is only scaled, from 2 down
  // to its present size.
  FadeIn(go, dur, 1.f);
  CompleteTransform(go);
  return tw::DOScale(go->transform(), Vector3(2, 2, 2), dur)->From();
}

tw::Tween* SceneObjectExt2::PopupFadeOut(GameObject* go, float dur, bool autoDestruct) {
  if (!go) return nullptr;
  // Hiding the object is left to the completion of the fade. An object without a colour source
  // therefore just grows to scale 2 and stays visible.
  FadeOut(go, dur, autoDestruct);
  CompleteTransform(go);
  return tw::DOScale(go->transform(), Vector3(2, 2, 2), dur);
}

tw::Tween* SceneObjectExt2::Bounce(GameObject* go, float offsetY, int count, float period, const char* tweenId) {
  if (!go) return nullptr;
  CompleteTransform(go);
  const Vector3 p = go->transform()->position();
  tw::PathOptions options;
  options.type = tw::PathType::CatmullRom;
  options.resolution = 10;
  // The path goes up by offsetY and back to p. Ending where it began lets the Restart loops follow
  // one another without a jump.
  tw::Tween* t = tw::DOPath(go->transform(), {Vector3(p.x, p.y + offsetY, p.z), p}, period, options)
                     ->SetEase(tw::Ease::OutBounce, 10.f)
                     ->SetLoops(count, tw::LoopType::Restart);
  if (tweenId) t->SetId(tweenId);
  return t;
}

// ---- Slides -------------------------------------------------------------------------------------------

namespace {
// Shared end of the slides, with make choosing between world and local movement. The callers must
// have checked go and completed its transform. With relative set, the vector is an offset,
// otherwise the position to reach.
tw::Tween* Slid(GameObject* go, tw::Tween* (*make)(rt::Transform*, const Vector3&, float), const Vector3& to, float dur,
                tw::Ease ease, float easeParam, bool relative) {
  tw::Tween* t = make(go->transform(), to, dur)->SetEase(ease, easeParam)->SetSnapping(false);
  if (relative) t->SetRelative();
  return t;
}
}  // namespace

tw::Tween* SceneObjectExt2::Slide(GameObject* go, Vector3 offset, float dur, tw::Ease ease, float easeParam) {
  if (!go) return nullptr;
  CompleteTransform(go);
  return Slid(go, tw::DOMove, offset, dur, ease, easeParam, true);
}

tw::Tween* SceneObjectExt2::Slide2(GameObject* go, rt::Vector2 offset, float dur, tw::Ease ease, float easeParam) {
  return Slide(go, Vector3(offset.x, offset.y, 0), dur, ease, easeParam);
}

tw::Tween* SceneObjectExt2::SlideLocal(GameObject* go, Vector3 offset, float dur, tw::Ease ease, float easeParam) {
  if (!go) return nullptr;
  CompleteTransform(go);
  return Slid(go, tw::DOLocalMove, offset, dur, ease, easeParam, true);
}

tw::Tween* SceneObjectExt2::SlideLocal2(GameObject* go, rt::Vector2 offset, float dur, tw::Ease ease, float easeParam) {
  return SlideLocal(go, Vector3(offset.x, offset.y, 0), dur, ease, easeParam);
}

tw::Tween* SceneObjectExt2::SlideLocalAbs(GameObject* go, Vector3 offset, float dur, tw::Ease ease, float easeParam) {
  if (!go) return nullptr;
  CompleteTransform(go);
  // Here offset is the local position to reach, not a distance, as the final false makes the move
  // absolute.
  return Slid(go, tw::DOLocalMove, offset, dur, ease, easeParam, false);
}

tw::Tween* SceneObjectExt2::SlideXAbs(GameObject* go, float xPos, float dur, tw::Ease ease, float easeParam) {
  if (!go) return nullptr;
  CompleteTransform(go);
  const Vector3 w = go->transform()->position();
  return Slid(go, tw::DOLocalMove, Vector3(xPos, w.y, w.z), dur, ease, easeParam, false);
}

tw::Tween* SceneObjectExt2::SlideYAbs(GameObject* go, float yPos, float dur, tw::Ease ease, float easeParam) {
  if (!go) return nullptr;
  CompleteTransform(go);
  const Vector3 w = go->transform()->position();
  return Slid(go, tw::DOLocalMove, Vector3(w.x, yPos, w.z), dur, ease, easeParam, false);
}

tw::Tween* SceneObjectExt2::SlideX(GameObject* go, float xPos, float dur, tw::Ease ease, float easeParam) {
  // Relative in spite of the parameter's name: xPos is the distance to move in local space.
  return SlideLocal(go, Vector3(xPos, 0, 0), dur, ease, easeParam);
}

tw::Tween* SceneObjectExt2::SlideY(GameObject* go, float yPos, float dur, tw::Ease ease, float easeParam) {
  return SlideLocal(go, Vector3(0, yPos, 0), dur, ease, easeParam);
}

tw::Tween* SceneObjectExt2::SlideXYElastic(GameObject* go, float xPos, float yPos, float dur, float amplitude,
                                           float period) {
  if (!go) return nullptr;
  CompleteTransform(go);
  // Both values are distances from the present local position; z stays as it is.
  return tw::DOLocalMove(go->transform(), Vector3(xPos, yPos, 0), dur)
      ->SetRelative()
      ->SetEase(tw::Ease::OutElastic, amplitude, period)
      ->SetSnapping(false);
}

// ---- Colours ------------------------------------------------------------------------------------------

tw::Tween* SceneObjectExt2::ChangeColor(GameObject* go, rt::tk::BaseSprite* sprite, Color targetColor, float duration,
                                        Callback onComplete) {
  if (!go || !sprite) return nullptr;
  return ColorTween(go, {sprite, sprite}, targetColor, duration, std::move(onComplete));
}

tw::Tween* SceneObjectExt2::ChangeColor(GameObject* go, rt::tk::TextMesh* text, Color targetColor, float duration,
                                        Callback onComplete) {
  if (!go || !text) return nullptr;
  return ColorTween(go, {text, text}, targetColor, duration, std::move(onComplete));
}

tw::Tween* SceneObjectExt2::ChangeColor(GameObject* go, rt::Renderer* renderer, Color targetColor, float duration,
                                        Callback onComplete) {
  if (!go || !renderer) return nullptr;
  // The material is the colour source, but the renderer is the owner to watch, because it keeps
  // the material alive.
  return ColorTween(go, {renderer->material(), renderer}, targetColor, duration, std::move(onComplete));
}

tw::Tween* SceneObjectExt2::ChangeColor(GameObject* go, float duration, Color targetColor, Callback onComplete) {
  if (!go) return nullptr;
  tw::Complete(go);
  Source src = FindSource(go, false);
  // Returns null without a log line when the object has no colour, and onComplete is then not
  // called.
  if (!src) return nullptr;
  return ColorTween(go, src, targetColor, duration, std::move(onComplete));
}

tw::Tween* SceneObjectExt2::FadeIn(GameObject* go, float duration, float targetAlpha, Callback onComplete) {
  Source src = FindSource(go, false);
  if (!src) return nullptr;
  // The colour is read before its alpha is cleared, so that red, green and blue survive. The alpha
  // drops to 0 at once, not when the tween starts, so the object does not flash up if the tween
  // begins later.
  const Color c = src.color->GetColor();
  src.color->SetColor(WithAlpha(c, 0.f));
  return ColorTween(go, src, WithAlpha(c, targetAlpha), duration, std::move(onComplete));
}

tw::Tween* SceneObjectExt2::FadeOut(GameObject* go, float duration, bool deActivate, Callback onComplete) {
  if (!go) return nullptr;
  tw::Complete(go);
  Source src = FindSource(go, false);
  if (!src) return nullptr;
  rt::Ref<GameObject> obj(go);
  // ColorTween gets no callback, because the completion set below passes onComplete through
  // Deactivate, which hides the object first and then calls it. If the object has been destroyed
  // by then, Deactivate returns early and onComplete is not called.
  tw::Tween* t = ColorTween(go, src, WithAlpha(src.color->GetColor(), 0.f), duration, {});
  t->OnComplete([obj, deActivate, onComplete] { Deactivate(obj.get(), deActivate, onComplete); });
  return t;
}

tw::Sequence* SceneObjectExt2::FadeInRecursively(GameObject* go, float duration, float targetAlpha, Callback onComplete) {
  if (!go) return nullptr;
  tw::Complete(go->name());
  tw::Sequence* seq = tw::NewSequence()->SetId(go->name());
  // The callback belongs to the sequence and not to the single fades, so it runs once however many
  // renderers there are.
  if (onComplete) seq->OnComplete(std::move(onComplete));
  // Inserting at 0 makes the fades run side by side, so the whole takes one duration. Objects
  // without a colour return null and are left out.
  if (tw::Tween* t = FadeIn(go, duration, targetAlpha)) seq->Insert(0, t);
  for (rt::Renderer* r : RenderersBelow(go))
    if (tw::Tween* t = FadeIn(r->gameObject(), duration, targetAlpha)) seq->Insert(0, t);
  return seq;
}

tw::Sequence* SceneObjectExt2::FadeOutRecursively(GameObject* go, float duration, bool deActivate, Callback onComplete) {
  if (!go) return nullptr;
  tw::Complete(go->name());
  rt::Ref<GameObject> obj(go);
  tw::Sequence* seq = tw::NewSequence()->SetId(go->name());
  // Each fade hides its own object; this completion does so for the root even if it has no colour
  // of its own, and then passes on the caller's callback.
  seq->OnComplete([obj, deActivate, onComplete] { Deactivate(obj.get(), deActivate, onComplete); });
  if (tw::Tween* t = FadeOut(go, duration, deActivate)) seq->Insert(0, t);
  for (rt::Renderer* r : RenderersBelow(go))
    if (tw::Tween* t = FadeOut(r->gameObject(), duration, deActivate)) seq->Insert(0, t);
  return seq;
}

// Blinks carry the colour's owner as their id so that StopBlink (and a new blink) can find them; a
// colour tween has no id otherwise and an endless blink could never be stopped.
tw::Tween* SceneObjectExt2::Blink(GameObject* go, float freq) {
  if (!go) return nullptr;
  tw::Kill(go);
  Source src = FindSource(go, false);
  if (!src) return nullptr;
  // Ends an earlier blink before a new one starts, as two loops would write the same colour.
  tw::Kill(src.owner);
  // The alpha may come from the middle of an earlier blink, but both ends of the new tween replace
  // it, so only red, green and blue are kept.
  const Color c = src.color->GetColor();
  src.color->SetColor(WithAlpha(c, 0.f));
  // One leg takes half a cycle: a freq of 2 gives legs of 0.25 s and a full blink every 0.5 s. The
  // freq must not be 0.
  return ColorTween(go, src, WithAlpha(c, 1.f), 1.f / (2.f * freq), {})
      ->SetLoops(-1, tw::LoopType::Yoyo)
      ->SetId(tw::TweenId(src.owner));
}

tw::Tween* SceneObjectExt2::Blink2(GameObject* go, int count, float period, float alphaMax) {
  if (!go) return nullptr;
  tw::Kill(go);
  Source src = FindSource(go, false);
  if (!src) return nullptr;
  tw::Kill(src.owner);
  const Color c = src.color->GetColor();
  src.color->SetColor(WithAlpha(c, 0.f));
  // A blink is two legs, up to alphaMax and back. A count of 3 with period 1 makes 6 legs of 0.5
  // s, and the even number of legs ends at alpha 0.
  return ColorTween(go, src, WithAlpha(c, alphaMax), period / 2.f, {})
      ->SetLoops(2 * count, tw::LoopType::Yoyo)
      ->SetId(tw::TweenId(src.owner));
}

// Returns false, with an error line if the material lacks _Color, when there is no colour to
// reset. Otherwise the colour becomes opaque white, so an earlier tint has to be set again by the
// caller.
bool SceneObjectExt2::StopBlink(GameObject* go) {
  Source src = FindSource(go, true);
  if (!src) return false;
  tw::Kill(src.owner);
  src.color->SetColor(Color(1, 1, 1, 1));
  return true;
}

// ---- Activation ---------------------------------------------------------------------------------------

void SceneObjectExt2::Activate(GameObject* go) {
  if (!go) return;
  // Undoes both ways of hiding in Deactivate, the disabled renderer and the inactive object.
  if (auto* r = go->GetComponent<rt::Renderer>()) r->SetEnabled(true);
  if (!go->activeSelf()) go->SetActive(true);
}

// Nothing is destroyed here: autoDestruct switches the whole object off with its children, and
// without it only the renderer is disabled. The callback runs even when there was nothing to hide,
// but not for a null object.
void SceneObjectExt2::Deactivate(GameObject* go, bool autoDestruct, Callback onComplete) {
  if (!go) return;
  if (autoDestruct) {
    go->SetActive(false);
  } else if (auto* r = go->GetComponent<rt::Renderer>()) {
    r->SetEnabled(false);
  } else {
    rt::Log::Warning("SceneObjectExt2.Deactivate : " + go->name() + " has nothing to deactivate");
  }
  if (onComplete) onComplete();
}

void SceneObjectExt2::PositionFromBottom(GameObject* go, float pixelOffset) {
  if (!go) return;
  rt::Bounds b;
  // Half the height of the object, or 0 when it has no renderer or no bounds.
  const float h = go->GetComponent<rt::Renderer>() && rt::RendererBounds(go, b) ? b.extents.y : 0.f;
  rt::Camera* camera = rt::Camera::main();
  const float s = camera ? camera->orthographicSize : 0.f;
  const int screenHeight = rt::Screen::height();
  if (screenHeight <= 0) return;
  Vector3 p = go->transform()->localPosition();
  // The orthographic size s is half the view height, so a pixel is 2s / screenHeight units and the
  // lower edge lies at -s. With s 5, height 1000, pixelOffset 100 and h 0.5, y is 1 + 0.5 - 5 =
  // -3.5, which puts the object's lower edge at -4, 100 pixels up. This is a local position, so it
  // assumes an unscaled parent at the centre of the view.
  p.y = (2.f * s / screenHeight) * pixelOffset + h - s;
  go->transform()->SetLocalPosition(p);
}

}  // namespace QVCommon
