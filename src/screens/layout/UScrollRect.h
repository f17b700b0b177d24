#pragma once
// The UI toolkit's scroll view, handing a drag across its scroll axis to the drag handlers of its
// ancestors: a horizontal list inside a vertical one (or the reverse) lets each drag reach the view
// that scrolls in its direction. The choice is made once per drag, when it begins.
#include "runtime/GameObject.h"
#include "runtime/ui/ScrollRect.h"

class UScrollRect : public rt::ui::ScrollRect {
  RT_COMPONENT(UScrollRect, rt::ui::ScrollRect, "UScrollRect")

 public:
  UScrollRect() = default;

  bool routeToParent = false;

  void OnInitializePotentialDrag(rt::ui::PointerEventData& e) override;
  void OnBeginDrag(rt::ui::PointerEventData& e) override;
  void OnEndDrag(rt::ui::PointerEventData& e) override;
  void OnDrag(rt::ui::PointerEventData& e) override;

  // Every component of every ancestor (parent first, up to the root) that implements H, in each
  // ancestor's component order.
  template <class H, class F>
  void DoForParents(F action) {
    for (rt::GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
      for (H* h : g->GetComponents<H>()) action(h);
  }
};
