/*
 * Turns pointer events on the whole board into events for single cells. The pointer handlers and
 * Update go through Track, which compares the cell now under the pointer with the remembered one
 * and sends exit and enter only when they differ. Update is needed because a move between cells
 * neither enters nor leaves the board.
 */
#include "editor/scene/BoardPointer.h"

#include <cmath>

#include "editor/cells/EditorCodes.h"
#include "editor/cells/LECell.h"
#include "editor/cells/LEHelper.h"
#include "runtime/GameObject.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/RectTransform.h"

LECell* BoardPointer::CellAt(rt::Vector2 screenPoint) const {
  auto* rect = rt::ui::RectTransform::Of(gameObject());
  auto* canvas = gameObject()->GetComponentInParent<rt::ui::Canvas>();
  rt::Vector2 local;
  if (!rt::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint,
                                                                        canvas ? canvas->eventCamera() : nullptr, local))
    return nullptr;
  // From the board's top-left corner, y downward.
  const rt::Rect r = rect->rect();
  const float x = local.x - r.xMin(), y = r.yMax() - local.y;
  if (x < 0.f || y < 0.f) return nullptr;
  const int column = static_cast<int>(std::floor(x / pitch)), row = static_cast<int>(std::floor(y / pitch));
  // The gaps belong to no cell: with pitch 68 and size 64, x = 66 falls in column 0 but past its
  // 64 units.
  if (x - static_cast<float>(column) * pitch >= cellSize || y - static_cast<float>(row) * pitch >= cellSize) return nullptr;
  // The row was counted from the top, while cell rows count from the bottom.
  return LEHelper::CellAt(column, EditorCodes::kWidth - 1 - row);
}

void BoardPointer::Track(rt::Vector2 screenPoint) {
  // Off the board there is no cell, so the old one gets its exit.
  LECell* now = over_ ? CellAt(screenPoint) : nullptr;
  LECell* was = current_.get();
  if (now == was) return;
  rt::ui::PointerEventData e(rt::ui::EventSystem::current());
  e.position = screenPoint;
  current_ = now;
  if (was) was->OnPointerExit(e);
  if (now) now->OnPointerEnter(e);
}

void BoardPointer::OnPointerEnter(rt::ui::PointerEventData& e) {
  over_ = true;
  Track(e.position);
}

void BoardPointer::OnPointerExit(rt::ui::PointerEventData& e) {
  over_ = false;
  Track(e.position);
}

void BoardPointer::OnPointerDown(rt::ui::PointerEventData& e) {
  // The pointer may have moved since the last Update, so the cell is found afresh.
  Track(e.position);
  if (LECell* c = current_.get()) c->OnPointerDown(e);
}

void BoardPointer::Update() {
  if (!over_) return;
  const rt::Vector3 mouse = rt::Input::mousePosition();
  Track({mouse.x, mouse.y});
}

void BoardPointer::OnDisable() {
  over_ = false;
  if (LECell* c = current_.get()) c->isMouseOver = false;
  current_ = nullptr;
}
