/*
 * Each preset here finishes the running sequence with its own prefix and instance id before it
 * reads positions, scales or colours, so a repeated call starts from settled values instead of
 * half-animated ones. The prefixes differ, so finishing one kind leaves the others running. Fades
 * gather their colour sources once, at the call, and guard each by its owning component. The stamp
 * nests a fade-in in its own sequence.
 */
#include "framework/util/SceneObjectTweenExt.h"

#include <random>
#include <set>

#include "runtime/draw/TextRenderer.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"

using rt::Color;
using rt::GameObject;
using rt::Vector3;
namespace tw = rt::tw;

namespace Pallomir {

namespace {

std::string IdOf(const char* prefix, const GameObject* go) { return prefix + std::to_string(go->GetInstanceID()); }

// One generator, seeded on first use, serves all calls, so successive calls continue a single
// random series.
float Uniform(float a, float b) {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_real_distribution<float>(a, b)(generator);
}

// The colour sources a fade over an object covers, each once, with the component that owns each.
std::vector<std::pair<rt::IColorSource*, rt::Object*>> FadeSources(GameObject* go) {
  std::vector<std::pair<rt::IColorSource*, rt::Object*>> out;
  std::set<const void*> seen;
  // The set drops a component already collected, so no colour gets two competing tweens; the
  // vector keeps sprites first, then text meshes, then text renderers.
  auto add = [&](auto components) {
    for (auto* c : components)
      if (seen.insert(c).second) out.emplace_back(c, c);
  };
  add(go->GetComponentsInChildren<rt::tk::BaseSprite>(false));
  add(go->GetComponentsInChildren<rt::tk::TextMesh>(false));
  add(go->GetComponentsInChildren<rt::TextRenderer>(false));
  return out;
}

// The raw colour pointer is part of the owning component, so both callbacks test the owner before
// touching it; a component destroyed during the fade is skipped.
tw::Tween* ColorTo(rt::IColorSource* color, rt::Object* ownerObject, Color to, float duration) {
  rt::Ref<rt::Object> owner(ownerObject);
  return tw::ToColor([owner, color] { return owner ? color->GetColor() : Color(); },
                     [owner, color](Color c) {
                       if (owner) color->SetColor(c);
                     },
                     to, duration);
}

}  // namespace

tw::Sequence* SceneObjectTweenExt::DOTrace(GameObject* thisGO, Vector3 targetLocalPos, Action onComplete) {
  if (!thisGO) return nullptr;
  const std::string id = IdOf("trace_", thisGO);
  tw::Complete(id);
  const Vector3 p0 = thisGO->transform()->localPosition();
  // The path bends through a point 2 below the start and up to 2 to either side: from (0, 0, 0) it
  // passes y = -2 with x between -2 and 2.
  const Vector3 c(Uniform(p0.x - 2.f, p0.x + 2.f), p0.y - 2.f, p0.z);
  const float duration = Uniform(0.9f, 1.1f);
  tw::Sequence* seq = tw::NewSequence()->SetId(id);
  tw::PathOptions options;
  options.type = tw::PathType::CatmullRom;
  options.resolution = 10;
  seq->Append(tw::DOLocalPath(thisGO->transform(), {c, targetLocalPos}, duration, options)->SetEase(tw::Ease::InOutSine));
  if (onComplete) seq->OnComplete(std::move(onComplete));
  return seq;
}

tw::Sequence* SceneObjectTweenExt::DOStamp(GameObject* thisGO, Vector3 deltaPos, Action onComplete) {
  if (!thisGO) return nullptr;
  const std::string id = IdOf("stamp_", thisGO);
  tw::Complete(id);
  if (deltaPos == Vector3::zero()) deltaPos = Vector3(1, 6, 0);
  rt::Transform* t = thisGO->transform();
  // Place and scale are saved before the jump because they are the tween targets. From (0, 0, 0)
  // with a zero delta, the object jumps to (1, 6, 0) at double scale and returns in 0.4 s.
  const Vector3 p = t->localPosition();
  const Vector3 s = t->localScale();
  t->SetLocalPosition(p + deltaPos);
  t->SetLocalScale(s * 2.f);
  tw::Sequence* seq = tw::NewSequence()->SetId(id);
  seq->Append(tw::DOScale(t, s, 0.4f)->SetEase(tw::Ease::InExpo));
  seq->Join(tw::DOLocalMove(t, p, 0.4f)->SetEase(tw::Ease::InExpo));
  // Joined, so move, scale and fade share the same 0.4 s; the call makes the object transparent at
  // once.
  seq->Join(DOFadeIn(thisGO, 0.4f, tw::Ease::InExpo));
  if (onComplete) seq->OnComplete(std::move(onComplete));
  return seq;
}

tw::Sequence* SceneObjectTweenExt::DOFadeIn(GameObject* thisGO, float duration, tw::Ease easeType, Action onComplete) {
  if (!thisGO) return nullptr;
  const std::string id = IdOf("fadein_", thisGO);
  tw::Complete(id);
  tw::Sequence* seq = tw::NewSequence()->SetEase(easeType)->SetId(id);
  if (onComplete) seq->OnComplete(std::move(onComplete));
  for (auto [color, owner] : FadeSources(thisGO)) {
    // The alpha found here is the target, not 1: a source at 0.8 drops to 0 and climbs back to
    // 0.8.
    const Color c = color->GetColor();
    color->SetColor(Color(c.r, c.g, c.b, 0.f));
    seq->Join(ColorTo(color, owner, c, duration));
  }
  return seq;
}

tw::Sequence* SceneObjectTweenExt::DOFadeOut(GameObject* thisGO, float duration, tw::Ease easeType, Action onComplete) {
  if (!thisGO) return nullptr;
  const std::string id = IdOf("fadeout_", thisGO);
  tw::Complete(id);
  tw::Sequence* seq = tw::NewSequence()->SetEase(easeType)->SetId(id);
  if (onComplete) seq->OnComplete(std::move(onComplete));
  for (auto [color, owner] : FadeSources(thisGO)) {
    const Color c = color->GetColor();
    // Only alpha changes, and the object stays active afterwards. Without colour sources the
    // sequence is returned empty, not null.
    seq->Join(ColorTo(color, owner, Color(c.r, c.g, c.b, 0.f), duration));
  }
  return seq;
}

tw::Sequence* SceneObjectTweenExt::DOShake(GameObject* thisGO, Action onComplete) {
  if (!thisGO) return nullptr;
  const std::string id = IdOf("shake_", thisGO);
  tw::Complete(id);
  tw::Sequence* seq = tw::NewSequence()->SetId(id);
  if (onComplete) seq->OnComplete(std::move(onComplete));
  seq->Append(tw::DOShakePosition(thisGO->transform(), 0.7f, Vector3(0.1f, 0.1f, 0.1f), 30, 30.f, true)->SetSnapping(false));
  return seq;
}

GameObject* SceneObjectExt::CreateObjectWithName(GameObject* thisGO, const std::string& name) {
  GameObject* go = GameObject::Create(name, thisGO ? thisGO->transform() : nullptr);
  go->transform()->SetLocalPosition(Vector3::zero());
  return go;
}

GameObject* SceneObjectExt::GetOrCreateObjectWithName(GameObject* thisGO, const std::string& name) {
  // Without a parent there is nothing to search, so each such call creates a new root object. A
  // child that is found keeps its position.
  if (thisGO)
    if (rt::Transform* child = thisGO->transform()->Find(name)) return child->gameObject();
  return CreateObjectWithName(thisGO, name);
}

}  // namespace Pallomir
