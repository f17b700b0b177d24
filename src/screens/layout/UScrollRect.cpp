/*
 * Sends each drag event either to the base scroll view or to the ancestors' handlers, following a
 * flag that OnBeginDrag sets and the later events of the drag read.
 */
#include "screens/layout/UScrollRect.h"

#include <cmath>

using rt::ui::PointerEventData;

void UScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  DoForParents<rt::ui::IInitializePotentialDragHandler>([&](auto* h) { h->OnInitializePotentialDrag(e); });
  ScrollRect::OnInitializePotentialDrag(e);
}

void UScrollRect::OnBeginDrag(PointerEventData& e) {
  const float dx = std::fabs(e.delta.x), dy = std::fabs(e.delta.y);
  // With only vertical scrolling on, a delta of (8, 3) goes to the ancestors; equal amounts stay
  // with this view.
  routeToParent = (!horizontal && dx > dy) || (!vertical && dx < dy);
  if (routeToParent) {
    DoForParents<rt::ui::IBeginDragHandler>([&](auto* h) { h->OnBeginDrag(e); });
    return;
  }
  ScrollRect::OnBeginDrag(e);
}

void UScrollRect::OnDrag(PointerEventData& e) {
  if (routeToParent) DoForParents<rt::ui::IDragHandler>([&](auto* h) { h->OnDrag(e); });
  else ScrollRect::OnDrag(e);
}

void UScrollRect::OnEndDrag(PointerEventData& e) {
  if (routeToParent) DoForParents<rt::ui::IEndDragHandler>([&](auto* h) { h->OnEndDrag(e); });
  else ScrollRect::OnEndDrag(e);
  routeToParent = false;
}
