/*
 * Keeps a hit count and writes it to a text label, either at once or from a delayed tween
 * callback. The stored count changes immediately in both cases, so GetCount can be ahead of the
 * label.
 */
#include "app/hud/DurabilityCount.h"

#include <algorithm>
#include <string>

#include "runtime/GameObject.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

namespace {
void Show(rt::tk::TextMesh* text, int count) {
  text->SetText(std::to_string(std::max(count, 0)));
  text->Commit();
}
}  // namespace

void DurabilityCount::SetCount(int count) {
  count_ = count;
  if (durabilityCount) Show(durabilityCount, count);
}

void DurabilityCount::SetCount(int count, float delay) {
  count_ = count;
  if (!durabilityCount) return;
  // The label may be destroyed during the delay, so the callback holds a Ref and checks it before
  // writing.
  rt::Ref<rt::tk::TextMesh> text(durabilityCount);
  rt::tw::NewSequence()
      ->AppendInterval(delay)
      ->AppendCallback([text, count] {
        if (rt::tk::TextMesh* t = text.get()) Show(t, count);
      })
      ->SetTarget(this);
}

DurabilityCount* DurabilityCount::On(rt::GameObject* view) {
  if (!view) return nullptr;
  if (auto* existing = view->GetComponent<DurabilityCount>()) return existing;
  auto* added = view->AddComponent<DurabilityCount>();
  if (rt::Transform* label = view->transform()->Find("Count"))
    added->durabilityCount = label->gameObject()->GetComponent<rt::tk::TextMesh>();
  return added;
}
