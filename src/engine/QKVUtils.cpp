/*
 * Fits a board view to one cell by measuring it at unit scale, and plays the bump of a goal icon.
 * The bounds come from a Block component when the view has one, otherwise from the first renderer
 * found; the cell size comes from GM or, without a controller, from the default. GM is a plain
 * static pointer shared by the callers, and the reset registered below clears it.
 */
#include "engine/QKVUtils.h"

#include <algorithm>
#include <limits>

#include "engine/Block.h"
#include "engine/GameManager.h"
#include "framework/diagnostics/Debugger.h"
#include "runtime/Reset.h"
#include "runtime/draw/Renderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/tween/Tweens.h"

using Pallomir::Diagnostics::Debugger;

GameManager* QKVUtils::GM = nullptr;

void QKVUtils::ResetForTests() { GM = nullptr; }

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "QKVUtils", &QKVUtils::ResetForTests);

namespace {

rt::Renderer* FirstRenderer(rt::GameObject* obj) {
  if (auto* r = obj->GetComponent<rt::Renderer>()) return r;
  return obj->GetComponentInChildren<rt::Renderer>(true);
}

}  // namespace

bool QKVUtils::HasRenderer(rt::GameObject* obj) { return obj && FirstRenderer(obj); }

rt::Bounds QKVUtils::findObjectBounds(rt::GameObject* obj) {
  if (!obj) return {};
  if (rt::Renderer* r = FirstRenderer(obj)) return r->bounds();
  Debugger::LogError("QKVUtils.findObjectBounds : ", obj->name(), " needs a mesh to scale!!!");
  return {};
}

void QKVUtils::autoScale(rt::GameObject* obj) {
  if (!obj) return;
  rt::Transform* t = obj->transform();
  Block* block = obj->GetComponent<Block>();
  // A Block supplies its own bounds, so only a view without one must have a renderer.
  if (!block && !HasRenderer(obj)) {
    Debugger::LogError("QKVUtils.autoScale : ", obj->name(), " needs a mesh to scale!!! Its scale is left as it is.");
    return;
  }
  // The scale is part of the measured bounds, so one left from an earlier fitting would distort
  // the result; starting from 1 lets repeated calls agree.
  t->SetLocalScale({1, 1, 1});
  const rt::Bounds bounds = block ? block->GetBounds() : findObjectBounds(obj);
  const rt::Vector3 size = bounds.size();
  // The lower bound keeps the division finite for a flat view. With a cell of 1.27 and a size of
  // 2.54 by 1, m is 2.54 and s is 0.5.
  const float m = std::clamp(std::max(size.x, size.y), 0.0000001f, std::numeric_limits<float>::max());
  const float cell = GM ? GM->Size() : kDefaultSize;
  const float s = cell / m;
  t->SetLocalScale({s, s, s});
  if (auto* box = obj->GetComponent<rt::BoxCollider>()) {
    const float v = std::max({size.x, size.y, size.z});
    box->size = {v, v, size.z + 0.01f};
    box->center = {0, 0, 0};
  }
}

rt::tw::Sequence* QKVUtils::AnimateScaleForContinuousGain(rt::GameObject* go) {
  if (!go) return nullptr;
  const long long id = ViewTweenId(go, 0);
  // The running bump is ended before localScale is read, so a half-way scale is not remembered as
  // the resting one.
  rt::tw::Complete(id, false);
  rt::tw::Kill(id);
  rt::Transform* t = go->transform();
  const rt::Vector3 remembered = t->localScale();
  rt::Ref<rt::Transform> ref(t);
  return rt::tw::NewSequence()
      ->Append(rt::tw::DOScale(t, rt::Vector3{0.9f, 0.9f, 0.9f}, 0.1f)->SetEase(rt::tw::Ease::OutSine))
      ->Append(rt::tw::DOScale(t, rt::Vector3{1.f, 1.f, 1.f}, 0.15f)->SetEase(rt::tw::Ease::InSine))
      ->OnComplete([ref, remembered] {
        // The tweens end at scale 1 whatever the icon had before, so its own scale is put back
        // here, if the transform still exists.
        if (rt::Transform* tr = ref.get()) tr->SetLocalScale(remembered);
      })
      ->SetId(id)
      ->SetTarget(go);
}
