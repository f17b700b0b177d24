#include "engine/Block.h"

#include "engine/QKVUtils.h"
#include "engine/Trackers.h"
#include "runtime/ColorSource.h"
#include "runtime/GameObject.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/tween/Tweens.h"

namespace {
// The view's own sprite, else the first sprite among its children.
rt::SpriteRenderer* SpriteOf(rt::GameObject* go) {
  if (auto* s = go->GetComponent<rt::SpriteRenderer>()) return s;
  return go->GetComponentInChildren<rt::SpriteRenderer>(true);
}
}  // namespace

void Block::Awake() {
  PT = gameObject()->GetComponent<PieceTracker>();
  if (!PT) PT = gameObject()->AddComponent<PieceTracker>();
  BC = gameObject()->GetComponent<rt::SphereCollider>();
  if (!BC) BC = gameObject()->AddComponent<rt::SphereCollider>();
}

void Block::Reset() {
  QVRecycler::Reset();
  if (PT) PT->SetEnabled(true);
  if (BC) BC->SetEnabled(true);
  if (auto* s = SpriteOf(gameObject())) s->color = isShinable ? rt::Color::grey() : rt::Color::white();
}

void Block::Release() {
  QVRecycler::Release();
  if (PT) PT->SetEnabled(false);
  if (BC) BC->SetEnabled(false);
  // The view's own effects (blink, landing, pop, shock-wave push) stop here: one still waiting would
  // act on the view after the pool hands it to another cell, and carry it back to the cell it left.
  // Slot 0, the fall, is completed by the record that gives the view back.
  for (int slot = 1; slot < 8; ++slot) rt::tw::Kill(QKVUtils::ViewTweenId(gameObject(), slot));
}

rt::Bounds Block::GetBounds() { return QKVUtils::findObjectBounds(gameObject()); }
