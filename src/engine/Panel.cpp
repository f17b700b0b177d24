/*
 * Finds or adds the view's tracker and collider in Awake, then switches both on in Reset and off
 * in Release as the pooled view is reused.
 */
#include "engine/Panel.h"

#include "engine/Trackers.h"
#include "runtime/GameObject.h"
#include "runtime/physics/Collider.h"

void Panel::Awake() {
  PT = gameObject()->GetComponent<PanelTracker>();
  if (!PT) PT = gameObject()->AddComponent<PanelTracker>();
  BC = gameObject()->GetComponent<rt::BoxCollider>();
  if (!BC) {
    BC = gameObject()->AddComponent<rt::BoxCollider>();
    BC->center = {0, 0, 10};
  }
  // Runs last, so an override of Init can already use PT and BC.
  Init();
}

void Panel::Reset() {
  QVRecycler::Reset();
  if (PT) PT->SetEnabled(true);
  if (BC) BC->SetEnabled(true);
}

void Panel::Release() {
  QVRecycler::Release();
  if (PT) PT->SetEnabled(false);
  if (BC) BC->SetEnabled(false);
}

void Panel::Init() {}
void Panel::UpdatePanel(const rt::Any&) {}
